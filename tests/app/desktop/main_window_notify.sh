#!/bin/sh
# On a private session bus with dunst: two notifications leave one on screen; a click
# through dunstctl reports type 1, then a dismissal of a new one reports type 2.
set -eu
program=$1
out=$2
log=$out/main_window_notify.log

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

dunst >/dev/null 2>&1 &
dunst_pid=$!
i=0
until dunstctl is-paused >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -lt 600 ] || { echo "dunst did not start"; exit 1; }
  sleep 0.1
done

: >"$log"
TALLION_TEST_HOST_SHOW=notify "$program" >"$log" 2>&1 &
pid=$!
trap 'kill $pid $dunst_pid 2>/dev/null || true' EXIT
wait_for '^notified [1-9]'
sleep 0.5
shown=$(dunstctl count displayed)
[ "$shown" = 1 ] || { echo "expected one notification on screen, saw $shown"; exit 1; }
dunstctl action 0
wait_for '^clicked$'
grep -q '^dismissed$' "$log" && { echo "a click also reported a dismissal"; exit 1; }
wait_for '^notified again [1-9]'
sleep 0.5
dunstctl close
wait_for '^dismissed$'
echo "main window notifications: one on screen, a click arrived as type 1, a dismissal as type 2"
