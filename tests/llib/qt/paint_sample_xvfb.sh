#!/bin/sh
# Runs under xvfb-run: clicks the painted control and types a letter into it with
# xdotool, checks that both arrived where they were sent, takes the screenshot for
# review, then presses OK.
set -eu
program=$1
out=$2
log=$out/paint_sample.log

. "$(dirname "$0")/xvfb_session.sh"

start_program
wait_for '^ready'
set -- $(sed -n 's/^ready //p' "$log")
win=$1
sleep 0.5
# 40,50 pixels into the painted control, relative to the window's content.
xdotool mousemove --window "$win" $(($2 + 40)) $(($3 + 50)) click 1
wait_for '^click 40,50$'
xdotool key a
wait_for '^char a$'
sleep 0.3
import -window root "$out/paint_sample.png"
xdotool key Escape || true
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
trap - EXIT
echo "paint sample: click and key arrived; screenshot $out/paint_sample.png"
