# Reads the application's identity from the compiled-in record (config/identity.h), so
# the packages, the desktop entry and the metainfo say what the running program says.
#
# Sets PELMORA_PRODUCT_NAME, PELMORA_VERSION, PELMORA_IDENTIFIER, PELMORA_AUTHORS and
# PELMORA_DESCRIPTION in the caller's scope.

# The text of one `inline constexpr std::string_view <name> = "...";` constant, with
# its \xHH escapes turned back into bytes.
function(pelmora_identity_constant source name out)
  string(REGEX MATCH "std::string_view ${name}[ \t\r\n]*=[ \t\r\n]*\"([^\"]*)\"" _found "${source}")
  if(NOT _found)
    message(FATAL_ERROR "config/identity.h has no string constant `${name}`")
  endif()
  set(_text "${CMAKE_MATCH_1}")
  while(_text MATCHES "\\\\x([0-9A-Fa-f][0-9A-Fa-f])")
    set(_escape "${CMAKE_MATCH_0}")
    math(EXPR _code "0x${CMAKE_MATCH_1}")
    string(ASCII ${_code} _byte)
    string(REPLACE "${_escape}" "${_byte}" _text "${_text}")
  endwhile()
  if(_text MATCHES "\\\\")
    message(FATAL_ERROR "config/identity.h: `${name}` holds an escape this reader does not know")
  endif()
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

file(READ ${CMAKE_SOURCE_DIR}/config/identity.h _identity_source)
pelmora_identity_constant("${_identity_source}" product_name PELMORA_PRODUCT_NAME)
pelmora_identity_constant("${_identity_source}" version_text PELMORA_VERSION)
pelmora_identity_constant("${_identity_source}" identifier PELMORA_IDENTIFIER)
pelmora_identity_constant("${_identity_source}" authors PELMORA_AUTHORS)
pelmora_identity_constant("${_identity_source}" description PELMORA_DESCRIPTION)
unset(_identity_source)

# The project's own version is written once more in the top-level project() call.
if(NOT PELMORA_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "config/identity.h says version ${PELMORA_VERSION}, CMakeLists.txt says "
    "${PROJECT_VERSION}: make them the same")
endif()
