#!/bin/sh
# Runs under xvfb-run with openbox as the window manager: takes the screenshot of a
# progress window mid-job for review, then clicks its Cancel button with xdotool and
# checks that the job saw the stop and the window closed.
set -eu
program=$1
out=$2
log=$out/progress_sample.log

. "$(dirname "$0")/xvfb_session.sh"

use_japanese_locale
start_window_manager
start_program
wait_for '^ready'
set -- $(sed -n 's/^ready //p' "$log")
win=$1
sleep 0.5
import -window root "$out/progress_sample.png"
timeout 10 xdotool windowactivate --sync "$win" || true
xdotool mousemove --window "$win" "$2" "$3" click 1
wait_for '^job ended with 1$'
wait_for '^closed, result 1$'
wait "$pid"
trap - EXIT
echo "progress sample: Cancel stopped the job; screenshot $out/progress_sample.png"
