#!/bin/sh
# Runs under xvfb-run: takes the screenshot of the status bar and the info bar for review,
# then clicks the info bar's second button with xdotool and checks that its command
# arrived after the bar was hidden.
set -eu
program=$1
out=$2
log=$out/bars_sample.log

. "$(dirname "$0")/xvfb_session.sh"

start_program
wait_for '^ready'
set -- $(sed -n 's/^ready //p' "$log")
win=$1
sleep 0.3
import -window root "$out/bars_sample.png"
xdotool mousemove --window "$win" "$2" "$3" click 1
wait_for '^command 202 info bar hidden$'
xdotool key Escape || true
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
trap - EXIT
echo "bars sample: the info bar's button sent its command; screenshot $out/bars_sample.png"
