#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: unit tests, page-script
# tests and the end-to-end tests of the real client under Xvfb and under a
# headless Wayland compositor; the unit tests and the end-to-end tests under X11
# again with AddressSanitizer and UndefinedBehaviorSanitizer (leak checking on
# the client), and the unit tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step says how long it took, so a slow one shows in the log.
timed() {
  local name=$1 started=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "test: $name took $((SECONDS - started)) s" >&2
  return $status
}

timed setup scripts/setup.sh test

jobs=$(nproc)
scripts/configure.sh test
timed "build test" cmake --build build/test -j "$jobs"

scripts/configure.sh asan
timed "build asan" cmake --build build/asan -j "$jobs"

scripts/configure.sh tsan
timed "build tsan" cmake --build build/tsan -j "$jobs"

# What the sanitizers stop at, and the only reports they let pass: the
# toolkit's and the engine's own, each explained in its file.
suppressions="$PWD/tests/sanitizers"
asan_env=(
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  LSAN_OPTIONS="suppressions=$suppressions/leaks.supp:print_suppressions=0"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
)
tsan_env=(TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1")

status=0
# The page-side library and the pages built on it; the end-to-end suite loads one.
timed client env PELMORA_DUMP_POLICY="$PWD/build/test/acl/dump_policy" scripts/client.sh test || status=1
# The macOS backend, compile-checked against GNUstep and the SDK declarations (docs/macos.md).
timed "macos check" scripts/macos_check.sh --core || status=1
timed "unit test" ctest --test-dir build/test --output-on-failure -j "$jobs" -E '^(e2e|install$)' || status=1
timed "unit asan" env "${asan_env[@]}" ctest --test-dir build/asan --output-on-failure -j "$jobs" -L '^(unit|gtk)$' || status=1
timed "unit tsan" env "${tsan_env[@]}" ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L '^unit$' || status=1
# The end-to-end suite under X11, then under Wayland; then the package of this
# tree installed and run (as root); then the suite under X11 in the sanitizer build.
timed "e2e test" ctest --test-dir build/test --output-on-failure -R '^(e2e|install$)' || status=1
timed "e2e asan" env "${asan_env[@]}" ctest --test-dir build/asan --output-on-failure -R '^e2e$' || status=1

if ((status)); then
  echo "test: FAILED" >&2
else
  echo "test: all passed" >&2
fi
exit $status
