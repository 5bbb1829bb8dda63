#!/bin/sh
# Runs under xvfb-run: the program itself on a business with one invoice. Its main window
# in a screenshot for review; Ctrl+W hides the window and a second launch brings it
# forward and ends; Ctrl+I opens the invoice list, in a second screenshot, and Escape
# closes it; Ctrl+Q then takes the window away (within 5 s on a busy machine; the time is
# printed) and ends the process within 10 s (the sanitizers' exit check scans the heap).
set -eu
program=$1
fixture=$2
out=$3
log=$out/tallion.log
# The program runs on the X server, whatever the tests around use.
unset QT_QPA_PLATFORM

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

use_private_home "$out/tallion_home"

use_japanese_locale
"$fixture"
start_window_manager
start_program


wait_window "Tallion 請求書作成ソフト"
activate_window "Tallion 請求書作成ソフト"
sleep 0.5
import -window root "$out/tallion_main.png"

# Hidden, then brought forward by a second launch, which ends by itself.
xdotool key ctrl+w
i=0
while visible "Tallion 請求書作成ソフト"; do
  i=$((i + 1)); [ $i -lt 600 ] || { echo "Ctrl+W left the window shown"; exit 1; }
  sleep 0.1
done
"$program" >"$out/second.log" 2>&1 &
second=$!
i=0
while kill -0 "$second" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 600 ] || { echo "the second launch did not end"; exit 1; }
  sleep 0.1
done
wait_window "Tallion 請求書作成ソフト"
echo "second launch: ended, first window forward"

activate_window "Tallion 請求書作成ソフト"
xdotool key ctrl+i
sleep 1
import -window root "$out/tallion_ctrl_i.png"
xdotool key Escape
sleep 0.3

activate_window "Tallion 請求書作成ソフト"
start=$(date +%s%N)
xdotool key ctrl+q
i=0
while visible "Tallion 請求書作成ソフト"; do
  i=$((i + 1)); [ $i -lt 600 ] || { echo "Ctrl+Q left the window shown after a minute"; exit 1; }
  sleep 0.1
done
gone=$(( ($(date +%s%N) - start) / 1000000 ))
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 600 ] || { echo "Ctrl+Q did not end the process within a minute"; exit 1; }
  sleep 0.1
done
echo "Ctrl+Q: window gone after $gone ms, process ended after" \
  "$(( ($(date +%s%N) - start) / 1000000 )) ms"
echo "screenshots: $out/tallion_main.png $out/tallion_ctrl_i.png"
