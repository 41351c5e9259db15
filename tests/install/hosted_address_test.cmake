cmake_minimum_required(VERSION 3.25)
# The build-address rule: which hosted addresses a build accepts. Run with
# cmake -DSOURCE_DIR=<repo> -P hosted_address_test.cmake; each refused address is
# checked in a process of its own, since the refusal ends the configure step.
include(${SOURCE_DIR}/packaging/hosted_address.cmake)

if(DEFINED CHECK_ONE)
  pelmora_check_hosted_address("${CHECK_ONE}")
  return()
endif()

set(accepted
  "https://app.pelmora.example/"
  "https://app.example.com:8443/"
  "http://127.0.0.1:47811/"
  "http://localhost:8080/"
  "http://[::1]:3000/")
set(refused
  "http://app.example.com/"
  "https:///"
  "https://"
  "ftp://app.example.com/"
  "not an address"
  "http://127.0.0.1.example.com/"
  "")

set(failures 0)
foreach(url IN LISTS accepted refused)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} "-DCHECK_ONE=${url}"
    -P ${CMAKE_CURRENT_LIST_FILE} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE message)
  string(REGEX REPLACE "[ \t\r\n]+" " " message "${message}")
  if(url IN_LIST accepted AND NOT result EQUAL 0)
    message(SEND_ERROR "`${url}` was refused: ${message}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT url IN_LIST accepted AND NOT message MATCHES "must name an https address with a host")
    message(SEND_ERROR "`${url}` was not refused with the explanation (status ${result}): ${message}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} hosted-address case(s) failed")
endif()
