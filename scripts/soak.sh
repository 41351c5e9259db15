#!/usr/bin/env bash
# The end-to-end load tests with soak-sized numbers, for a person to run (the
# test command runs them with small ones): 100 000 calls in flight, 100 000
# cycles of listen/unlisten and of image and menu create/close, 4 GiB through
# channel fetches in 16 MiB pieces, 10 000 calls in flight when a page leaves.
# Needs a display server like the end-to-end suite (Xvfb) and takes about half
# an hour on 2 cores. Prints each test's figures (time, host resident memory
# and its peak) and the whole run's time.
#
#   scripts/soak.sh [--calls N] [--cycles N] [--channel-mib N] [--navigate-calls N] [--no-build]
#
# --no-build runs the client already built in build/test as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

calls=100000
cycles=100000
channel_mib=4096
navigate_calls=10000
build=1
while (($#)); do
  case "$1" in
    --calls) calls=$2; shift 2 ;;
    --cycles) cycles=$2; shift 2 ;;
    --channel-mib) channel_mib=$2; shift 2 ;;
    --navigate-calls) navigate_calls=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    *)
      echo "usage: scripts/soak.sh [--calls N] [--cycles N] [--channel-mib N] [--navigate-calls N] [--no-build]" >&2
      exit 2
      ;;
  esac
done

scripts/setup.sh
if ((build)); then
  scripts/configure.sh test
  cmake --build build/test -j "$(nproc)" --target pelmora
fi

export PELMORA_BIN=$PWD/build/test/app/pelmora
export PELMORA_HOSTED_URL=http://127.0.0.1:47811/
export PELMORA_LOAD_CALLS=$calls
export PELMORA_LOAD_CYCLES=$cycles
export PELMORA_LOAD_CHANNEL_BYTES=$((channel_mib * 1024 * 1024))
export PELMORA_LOAD_NAVIGATE_CALLS=$navigate_calls

echo "soak: $calls calls in flight, $cycles cycles of each kind, $channel_mib MiB through the channel," \
  "$navigate_calls calls in flight when a page leaves" >&2
start=$SECONDS
mkdir -p build
report=build/soak-report.tap
status=0
node --test --test-concurrency=1 tests/e2e/load_calls.test.mjs tests/e2e/load_memory.test.mjs >"$report" 2>&1 \
  || status=1
# The figures are the tests' diagnostics; the whole report stays in $report.
grep -E '^(ok|not ok) |^# [0-9]|^# [a-z]+: RSS|^    error:' "$report" || true
echo "soak: $((SECONDS - start)) s in all; full report in $report" >&2
if ((status)); then
  echo "soak: FAILED" >&2
fi
exit $status
