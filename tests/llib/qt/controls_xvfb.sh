#!/bin/sh
# Runs under xvfb-run with openbox as the window manager: types a letter into the
# numbers-only field of the controls dialog, waits for the refusal bubble, takes the
# screenshot for review, then activates another window: the bubble hides.
set -eu
program=$1
out=$2
log=$out/controls_window.log

wait_for() { # pattern
  i=0
  while ! grep -q "$1" "$log"; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "timed out waiting for: $1"; cat "$log"; exit 1; }
    sleep 0.1
  done
}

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
