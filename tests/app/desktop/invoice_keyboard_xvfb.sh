#!/bin/sh
# Runs under xvfb-run: the program itself on a business with one customer and one item.
# Ctrl+N opens a new invoice; "Acme" is typed into the customer field, which has the
# focus; Shift+Tab reaches the grid's add button (the address fields keep Tab for
# themselves), and Space opens the line dialog: quantity, Tab, the item's code (which
# fills description and price), Return. Shift+Tab reaches the record button, and Space
# records the invoice. The invoice file is
# then read back from the business folder: customer, line and total with its tax.
set -eu
program=$1
fixture=$2
out=$3
log=$out/invoice_keyboard.log
# The program runs on the X server, whatever the tests around use.
unset QT_QPA_PLATFORM

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

use_private_home "$out/invoice_keyboard_home"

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
# A field of a record file: its encoded text ("&" between fields, "=" after the name).
field() { # file name
  tr '&' '\n' <"$1" | sed -n "s/^$2=//p" | head -1
}

main_title="Tallion 請求書作成ソフト"
wait_window "$main_title"
activate_window "$main_title"
sleep 0.5

xdotool key ctrl+n
wait_window "新規請求書"
# The customer field takes the focus once the customer list is filled.
sleep 1
xdotool type --delay 60 "Acme"
# Back through invoice number, salesperson, days, terms, the date's three parts,
# create-from, the three tab bars, record, cancel, options and the comment: the add button.
for _ in $(seq 17); do xdotool key shift+Tab; done
xdotool key space
wait_window "品目を追加"
sleep 0.5
# The dialog opens with the quantity focused.
xdotool type --delay 60 "2"
xdotool key Tab
xdotool type --delay 60 "W1"
sleep 0.5
import -window root "$out/invoice_keyboard_line.png"
xdotool key Return
wait_gone "品目を追加"
sleep 0.5
import -window root "$out/invoice_keyboard_editor.png"

# Back from the add button through the grid (one stop), the customer area, the invoice area
# and the tab bars, help and cancel: the record button, pressed with Space.
for _ in $(seq 20); do xdotool key shift+Tab; done
xdotool key space
wait_gone "新規請求書"
sleep 0.5

invoices=$(find "$HOME" -type d -name Invoices | head -1)
[ -n "$invoices" ] || fail "no invoices folder"
file=$invoices/2001.dat
[ -f "$file" ] || fail "no invoice 2001: $(ls "$invoices")"
customer=$(field "$file" Customer)
code=$(field "$file" Item1Code)
qty=$(field "$file" Item1Qty)
count=$(field "$file" ItemCount)
total=$(field "$file" Total)
echo "invoice 2001: Customer=$customer ItemCount=$count Item1Code=$code Item1Qty=$qty Total=$total"
[ "$customer" = "Acme" ] || fail "customer: $customer"
[ "$count" = "1" ] || fail "lines: $count"
[ "$code" = "W1" ] || fail "code: $code"
awk -v q="$qty" 'BEGIN { exit !(q + 0 == 2) }' || fail "quantity: $qty"
[ "$total" = "3300" ] || fail "total: $total"
[ -f "$(dirname "$invoices")/Customers/Acme.dat" ] || fail "no customer Acme"
if [ -n "$(find "$(dirname "$invoices")" -path '*InvoicesDrafts/*.dat')" ]; then
  fail "a draft was left"
fi
echo "screenshots: $out/invoice_keyboard_line.png $out/invoice_keyboard_editor.png"
