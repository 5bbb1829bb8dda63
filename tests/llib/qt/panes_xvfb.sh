#!/bin/sh
# Runs under xvfb-run with a home of its own: shows the explorer bar and the workflow
# diagram at a normal width, rests the pointer on the diagram's first block until its tip
# shows, takes the screenshot for review and clicks the block; then shows them again at a
# narrow width, where the diagram takes its narrow layout, for a second screenshot.
set -eu
program=$1
out=$2
log=$out/panes_sample.log

. "$(dirname "$0")/xvfb_session.sh"

home=$(mktemp -d)
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache"
cleanup() { kill ${wm:-} ${pid:-} 2>/dev/null || true; rm -rf "$home"; }

run_at() { # width screenshot
  : >"$log"
  "$program" "$1" >"$log" 2>&1 &
  pid=$!
  trap cleanup EXIT
  wait_for '^ready'
}

# Normal width: the tip of the first block, then a click on it.
run_at 900
set -- $(sed -n 's/^ready //p' "$log")
win=$1
xdotool mousemove --window "$win" "$2" "$3"
sleep 0.2
xdotool mousemove --window "$win" $(($2 + 3)) $(($3 + 2))
sleep 1.5
import -window root "$out/panes_sample_normal.png"
xdotool click 1
wait_for '^command 2001$'
xdotool key Escape || true
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# Narrow width: the narrow layout of the diagram.
run_at 560
sleep 0.5
import -window root "$out/panes_sample_narrow.png"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
cleanup
trap - EXIT
echo "panes sample: the diagram's block sent its command; screenshots" \
  "$out/panes_sample_normal.png and $out/panes_sample_narrow.png"
