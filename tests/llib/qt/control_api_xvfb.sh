#!/bin/sh
# Runs under xvfb-run: takes the screenshot of the dialog built through the control
# operations for review, then presses Return in its input: the OK button's key
# equivalent closes the dialog.
set -eu
program=$1
out=$2
log=$out/control_api_window.log

. "$(dirname "$0")/xvfb_session.sh"

use_japanese_locale
start_program
wait_for '^ready'
sleep 0.5
import -window root "$out/control_api_window.png"
win=$(sed -n 's/^ready //p' "$log")
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
xdotool keydown --window "$win" Return
wait_for '^OK'
wait "$pid"
trap - EXIT
echo "control api window: screenshot $out/control_api_window.png, Return pressed OK"
