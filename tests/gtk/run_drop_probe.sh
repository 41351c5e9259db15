#!/bin/sh
# Drags two files from a helper window onto the probe's web view with xdotool.
# Usage: run_drop_probe.sh <probe_backend> <drop|drop-disabled|drop-leave>  (DISPLAY must be set)
# drop-leave carries the files over the web view and back, releasing them on the source.
set -eu
probe=$1
mode=${2:-drop}
here=$(dirname "$0")
work=$(mktemp -d)
touch "$work/a.txt" "$work/b c.txt"
/usr/bin/python3 "$here/drag_source.py" "file://$work/a.txt" "file://$work/b%20c.txt" &
source_pid=$!
"$probe" "$mode" > "$work/out" &
probe_pid=$!
for _ in $(seq 100); do grep -q 'ready for a drop' "$work/out" 2>/dev/null && break; sleep 0.1; done
sleep 0.5
xdotool mousemove 1100 200 mousedown 1
for x in 1050 1000 900 700 500 400 380; do xdotool mousemove $x 300; sleep 0.1; done
if [ "$mode" = drop-leave ]; then
  for x in 500 700 900 1100; do xdotool mousemove $x 200; sleep 0.1; done
fi
sleep 0.3
xdotool mouseup 1
status=0
wait $probe_pid || status=$?
kill $source_pid 2>/dev/null || true
cat "$work/out"
rm -rf "$work"
exit $status
