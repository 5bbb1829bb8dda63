#!/bin/sh
# Runs under xvfb-run with openbox as the window manager: drives a three-page wizard with
# the keyboard alone (typing, Tab between fields, Return for Next and Finish), takes the
# screenshot of its second page for review, and checks the outcome and what was typed.
set -eu
program=$1
out=$2
log=$out/wizard_sample.log

. "$(dirname "$0")/xvfb_session.sh"

use_japanese_locale
start_window_manager
start_program
wait_for '^ready'
win=$(sed -n 's/^ready //p' "$log")
timeout 10 xdotool windowactivate --sync "$win" || true
sleep 0.3
xdotool type --delay 20 "Sample Trading K.K."
xdotool key Return
wait_for '^page 2$'
sleep 0.3
xdotool type --delay 20 "Hanako Suzuki"
xdotool key Tab
xdotool type --delay 20 "hanako@example.com"
sleep 0.3
import -window "$win" "$out/wizard_sample_full.png"
convert "$out/wizard_sample_full.png" -trim "$out/wizard_sample.png"
xdotool key Return
wait_for '^page 3$'
xdotool key Return
wait_for '^mail='
wait "$pid"
trap - EXIT
grep -qx 'result 1' "$log" || { echo "the wizard did not end with OK"; cat "$log"; exit 1; }
grep -qx 'company=Sample Trading K.K.' "$log" || { echo "wrong company"; cat "$log"; exit 1; }
grep -qx 'contact=Hanako Suzuki' "$log" || { echo "wrong contact"; cat "$log"; exit 1; }
grep -qx 'mail=hanako@example.com' "$log" || { echo "wrong mail"; cat "$log"; exit 1; }
echo "wizard sample: finished by keys alone; screenshot $out/wizard_sample.png"
