# Assembles the page from its sources into one self-contained HTML document.
# page.html is the skeleton: a line "<!--#include markup/NAME.html-->" is
# replaced by that fragment, "<!--#styles-->" by one <style> element holding
# the files of styles.list, and "<!--#scripts-->" by one <script> element
# holding the files of scripts.list, in their order.
# Usage: cmake -DPAGE_DIR=... -DOUTPUT=... -P assemble_page.cmake
function(read_list list_file out)
  file(STRINGS "${PAGE_DIR}/${list_file}" entries)
  set(body "")
  foreach(entry IN LISTS entries)
    string(STRIP "${entry}" entry)
    if(entry STREQUAL "" OR entry MATCHES "^#")
      continue()
    endif()
    file(READ "${PAGE_DIR}/${entry}" part)
    string(APPEND body "${part}")
  endforeach()
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

file(READ "${PAGE_DIR}/page.html" page)
# Fragments may include fragments; a few rounds settle any sensible nesting.
foreach(round RANGE 4)
  string(REGEX MATCHALL "<!--#include [^>]+-->" includes "${page}")
  if(NOT includes)
    break()
  endif()
  foreach(directive IN LISTS includes)
    string(REGEX REPLACE "<!--#include ([^>]+)-->" "\\1" name "${directive}")
    string(STRIP "${name}" name)
    file(READ "${PAGE_DIR}/${name}" fragment)
    string(REPLACE "${directive}" "${fragment}" page "${page}")
  endforeach()
endforeach()
if(page MATCHES "<!--#include ")
  message(FATAL_ERROR "page fragments nest too deeply")
endif()

read_list(styles.list styles)
read_list(scripts.list scripts)
string(FIND "${scripts}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "a page script contains </script, which would end the inline script early")
endif()
string(REPLACE "<!--#styles-->" "<style>\n${styles}</style>" page "${page}")
string(REPLACE "<!--#scripts-->" "<script>\n\"use strict\";\n${scripts}</script>" page "${page}")
file(WRITE "${OUTPUT}.tmp" "${page}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
