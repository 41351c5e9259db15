# A build names the address its users' windows open. Refuse one that can only ever show
# an error page: it must be https with a host; http is allowed on the loopback interface
# only, for development and tests.
function(pelmora_check_hosted_address url)
  set(_https "^https://[^]/?#@:[ \t]+(:[0-9]+)?(/.*)?$")
  set(_loopback_http "^http://(127\\.[0-9]+\\.[0-9]+\\.[0-9]+|localhost|\\[::1\\])(:[0-9]+)?(/.*)?$")
  if(NOT url MATCHES "${_https}" AND NOT url MATCHES "${_loopback_http}")
    message(FATAL_ERROR "PELMORA_HOSTED_URL is `${url}`: a build must name an https address with a "
      "host (for example -DPELMORA_HOSTED_URL=https://app.example.com/); plain http is accepted "
      "on the loopback interface only, for development and tests.")
  endif()
endfunction()
