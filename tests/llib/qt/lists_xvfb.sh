#!/bin/sh
# Runs under xvfb-run with openbox as the window manager: drags the invoice list's first
# row below its last one and waits for the drop row, then clicks a cell of the list's
# editable column, types into it, takes the screenshot while the cell is edited,
# then ends the edit with Tab, which closes the window.
set -eu
program=$1
out=$2
log=$out/lists.log

. "$(dirname "$0")/xvfb_session.sh"

use_japanese_locale
start_window_manager
start_program
wait_for '^cell'
win=$(sed -n 's/^ready //p' "$log")
timeout 10 xdotool windowactivate --sync "$win"
sleep 0.3
# A row dragged below the last row drops at the number of rows.
set -- $(sed -n 's/^row0 //p' "$log")
xdotool mousemove --window "$win" "$1" "$2"
sleep 0.1
xdotool mousedown 1
for step in 10 20 40 80 120 160; do
  xdotool mousemove --window "$win" "$1" "$(($2 + step))"
  sleep 0.1
done
set -- $(sed -n 's/^below //p' "$log")
xdotool mousemove --window "$win" "$1" "$2"
sleep 0.2
xdotool mouseup 1
wait_for '^drag start'
wait_for '^drop 5'
set -- $(sed -n 's/^cell //p' "$log")
xdotool mousemove --window "$win" "$1" "$2"
sleep 0.1
xdotool click 1
sleep 0.3
xdotool type --delay 50 "ab"
wait_for '^editing'
sleep 0.3
import -window root "$out/lists.png"
xdotool key Tab
wait_for '^edited'
wait "$pid"
echo "lists: screenshot $out/lists.png"
