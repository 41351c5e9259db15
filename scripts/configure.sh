#!/usr/bin/env bash
# Configures a build tree with the settings the run and test commands share:
#   scripts/configure.sh        build/test: the client, its tests and the demo
#   scripts/configure.sh asan   build/asan: the portable core and its unit tests
#                               under AddressSanitizer and UndefinedBehaviorSanitizer
# ccache is used when installed, so a tree built once builds again in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

# The demo and the end-to-end tests serve the hosted app on this loopback address.
hosted_url=http://127.0.0.1:47811/

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

case "${1:-test}" in
  test)
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_BUILD_BENCH=OFF \
      -DPELMORA_HOSTED_URL="$hosted_url" "${launcher[@]}" >/dev/null
    ;;
  asan)
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON -DPELMORA_BUILD_GTK=OFF \
      -DPELMORA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
    ;;
  *)
    echo "usage: scripts/configure.sh [test|asan]" >&2
    exit 2
    ;;
esac
