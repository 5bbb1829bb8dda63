#!/bin/sh
# Runs under xvfb-run with openbox as the window manager: drags the knob of the choice
# and value controls dialog's track bar with the mouse held down, waits for its value
# bubble and the up-down's range message, takes the first screenshot, releases the
# mouse, waits for the combo box's open list and takes the second one.
set -eu
program=$1
out=$2
log=$out/value_controls.log

wait_for() { # pattern
  i=0
  while ! grep -q "$1" "$log"; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "timed out waiting for: $1"; cat "$log"; exit 1; }
    sleep 0.1
  done
}

# Japanese formats when the system has the locale.
if locale -a 2>/dev/null | grep -qi '^ja_JP.utf-\?8$'; then
  export LC_ALL=ja_JP.UTF-8
fi
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 0.5
: >"$log"
"$program" >"$log" 2>&1 &
pid=$!
trap 'kill $wm $pid 2>/dev/null || true' EXIT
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
wait_for '^combo list open'
sleep 0.3
import -window root "$out/value_controls_list.png"
xdotool key Escape
wait "$pid"
echo "value controls: screenshots $out/value_controls.png and $out/value_controls_list.png"
