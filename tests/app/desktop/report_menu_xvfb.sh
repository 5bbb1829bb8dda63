#!/bin/sh
# Runs under xvfb-run: the program itself on a business with one invoice of today. The
# invoices report from the main window's menu (a click on 報告書, then its second item), its
# prompt accepted with Return,
# the report window shown with the invoice, and Escape closing it.
set -eu
program=$1
fixture=$2
out=$3
log=$out/report_menu.log
# The program runs on the X server, whatever the tests around use.
unset QT_QPA_PLATFORM

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

use_private_home "$out/report_menu_home"

use_japanese_locale
"$fixture"
start_window_manager
start_program

wait_gone() { # name
  i=0
  while visible "$1"; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "the window stayed: $1"
    sleep 0.1
  done
}

main_title="Tallion 請求書作成ソフト"
wait_window "$main_title"
activate_window "$main_title"
main=$window
sleep 0.5

# "報告書" on the menu bar (its accelerators are not shown), then its second item.
xdotool mousemove --window "$main" 113 10 click 1
sleep 0.5
import -window root "$out/report_menu_open.png"
xdotool key Down Down Return
prompt="報告書用を作成する取引先と期間を選択"
wait_window "$prompt"
sleep 0.5
import -window root "$out/report_menu_prompt.png"
xdotool key Return
wait_gone "$prompt"
wait_window "報告書: 請求書"
sleep 0.5
import -window root "$out/report_menu_window.png"
xdotool key Escape
wait_gone "報告書: 請求書"
# The window manager may take a moment to show the main window again on a busy machine.
i=0
until visible "$main_title"; do
  i=$((i + 1)); [ $i -lt 600 ] || fail "the main window went away"
  sleep 0.1
done
echo "screenshots: $out/report_menu_prompt.png $out/report_menu_window.png"
