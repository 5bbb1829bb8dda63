#!/bin/sh
# Runs under xvfb-run: the program crashes (SIGSEGV) while its window shows. It ends by that
# signal with its report in the crash-report folder, and the crash handler it started, which
# holds none of the program's output, asks the report question, grabbed for review; "いいえ"
# (Escape) ends the handler, which opened nothing and kept the report.
set -eu
program=$1
out=$2
log=$out/crash_handler.log
# The program runs on the X server, whatever the tests around use; the sanitizers leave
# the crash to the program's own handler.
unset QT_QPA_PLATFORM
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:detect_leaks=0"

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

use_private_home "$out/crash_home"
# The browser's stand-in notes whatever would open.
mkdir -p "$HOME/bin"
printf '#!/bin/sh\necho "$@" >> "%s/opened.log"\n' "$HOME" >"$HOME/bin/xdg-open"
chmod +x "$HOME/bin/xdg-open"
export PATH="$HOME/bin:$PATH"
use_japanese_locale
start_window_manager
start_program
wait_window "Tallion 請求書作成ソフト"

kill -SEGV "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 139 ] || fail "the program ended with $status, not by SIGSEGV"
report=$(ls "$XDG_CACHE_HOME"/Tallion/CrashReports/Tallion_*.crash)
grep -q "^Signal:          11 (SIGSEGV)" "$report" || fail "no SIGSEGV in $report"

wait_window "異常終了が検出されました"
question=$(xdotool search --onlyvisible --name "異常終了が検出されました" | head -1)
handler=$(xdotool getwindowpid "$question")
# The handler outlives the program and keeps none of its output open.
for stream in 0 1 2; do
  held=$(readlink "/proc/$handler/fd/$stream" || true)
  [ "$held" = /dev/null ] || fail "the handler holds the program's stream $stream: $held"
done
xdotool windowactivate --sync "$question"
sleep 0.3
import -window root "$out/crash_handler_question.png"
xdotool key Escape
i=0
while kill -0 "$handler" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 600 ] || { kill "$handler"; fail "the handler did not end"; }
  sleep 0.1
done
[ ! -e "$HOME/opened.log" ] || fail "opened: $(cat "$HOME/opened.log")"
[ -f "$report" ] || fail "the report went"
echo "crash handler: asked, sent nothing, kept the report"
