#!/bin/sh
# Runs under xvfb-run with openbox as the window manager: types a letter into the
# numbers-only field of the controls dialog, waits for the refusal bubble, takes the
# screenshot for review, then activates another window: the bubble hides.
set -eu
program=$1
out=$2
log=$out/controls_window.log

. "$(dirname "$0")/xvfb_session.sh"

start_window_manager
start_program
wait_for '^ready'
win=$(sed -n 's/^ready //p' "$log")
timeout 10 xdotool windowactivate --sync "$win"
sleep 0.3
xdotool type --delay 50 "12a"
wait_for '^bubble shown'
sleep 0.3
import -window root "$out/controls_window.png"
other=$(xdotool search --name "別ウィンドウ" | head -n 1)
timeout 10 xdotool windowactivate --sync "$other" || true
wait_for '^bubble hidden'
wait "$pid"
echo "controls window: screenshot $out/controls_window.png, the bubble hid on deactivation"
