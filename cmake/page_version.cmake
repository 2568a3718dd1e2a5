# Writes the page's service worker (cmake -P): its list of the page's files and, as its version,
# a hash of them all, so that every build that changes a file is a new version of the page.
# Takes WEB_DIR, TEMPLATE, OUTPUT and FILES (the page's files in WEB_DIR, between commas).
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(names "")
foreach(file ${FILES})
  file(SHA256 ${WEB_DIR}/${file} hash)
  string(APPEND hashes "${hash}")
  if(file STREQUAL "index.html")
    set(file "./")
  endif()
  list(APPEND names "\"${file}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
list(JOIN names ", " PAGE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
