#!/bin/sh
# Runs under xvfb-run: the program itself on an empty home. The quick-start wizard comes
# first; a typed name and its Finish button make the business; Ctrl+, then opens the
# settings on "ビジネス" showing that name (read back through the clipboard). Screenshots
# of the wizard and the sheet for review.
set -eu
program=$1
out=$2
log=$out/first_start.log
# The program runs on the X server, whatever the tests around use.
unset QT_QPA_PLATFORM

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

use_private_home "$out/first_start_home"
use_japanese_locale
start_window_manager
start_program

wizard="Tallionウィザード"
wait_window "$wizard"
activate_window "$wizard"
w=$window
sleep 0.3
xdotool type --delay 20 "Sakura Trading"
import -window root "$out/first_start_wizard.png"
xdotool key Return
# The later pages hold multi-line fields that keep Return: the button at the bottom right
# moves on, and is Finish on the last page.
i=0
while visible "$wizard"; do
  i=$((i + 1)); [ $i -le 4 ] || fail "the wizard did not finish"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove --window "$w" $((WIDTH - 55)) $((HEIGHT - 23)) click 1
  sleep 0.5
done

activate_window "Tallion 請求書作成ソフト"
xdotool key ctrl+comma
wait_window "Tallionの環境設定"
sleep 0.5
import -window root "$out/first_start_settings.png"
xdotool key ctrl+a ctrl+c
sleep 0.3
name=$(xclip -o -selection clipboard)
[ "$name" = "Sakura Trading" ] || fail "the sheet shows the name '$name'"
xdotool key Escape
sleep 0.3
activate_window "Tallion 請求書作成ソフト"
xdotool key ctrl+q
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 600 ] || fail "Ctrl+Q did not end the process within a minute"
  sleep 0.1
done
echo "first start: wizard, then the sheet on the new name;" \
  "screenshots $out/first_start_wizard.png $out/first_start_settings.png"
