# The browser build (Emscripten): the program's levels, the web host and the page, put together
# in ${CMAKE_BINARY_DIR}/web as index.html, pixboard.js and pixboard.wasm.

# em++ runs Node.js scripts while it links; Debian's Node finds Debian's own modules (acorn)
# only through NODE_PATH.
set(pixboard_node_path /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH})
  set(pixboard_node_path "$ENV{NODE_PATH}:${pixboard_node_path}")
endif()
set(ENV{NODE_PATH} ${pixboard_node_path})
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${pixboard_node_path})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${pixboard_node_path})

add_subdirectory(convert)

# The page's code is compiled for size, but for the files below, which hold most of the functions
# on its sleep paths (host/web/sleep_paths.txt) and stay compiled for speed: less inlining in them
# would put more functions under ASYNCIFY. (The file channel and the drawing files' reading are
# smaller at -Oz even so.) Each file gets one level only: em++ keeps -Oz's inlining limit for a
# file even when a later -O3 follows.
set(pixboard_sleep_sources
  ${CMAKE_SOURCE_DIR}/app/journal_picture.cpp
  ${CMAKE_SOURCE_DIR}/app/journal_replay.cpp
  ${CMAKE_SOURCE_DIR}/app/run_program.cpp
  ${CMAKE_SOURCE_DIR}/app/undoable_editor.cpp
  ${CMAKE_SOURCE_DIR}/app/web_main.cpp
  ${CMAKE_SOURCE_DIR}/app/web_recovery.cpp
  ${CMAKE_SOURCE_DIR}/commands/confirm_prompt.cpp
  ${CMAKE_SOURCE_DIR}/commands/end.cpp
  ${CMAKE_SOURCE_DIR}/commands/help_screen.cpp
  ${CMAKE_SOURCE_DIR}/drawing_files/load_dialog.cpp
  ${CMAKE_SOURCE_DIR}/drawing_files/name_step.cpp
  ${CMAKE_SOURCE_DIR}/drawing_files/save_dialog.cpp
  ${CMAKE_SOURCE_DIR}/editor/edit_loop.cpp
  ${CMAKE_SOURCE_DIR}/editor/image_file.cpp
  ${CMAKE_SOURCE_DIR}/editor/startup.cpp
  ${CMAKE_SOURCE_DIR}/error_trap/error_trap.cpp
  ${CMAKE_SOURCE_DIR}/error_trap/untrapped_report.cpp
  ${CMAKE_SOURCE_DIR}/host/common/output_file.cpp
  ${CMAKE_SOURCE_DIR}/host/common/recording_host.cpp
  ${CMAKE_SOURCE_DIR}/host/common/undo_host.cpp
  ${CMAKE_SOURCE_DIR}/host/drives/host_files.cpp
  ${CMAKE_SOURCE_DIR}/host/drives/recording_drive.cpp
  ${CMAKE_SOURCE_DIR}/host/web/web_host.cpp
  ${CMAKE_SOURCE_DIR}/host/web/web_replay_host.cpp
  ${CMAKE_SOURCE_DIR}/host/web/web_storage.cpp
  ${CMAKE_SOURCE_DIR}/services/keyboard.cpp
  ${CMAKE_SOURCE_DIR}/services/sound.cpp
)
file(GLOB pixboard_size_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/commands/*.cpp ${CMAKE_SOURCE_DIR}/convert/*.cpp
  ${CMAKE_SOURCE_DIR}/drawing_files/*.cpp ${CMAKE_SOURCE_DIR}/editor/*.cpp
  ${CMAKE_SOURCE_DIR}/error_trap/*.cpp ${CMAKE_SOURCE_DIR}/host/common/*.cpp
  ${CMAKE_SOURCE_DIR}/host/drives/*.cpp ${CMAKE_SOURCE_DIR}/host/headless/*.cpp
  ${CMAKE_SOURCE_DIR}/host/web/*.cpp ${CMAKE_SOURCE_DIR}/services/*.cpp)
list(REMOVE_ITEM pixboard_size_sources ${pixboard_sleep_sources})
set_source_files_properties(${pixboard_size_sources}
  DIRECTORY ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/convert PROPERTIES COMPILE_OPTIONS -Oz)

set(web_dir ${CMAKE_BINARY_DIR}/web)
# The page's program, compiled once for the two links below.
add_library(pixboard_web_objects OBJECT
  app/web_main.cpp
  app/web_pictures.cpp
  app/web_recovery.cpp
  app/journal_picture.cpp
  host/headless/script_host.cpp
  host/web/web_host.cpp
  host/web/web_audio.cpp
  host/web/web_keys.cpp
  host/web/web_storage.cpp
  host/web/web_replay_host.cpp
  host/web/web_replay_page.cpp
  host/headless/key_script.cpp
  host/headless/script_timeline.cpp
  host/common/frame_changes.cpp
  host/common/key_names.cpp
  host/common/output_file.cpp
  host/common/recording_host.cpp
  host/web/web_background_sync.cpp
  host/common/undo_history.cpp
  host/common/undo_host.cpp
  app/undoable_editor.cpp
  app/session_start_drive.cpp)
target_link_libraries(pixboard_web_objects PUBLIC pixboard_app pixboard_convert_core pixboard_drives)
pixboard_own_includes(pixboard_web_objects PRIVATE host/web host/common host/headless)
# The imports in which the program sleeps: the page's script hands control back to the browser
# there and resumes the program later.
set(pixboard_web_sleeps webWait webMountFolder webStoreFolder webAwaitStartAgain)
list(JOIN pixboard_web_sleeps "','" pixboard_web_sleep_names)
# The page's link flags, which the hello page below shares.
set(pixboard_web_link_options
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['${pixboard_web_sleep_names}']"
  -sALLOW_MEMORY_GROWTH
  # The smaller of the runtime's allocators (6 KB less than dlmalloc): the page allocates little.
  -sMALLOC=emmalloc
  # The link's optimiser for size (7 KB less); the objects stay compiled for speed.
  -Oz
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  -lidbfs.js)
set(pixboard_web_files
  "--embed-file=${CMAKE_SOURCE_DIR}/assets/PIXBOARD.ICO@/sprites/PIXBOARD.ICO"
  "--embed-file=${CMAKE_SOURCE_DIR}/assets/PIXBOARD.PRG@/sprites/PIXBOARD.PRG")

# ASYNCIFY instruments only the functions that can be on the stack at a sleep, as
# host/web/sleep_paths.txt lists them. The same program linked with nothing instrumented shows
# tools/sleep_paths every call as the optimiser left it; the page links only once the list
# holds every function found there.
set(sleep_dir ${CMAKE_BINARY_DIR}/sleep_paths)
add_executable(pixboard_web_sleep_paths)
target_link_libraries(pixboard_web_sleep_paths PRIVATE pixboard_web_objects)
set_target_properties(pixboard_web_sleep_paths PROPERTIES
  OUTPUT_NAME pixboard SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${sleep_dir})
target_link_options(pixboard_web_sleep_paths PRIVATE
  ${pixboard_web_link_options} "-sASYNCIFY_REMOVE=['*']" --emit-symbol-map ${pixboard_web_files})
set(sleep_list ${CMAKE_SOURCE_DIR}/host/web/sleep_paths.txt)
set(sleep_only ${sleep_dir}/asyncify_only.txt)
add_custom_command(OUTPUT ${sleep_only}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/sleep_paths --check ${sleep_list} --only ${sleep_only}
          ${sleep_dir}/pixboard.wasm ${sleep_dir}/pixboard.js.symbols
  DEPENDS pixboard_web_sleep_paths ${sleep_list} ${CMAKE_SOURCE_DIR}/tools/sleep_paths
  VERBATIM)
add_custom_target(pixboard_web_sleep_check DEPENDS ${sleep_only})

add_executable(pixboard_web)
target_link_libraries(pixboard_web PRIVATE pixboard_web_objects)
set_target_properties(pixboard_web PROPERTIES
  OUTPUT_NAME pixboard SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${web_dir})
target_link_options(pixboard_web PRIVATE
  ${pixboard_web_link_options} "-sASYNCIFY_ONLY=@${sleep_only}" ${pixboard_web_files})
add_dependencies(pixboard_web pixboard_web_sleep_check)
set_property(TARGET pixboard_web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/PIXBOARD.ICO ${CMAKE_SOURCE_DIR}/assets/PIXBOARD.PRG ${sleep_only})

# The page: its files as they are in host/web, the keys' table its legend shows, its icons.
set(page_files host/web/index.html host/web/key_pad.js host/web/key_legend.js host/web/offline.js
    host/web/drawing_links.js host/web/replay.js
    assets/keys.txt
    host/web/manifest.webmanifest host/web/icons/pixboard-32.png host/web/icons/pixboard-192.png
    host/web/icons/pixboard-512.png)
set(page_names)
set(page_outputs)
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${web_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${file} ${web_dir}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/${file})
  list(APPEND page_names ${name})
  list(APPEND page_outputs ${web_dir}/${name})
endforeach()
# The service worker keeps them all and the program, under a version made of their hashes.
list(APPEND page_names pixboard.js pixboard.wasm)
list(JOIN page_names "," page_names)
add_custom_command(OUTPUT ${web_dir}/service_worker.js
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${web_dir} "-DFILES=${page_names}"
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/host/web/service_worker.js.in
          -DOUTPUT=${web_dir}/service_worker.js -P ${CMAKE_SOURCE_DIR}/cmake/page_version.cmake
  DEPENDS pixboard_web ${page_outputs} ${CMAKE_SOURCE_DIR}/host/web/service_worker.js.in
          ${CMAKE_SOURCE_DIR}/cmake/page_version.cmake
  VERBATIM)
add_custom_target(pixboard_page ALL DEPENDS ${page_outputs} ${web_dir}/service_worker.js)

# For benchmarks/web_measurements.py: a canvas hello page built with the page's flags, in
# ${CMAKE_BINARY_DIR}/web-hello (cmake --build build-web --target pixboard_web_hello).
add_executable(pixboard_web_hello EXCLUDE_FROM_ALL benchmarks/web_hello.cpp)
set_target_properties(pixboard_web_hello PROPERTIES
  OUTPUT_NAME pixboard SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web-hello)
# It has the file system the flags export, as the page has, though it opens no file.
target_link_options(pixboard_web_hello PRIVATE ${pixboard_web_link_options} -sFORCE_FILESYSTEM)
add_custom_command(TARGET pixboard_web_hello POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/benchmarks/web_hello.html
          ${CMAKE_BINARY_DIR}/web-hello/index.html)
