# The icons, at each size the desktop asks for: the program's is the logo's first letter over its
# bar, its drawings' (the file type's) the last letter, D, over its own. tools/make_icon makes
# them from the logo's art; they are kept in packaging/icons, so that a build installs them
# without running a program it built, which a cross build cannot.
# As a script it makes them again into packaging/icons (and the page's into host/web/icons),
# or checks that those are what it makes:
#   cmake -DMAKE_ICON=build/packaging/pixboard_make_icon -DMODE=write|check -P packaging/icons.cmake
# (`cmake --build build --target pixboard_icons` writes them; a ctest checks them.)
set(pixboard_icon_sizes 16 32 48 256)
# The context, the name and the left column of the letter in the art; every piece is at row 1,
# 9 pixels wide and 15 high.
set(pixboard_icon_kinds "apps,pixboard,7" "mimetypes,image-x-pixboard-drawing,84")

# The web page's icons (its favicon and the installed app's) are the program's at the sizes a
# page needs, kept in host/web/icons.
set(pixboard_page_icon_sizes 32 192 512)

if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/icons_made)
  file(MAKE_DIRECTORY ${scratch})
  # Makes the icon of the letter at column `left` at `size` and writes it to `kept` (under the
  # root), or checks that `kept` is what it makes.
  function(pixboard_icon left size kept)
    get_filename_component(made_name ${kept} NAME)
    set(made ${scratch}/${size}-${made_name})
    execute_process(COMMAND ${MAKE_ICON} ${root}/assets/sprites/logo.txt ${left} 1 9 15 ${size}
                            ${made} COMMAND_ERROR_IS_FATAL ANY)
    if(MODE STREQUAL "write")
      get_filename_component(folder ${root}/${kept} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(COPY_FILE ${made} ${root}/${kept})
    else()
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${made} ${root}/${kept}
                      RESULT_VARIABLE differs)
      if(differs)
        message(FATAL_ERROR "${kept} is not what the art makes: build the target pixboard_icons")
      endif()
    endif()
  endfunction()
  foreach(size IN LISTS pixboard_icon_sizes)
    foreach(kind IN LISTS pixboard_icon_kinds)
      string(REPLACE "," ";" kind ${kind})
      list(GET kind 1 name)
      list(GET kind 2 left)
      pixboard_icon(${left} ${size} packaging/icons/${size}/${name}.png)
    endforeach()
  endforeach()
  list(GET pixboard_icon_kinds 0 program)
  string(REPLACE "," ";" program ${program})
  list(GET program 2 left)
  foreach(size IN LISTS pixboard_page_icon_sizes)
    pixboard_icon(${left} ${size} host/web/icons/pixboard-${size}.png)
  endforeach()
endif()
