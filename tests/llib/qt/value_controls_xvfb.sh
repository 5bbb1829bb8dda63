#!/bin/sh
# Runs under xvfb-run with openbox as the window manager: drags the knob of the choice
# and value controls dialog's track bar with the mouse held down, waits for its value
# bubble and the up-down's range message, takes the first screenshot, releases the
# mouse, clicks the combo box's arrow, waits for its list to stay open and takes the
# second one.
set -eu
program=$1
out=$2
log=$out/value_controls.log

. "$(dirname "$0")/xvfb_session.sh"

use_japanese_locale
start_window_manager
start_program
wait_for '^knob'
win=$(sed -n 's/^ready //p' "$log")
timeout 10 xdotool windowactivate --sync "$win"
sleep 0.3
set -- $(sed -n 's/^knob //p' "$log")
x=$1
y=$2
xdotool mousemove --window "$win" "$x" "$y"
sleep 0.1
xdotool mousedown 1
sleep 0.1
xdotool mousemove --window "$win" "$((x + 40))" "$y"
sleep 0.1
xdotool mousemove --window "$win" "$((x + 90))" "$y"
wait_for '^slider bubble shown'
wait_for '^range message shown'
sleep 0.3
import -window root "$out/value_controls.png"
xdotool mouseup 1
wait_for '^arrow'
set -- $(sed -n 's/^arrow //p' "$log")
xdotool mousemove --window "$win" "$1" "$2"
sleep 0.1
xdotool click 1
wait_for '^combo list open'
sleep 0.3
import -window root "$out/value_controls_list.png"
xdotool key Escape
wait "$pid"
echo "value controls: screenshots $out/value_controls.png and $out/value_controls_list.png"
