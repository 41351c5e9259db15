#!/usr/bin/env bash
# Sets up what is missing, builds, serves the demo hosted app on loopback and
# runs the client against it. Without a display the client runs under Xvfb and
# a screenshot is saved for a person to open.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run

# The same tree as the test command's, so running the client and then the
# tests compiles once; the demo is served on its hosted address.
port=47811
build=build/test
scripts/configure.sh test
cmake --build "$build" --target pelmora -j "$(nproc)"
# The demo hosted app is built on the page-side library.
scripts/client.sh demo

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

node examples/serve.mjs "$port" examples/demo &
pids+=($!)

screenshot=""
if [ -z "${DISPLAY:-}" ]; then
  display=:47
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export DISPLAY=$display
  screenshot=$PWD/out/pelmora-run.png
  mkdir -p out
  (sleep 6 && import -window root "$screenshot" 2>/dev/null &&
    echo "run: screenshot of the running client: $screenshot" >&2) &
  pids+=($!)
  echo "run: no display found; the client runs under Xvfb on $display (Ctrl+C ends it)" >&2
fi

status=0
"$build/app/pelmora" || status=$?
echo "run: pelmora exited with status $status" >&2
exit $status
