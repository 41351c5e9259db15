#!/usr/bin/env bash
# Configures a build tree with the settings the run and test commands share:
#   scripts/configure.sh        build/test: the client, its tests and the demo
#   scripts/configure.sh asan   build/asan: the client, its unit and end-to-end tests
#                               under AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/configure.sh tsan   build/tsan: the portable core on the headless backend and
#                               its unit tests under ThreadSanitizer
# ccache is used when installed, so a tree built once builds again in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

# The demo and the end-to-end tests serve the hosted app on this loopback address.
hosted_url=http://127.0.0.1:47811/

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# mold links the test trees' forty programs in a fraction of the time the
# default linker takes; the programs are the same.
linker=()
if command -v mold >/dev/null 2>&1; then
  linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=mold -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=mold)
fi

case "${1:-test}" in
  test)
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_BUILD_BENCH=OFF \
      -DPELMORA_HOSTED_URL="$hosted_url" "${launcher[@]}" "${linker[@]}" >/dev/null
    ;;
  asan)
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON -DPELMORA_BUILD_GTK=ON \
      -DPELMORA_BUILD_BENCH=OFF -DPELMORA_HOSTED_URL="$hosted_url" "${launcher[@]}" "${linker[@]}" >/dev/null
    ;;
  tsan)
    # The engine's and the toolkit's libraries are not built for ThreadSanitizer, which
    # cannot see their locks: the core only, where every thread is the project's own.
    cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE_THREAD=ON \
      -DPELMORA_BUILD_GTK=OFF -DPELMORA_BUILD_BENCH=OFF "${launcher[@]}" "${linker[@]}" >/dev/null
    ;;
  *)
    echo "usage: scripts/configure.sh [test|asan|tsan]" >&2
    exit 2
    ;;
esac
