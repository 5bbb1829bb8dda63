#!/bin/sh
# Runs under xvfb-run: a screenshot of the menu and tool-bar window with its first menu
# open; Ctrl+N typed into it sends its command once; the clipboard text set by another
# program (xclip) is read, and a change made later is seen by the next read.
set -eu
program=$1
out=$2
log=$out/sample_menus.log

. "$(dirname "$0")/xvfb_session.sh"

start_program
wait_for '^ready'
sleep 0.5
import -window root "$out/sample_menus.png"
win=$(sed -n 's/^ready //p' "$log")
# Escape closes the menu and gives the keys back to the window: Ctrl+N then reaches the
# window's key map.
xdotool key Escape
sleep 0.3
import -window root "$out/sample_menus_toolbar.png"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+n
wait "$pid"
[ "$(grep -c '^command 101$' "$log")" -eq 1 ] || { echo "Ctrl+N:"; cat "$log"; exit 1; }

printf '請求書の控え' | xclip -selection clipboard
# Emptied here, so the wait below cannot see the last run's lines.
: >"$log"
rm -f "$out/clipboard.next"
"$program" --clipboard "$out/clipboard.next" >"$log" 2>&1 &
pid=$!
wait_for '^text:'
printf 'あとで写した文' | xclip -selection clipboard
touch "$out/clipboard.next"
wait "$pid"
rm -f "$out/clipboard.next"
[ "$(grep '^text:' "$log" | sed -n 1p)" = "text:請求書の控え" ] || { echo "first read:"; cat "$log"; exit 1; }
[ "$(grep '^text:' "$log" | sed -n 2p)" = "text:あとで写した文" ] || { echo "second read:"; cat "$log"; exit 1; }
echo "menus: screenshot $out/sample_menus.png, Ctrl+N sent once, clipboard read"
