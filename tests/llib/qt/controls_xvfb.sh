#!/bin/sh
# Runs under xvfb-run with openbox as the window manager: types a letter into the
# numbers-only field of the controls dialog, waits for the refusal bubble, takes the
# screenshot for review, then activates another window: the bubble hides.
. "$(dirname "$0")/xvfb_common.sh"
log=$out/controls_window.log

openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 0.5
"$program" >"$log" 2>&1 &
pid=$!
trap 'kill $wm $pid 2>/dev/null || true' EXIT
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
