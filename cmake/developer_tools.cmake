# The web view's developer tools are for the web team's own builds against their
# development server: a hosted address on the loopback interface. A build for
# any other address (the users' packages among them) never has them, and
# scripts/package.sh refuses the option outright.
if(PELMORA_DEVELOPER_TOOLS)
  set(_loopback "^https?://(127\\.[0-9]+\\.[0-9]+\\.[0-9]+|localhost|\\[::1\\])(:[0-9]+)?(/.*)?$")
  if(NOT PELMORA_HOSTED_URL MATCHES "${_loopback}")
    message(FATAL_ERROR "PELMORA_DEVELOPER_TOOLS is for development builds against a loopback hosted "
      "address (for example -DPELMORA_HOSTED_URL=http://127.0.0.1:5173/), not `${PELMORA_HOSTED_URL}`.")
  endif()
  message(STATUS "Developer tools: on (a development build for ${PELMORA_HOSTED_URL})")
  # Only the GTK backend's web view settings read it, so the rest of the tree
  # compiles as it does without the option. Run once every target exists.
  function(_pelmora_developer_tools_on)
    if(TARGET pelmora_platform_gtk)
      target_compile_definitions(pelmora_platform_gtk PRIVATE PELMORA_DEVELOPER_TOOLS)
    endif()
  endfunction()
  cmake_language(DEFER CALL _pelmora_developer_tools_on)
endif()
