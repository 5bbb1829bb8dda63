#!/bin/sh
# Runs under xvfb-run: the program itself over the end-to-end business, its main window at
# its first-start size grabbed for review. Maximised (by a key the test gives the window
# manager), minimised, then brought back by a plain second launch, its window fills the
# screen again. Then a second launch hands over an XML invoice with "--createinvoice" and
# "--deleteimportfile". The first program records it and opens it in its editor (a
# screenshot for review); the second launch ends on its own, and the handed-over file is
# deleted once the editor closes.
set -eu
program=$1
fixture=$2
out=$3
log=$out/handover.log
# The program runs on the X server, whatever the tests around use.
unset QT_QPA_PLATFORM

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

use_private_home "$out/handover_home"
use_japanese_locale
"$fixture"
# The window manager's own settings with one key more: Super+Up maximises the active window.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed 's|<keyboard>|<keyboard><keybind key="W-Up"><action name="Maximize"/></keybind>|' \
  /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
start_window_manager
start_program
main_title="Tallion 請求書作成ソフト"
wait_window "$main_title"

# Launches the program a second time with the arguments, its output in the log: it hands
# over to the first and must end by itself, successfully. A sanitizer build's start and
# end take seconds on two busy cores, so the waits below are for a minute.
second_launch() { # log [argument...]
  launch_log=$1
  shift
  "$program" "$@" >"$launch_log" 2>&1 &
  second=$!
  i=0
  while kill -0 "$second" 2>/dev/null; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "the second launch did not end"
    sleep 0.1
  done
  wait "$second" || fail "the second launch failed: $(cat "$launch_log")"
}
# The width and height of the window with the id, frame left out.
size_of() { # window
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${WIDTH}x$HEIGHT"
}
# Waits up to a minute until the window fills the screen's width and most of its height
# (the window manager keeps its title bar).
wait_filling() { # window what
  i=0
  until eval "$(xdotool getwindowgeometry --shell "$1")" &&
      [ "$WIDTH" -ge 1270 ] && [ "$HEIGHT" -ge 700 ]; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "$2: the main window is $(size_of "$1")"
    sleep 0.1
  done
}
activate_window "$main_title"
main_window=$window
sleep 0.5
import -window root "$out/handover_first_start.png"
xdotool key super+Up
wait_filling "$main_window" "maximised"
xdotool windowminimize --sync "$main_window"
! visible "$main_title" || fail "the main window was not minimised"
second_launch "$out/handover_plain.log"
wait_window "$main_title"
wait_filling "$main_window" "back from the dock"
sleep 0.5
import -window root "$out/handover_maximised.png"

xml=$out/handover_home/handed-over.xml
cat >"$xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<invoice><customer>田中工業</customer><items><item><itemcode>K-1</itemcode>
<itemdescription>見積作業</itemdescription><itemqty>3</itemqty>
<itemunitvalue>2500</itemunitvalue></item></items></invoice>
XML

second_launch "$out/handover_second.log" --createinvoice "$xml" --deleteimportfile

wait_window "請求書を編集"
sleep 0.5
import -window root "$out/handover_editor.png"

# The recorded invoice holds the handed-over line and customer (fields are stored
# percent-encoded); the file is gone.
invoices=$HOME/.local/share/Tallion/Shared/Invoices
recorded=$(grep -l "Item1Code=K-1&" "$invoices"/* 2>/dev/null || true)
[ -n "$recorded" ] || fail "no recorded invoice holds the handed-over line"
grep -q "Customer=%E7%94%B0%E4%B8%AD%E5%B7%A5%E6%A5%AD&" "$recorded" ||
  fail "the recorded invoice names another customer"
grep -q "Item1UnitValue=2500&" "$recorded" || fail "the line's price was not kept"

# The editor may first ask about the business's tax rates: its first answer keeps them.
if visible "税率が変更されました"; then
  xdotool key Return
  sleep 0.3
fi
activate_window "請求書を編集"
xdotool key Escape
# The file goes once the editor, which the import runs before going on, is closed.
i=0
while [ -e "$xml" ]; do
  i=$((i + 1)); [ $i -lt 600 ] || fail "the handed-over file was not deleted"
  sleep 0.1
done
activate_window "Tallion 請求書作成ソフト"
xdotool key ctrl+q
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 600 ] || fail "Ctrl+Q did not end the process within a minute"
  sleep 0.1
done
echo "hand-over: recorded as $(basename "$recorded"), opened, file deleted;" \
  "screenshot $out/handover_editor.png"
