#!/usr/bin/env bash
# On a Mac: builds Pelmora.app (Release, arm64, macOS 11 or later) in build/macos
# and opens it. The hosted address is a build setting, as on Linux:
#   scripts/macos_run.sh [https://app.example.com/]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(uname -s)" != Darwin ]; then
  echo "macos run: this builds the macOS application and needs a Mac; on Linux, scripts/macos_check.sh checks it" >&2
  exit 1
fi
hosted_url=${1:-}
settings=(-DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_TESTS=OFF -DPELMORA_BUILD_BENCH=OFF)
[ -n "$hosted_url" ] && settings+=(-DPELMORA_HOSTED_URL="$hosted_url")
if command -v brew >/dev/null 2>&1; then
  settings+=(-DICU_ROOT="$(brew --prefix icu4c)")
fi
cmake -S . -B build/macos -G Ninja "${settings[@]}"
cmake --build build/macos
open build/macos/app/Pelmora.app
