#!/bin/sh
# Runs under xvfb-run: clicks a tile of the image selection list and types the start of
# a caption with xdotool, checks the click command and the selection that followed,
# rests the pointer on a caption cut to two lines for its tip, and takes the screenshot
# for review.
set -eu
program=$1
out=$2
log=$out/image_list_sample.log

. "$(dirname "$0")/xvfb_session.sh"

start_program
wait_for '^ready'
set -- $(sed -n 's/^ready //p' "$log")
win=$1
sleep 0.3
xdotool mousemove --window "$win" "$2" "$3" click 1
wait_for '^click 2$'
xdotool type --delay 100 inv
wait_for '^selection 4$'
xdotool mousemove --window "$win" "$4" "$5"
sleep 0.5
import -window root "$out/image_list_sample.png"
xdotool key Escape || true
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
trap - EXIT
echo "image list sample: click and type-ahead arrived; screenshot $out/image_list_sample.png"
