# Script mode: fails when a file of one layer includes a project header that is
# not in its own directory or a layer below it.
#
#   cmake -DLAYER=bridge -DALLOWED="bridge;base;acl" -DSTAMP=file -DFILES="a.cpp;a.h" -P check_includes.cmake
#
# An include names a header by its path from the repository root; its directory
# ("platform", "platform/gtk") must be one of ALLOWED exactly. System and
# library headers (<...>) and generated sources are not examined.
cmake_minimum_required(VERSION 3.25)
set(_failures "")
foreach(_file IN LISTS FILES)
  file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*(include|import)[ \t]*\"")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*(include|import)[ \t]*\"([^\"]*)\".*" "\\2" _header "${_line}")
    get_filename_component(_dir "${_header}" DIRECTORY)
    if(_dir STREQUAL "")
      continue() # a header beside the file
    endif()
    if(NOT _dir IN_LIST ALLOWED)
      list(APPEND _failures "${_file}: includes \"${_header}\", but ${LAYER} may include only from: ${ALLOWED}")
    endif()
  endforeach()
endforeach()
if(_failures)
  list(JOIN _failures "\n" _text)
  message(FATAL_ERROR "Layering: an include breaks the dependency direction (docs/architecture.md):\n${_text}")
endif()
file(WRITE "${STAMP}" "")
