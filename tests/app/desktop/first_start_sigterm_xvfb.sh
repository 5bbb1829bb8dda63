#!/bin/sh
# Runs under xvfb-run: SIGTERM (as a session's log-out sends) at each step of the first
# start, each on an empty home: the wizard's first page, its second page after a name, and
# the main window after the wizard. The program ends by itself with status 0, writes no
# crash report and leaves the business whole: a name in its company record (the one typed,
# or the name a cancelled wizard gives) and no temporary file.
set -eu
program=$1
out=$2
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
  kill -TERM "$pid"
  status=0
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "$step: SIGTERM did not end the program within a minute"
    sleep 0.1
  done
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$step: the program ended with $status"
  ! ls "$XDG_CACHE_HOME"/Tallion/CrashReports/Tallion_* >/dev/null 2>&1 ||
    fail "$step: a crash report was written"
  company="$XDG_DATA_HOME/Tallion/Shared/Misc/Company.dat"
  grep -q '\(^\|&\)Name=[^&]' "$company" || fail "$step: the business has no name"
  leftover=$(find "$XDG_DATA_HOME/Tallion" -name '*.tmp*' | head -1)
  [ -z "$leftover" ] || fail "$step: a temporary file was left: $leftover"
done
echo "first start: SIGTERM on the wizard's pages and the main window ends the program cleanly"
