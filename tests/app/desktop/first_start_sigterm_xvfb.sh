#!/bin/sh
# Runs under xvfb-run: SIGTERM (as a session's log-out sends) at each step of the first
# start, each on an empty home: the wizard's first page, its second page after a name, and
# the main window after the wizard. The program ends by itself with status 0, writes no
# crash report and leaves the business whole: a name in its company record (the one typed,
# or the name a cancelled wizard gives) and no temporary file.
# Then SIGTERM and SIGINT on a business with a customer and an item (the fixture), while a
# new invoice with a line is open, and while its question whether to keep it as a draft is
# open: the program asks nothing, ends by itself and keeps the invoice as a draft, line and
# all.
set -eu
program=$1
fixture=$2
out=$3
log=$out/first_start_sigterm.log
unset QT_QPA_PLATFORM

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

use_japanese_locale
start_window_manager
wizard="Tallionウィザード"

# Moves the wizard on with its button at the bottom right (the later pages keep Return).
next_page() {
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove --window "$w" $((WIDTH - 55)) $((HEIGHT - 23)) click 1
  sleep 0.5
}

# Sends the signal and waits for the program to end by itself; only a hung program fails.
end_program() { # signal step
  kill -"$1" "$pid"
  status=0
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1)); [ $i -lt 1200 ] || fail "$2: SIG$1 did not end the program within two minutes"
    sleep 0.1
  done
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$2: the program ended with $status"
}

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

for step in name details main; do
  use_private_home "$out/first_start_sigterm_$step"
  start_program
  wait_window "$wizard"
  activate_window "$wizard"
  w=$window
  sleep 0.3
  case $step in
  name) ;;
  details)
    xdotool type --delay 20 "Sakura Trading"
    xdotool key Return
    sleep 0.5
    ;;
  main)
    xdotool type --delay 20 "Sakura Trading"
    xdotool key Return
    i=0
    while visible "$wizard"; do
      i=$((i + 1)); [ $i -le 4 ] || fail "the wizard did not finish"
      sleep 0.5
      next_page
    done
    wait_window "Tallion 請求書作成ソフト"
    ;;
  esac
  end_program TERM "$step"
  ! ls "$XDG_CACHE_HOME"/Tallion/CrashReports/Tallion_* >/dev/null 2>&1 ||
    fail "$step: a crash report was written"
  company="$XDG_DATA_HOME/Tallion/Shared/Misc/Company.dat"
  grep -q '\(^\|&\)Name=[^&]' "$company" || fail "$step: the business has no name"
  leftover=$(find "$XDG_DATA_HOME/Tallion" -name '*.tmp*' | head -1)
  [ -z "$leftover" ] || fail "$step: a temporary file was left: $leftover"
done
echo "first start: SIGTERM on the wizard's pages and the main window ends the program cleanly"

for signal in TERM INT; do
  for step in editor question; do
    use_private_home "$out/sigterm_${step}_$signal"
    "$fixture"
    start_program
    wait_window "Tallion 請求書作成ソフト"
    activate_window "Tallion 請求書作成ソフト"
    sleep 0.5
    # A new invoice for Acme with one line of 2 × W1, as the keyboard run of the editor
    # makes it.
    xdotool key ctrl+n
    wait_window "新規請求書"
    sleep 1
    xdotool type --delay 60 "Acme"
    for _ in $(seq 17); do xdotool key shift+Tab; done
    xdotool key space
    wait_window "品目を追加"
    sleep 0.5
    xdotool type --delay 60 "2"
    xdotool key Tab
    xdotool type --delay 60 "W1"
    sleep 0.5
    xdotool key Return
    wait_gone "品目を追加"
    sleep 0.5
    if [ $step = question ]; then
      # Cancel, one stop before the record button: the question whether to keep a draft.
      for _ in $(seq 19); do xdotool key shift+Tab; done
      xdotool key space
      wait_window "下書きとして保存"
    fi
    end_program "$signal" "$signal $step"
    data="$XDG_DATA_HOME/Tallion"
    ! ls "$XDG_CACHE_HOME"/Tallion/CrashReports/Tallion_* >/dev/null 2>&1 ||
      fail "$signal $step: a crash report was written"
    [ -z "$(find "$data" -path '*/Invoices/*.dat')" ] || fail "$signal $step: an invoice was recorded"
    drafts=$(find "$data" -path '*/InvoicesDrafts/*.dat')
    [ "$(echo "$drafts" | grep -c .)" = 1 ] || fail "$signal $step: drafts: $drafts"
    customer=$(field "$drafts" Customer)
    count=$(field "$drafts" ItemCount)
    code=$(field "$drafts" Item1Code)
    qty=$(field "$drafts" Item1Qty)
    echo "$signal $step: Customer=$customer ItemCount=$count Item1Code=$code Item1Qty=$qty"
    [ "$customer" = "Acme" ] || fail "$signal $step: customer: $customer"
    [ "$count" = "1" ] || fail "$signal $step: lines: $count"
    [ "$code" = "W1" ] || fail "$signal $step: code: $code"
    awk -v q="$qty" 'BEGIN { exit !(q + 0 == 2) }' || fail "$signal $step: quantity: $qty"
  done
done
echo "SIGTERM and SIGINT with a new invoice open keep it as a draft and end the program"
