#!/bin/sh
# Runs under xvfb-run: the program itself over the end-to-end business, then a second
# launch hands over an XML invoice with "--createinvoice" and "--deleteimportfile". The
# first program records it and opens it in its editor (a screenshot for review); the
# second launch ends on its own, and the handed-over file is deleted once the editor closes.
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
start_window_manager
start_program
wait_window "Tallion 請求書作成ソフト"

xml=$out/handover_home/handed-over.xml
cat >"$xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<invoice><customer>田中工業</customer><items><item><itemcode>K-1</itemcode>
<itemdescription>見積作業</itemdescription><itemqty>3</itemqty>
<itemunitvalue>2500</itemunitvalue></item></items></invoice>
XML

"$program" --createinvoice "$xml" --deleteimportfile >"$out/handover_second.log" 2>&1 &
second=$!
i=0
while kill -0 "$second" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 100 ] || fail "the second launch did not end"
  sleep 0.1
done
wait "$second" || fail "the second launch failed: $(cat "$out/handover_second.log")"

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
  i=$((i + 1)); [ $i -lt 50 ] || fail "the handed-over file was not deleted"
  sleep 0.1
done
activate_window "Tallion 請求書作成ソフト"
xdotool key ctrl+q
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 100 ] || fail "Ctrl+Q did not end the process within 10 s"
  sleep 0.1
done
echo "hand-over: recorded as $(basename "$recorded"), opened, file deleted;" \
  "screenshot $out/handover_editor.png"
