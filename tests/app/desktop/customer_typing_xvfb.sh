#!/bin/sh
# Runs under xvfb-run at 1280x800: the program itself on a business with one customer.
# Shift+F8 opens the customer list and Ctrl+N a new customer sheet (both captioned 取引先),
# which stays in front when the main window is brought forward or clicked; name, contact,
# surname and a bill-to address with spaces are typed at full speed with Tab between them,
# then Tab past the box that uses the address for shipping, the tax number and the phone.
# The sheet is grabbed for review and recorded with Return; the customer file must hold
# every text in its own field, the address for shipping too.
set -eu
program=$1
fixture=$2
out=$3
log=$out/customer_typing.log
# The program runs on the X server, whatever the tests around use.
unset QT_QPA_PLATFORM

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

use_private_home "$out/customer_typing_home"
use_japanese_locale
"$fixture"
start_window_manager
start_program

# How many windows captioned exactly 取引先 are shown: the list, then the sheet over it.
customer_windows() {
  xdotool search --onlyvisible --name '^取引先$' 2>/dev/null | wc -l
}
wait_customer_windows() { # count
  i=0
  until [ "$(customer_windows)" -eq "$1" ]; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "not $1 windows captioned 取引先"
    sleep 0.1
  done
}
# A field of a record file, decoded ("&" between fields, values percent-encoded).
field() { # file name
  python3 -c 'import sys, urllib.parse
for part in open(sys.argv[1], encoding="utf-8").read().split("&"):
    name, _, value = part.partition("=")
    if name == sys.argv[2]:
        print(urllib.parse.unquote(value)); break' "$1" "$2"
}

main_title="Tallion 請求書作成ソフト"
wait_window "$main_title"
activate_window "$main_title"
sleep 0.5
xdotool key shift+F8
wait_customer_windows 1
activate_window '^取引先$'
sleep 0.5
xdotool key ctrl+n
wait_customer_windows 2
sleep 1
sheet=$(xdotool getactivewindow)

# The sheet is modal over the list: the main window brought forward (as a click on it
# does) leaves the sheet in front.
main_window=$(xdotool search --onlyvisible --name "$main_title" | head -1)
xdotool windowactivate "$main_window" 2>/dev/null || true
sleep 1
[ "$(xdotool getactivewindow)" = "$sheet" ] ||
  fail "the modal sheet went behind: «$(xdotool getactivewindow getwindowname)» is in front"
# A real click on the main window where it shows raises it over the list, never over the
# sheet: the sheet stays the top window and keeps the keys.
eval "$(xdotool getwindowgeometry --shell "$main_window")"
xdotool mousemove $((X + WIDTH - 30)) $((Y + HEIGHT - 60)) click 1
sleep 1
top=$(xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}')
[ "$((top))" -eq "$sheet" ] || fail "a click on the main window put the sheet behind it"
[ "$(xdotool getactivewindow)" = "$sheet" ] ||
  fail "after a click on the main window «$(xdotool getactivewindow getwindowname)» is in front"

# Full speed: no delay between the keys.
xdotool type --delay 0 "Sakura Trading"
xdotool key Tab
xdotool type --delay 0 "Taro Yamada"
xdotool key Tab
xdotool type --delay 0 "Yamada"
xdotool key Tab
xdotool type --delay 0 "1-1 Chiyoda Tokyo"
xdotool key Tab Tab
xdotool type --delay 0 "T1234567890123"
xdotool key Tab
xdotool type --delay 0 "03-1234-5678"
sleep 0.5
import -window root "$out/customer_typing_sheet.png"
xdotool key Return
wait_customer_windows 1

customers=$(find "$HOME" -type d -name Customers | head -1)
[ -n "$customers" ] || fail "no customers folder"
file=$(grep -l "Contact=Taro" "$customers"/*.dat | head -1)
[ -f "$file" ] || fail "no customer was recorded: $(ls "$customers")"
for pair in "Contact=Taro Yamada" "ContactFirst=Yamada" "FullAddress=1-1 Chiyoda Tokyo" \
    "FullShipAddress=1-1 Chiyoda Tokyo" "Phone=03-1234-5678"; do
  name=${pair%%=*}
  want=${pair#*=}
  got=$(field "$file" "$name")
  [ "$got" = "$want" ] || fail "$name: «$got», not «$want»"
done
echo "customer typed through with Tab: every field in place; screenshot" \
  "$out/customer_typing_sheet.png"
