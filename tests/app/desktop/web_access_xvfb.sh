#!/bin/sh
# Runs under xvfb-run: the program in a fresh home on a business that the fixture writes.
# The web access button asks to switch web access on ("オンにする") and to create an
# account ("作成"), which opens the web access page with network access ticked; an account
# is added through its dialog; headless Chromium logs on with it; unticking network
# access closes the port; ticked again, the service listens until the program quits.
set -eu
program=$1
fixture=$2
logon=$3
out=$4
log=$out/web_access.log
unset QT_QPA_PLATFORM

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

# A short home: the service's pipe is a socket whose path must fit a socket address, and
# the build folder of a clone may be deep.
home=$(mktemp -d /tmp/tallion-web-access.XXXXXX)
use_private_home "$home"
use_japanese_locale
"$fixture"
# Below the ephemeral ports (32768 and up), where no test's connection takes it before the
# service binds it, and free on every interface, as network access listens there.
port=$(python3 -c '
import random, socket
for _ in range(1000):
    port = random.randint(20000, 32767)
    with socket.socket() as s:
        try:
            s.bind(("0.0.0.0", port))
        except OSError:
            continue
    print(port)
    break')
printf 'WebServer/Port=%s\nService/Delay=0\n' "$port" >>"$XDG_CONFIG_HOME/Tallion/jp.tev.tallion.settings"
start_window_manager
start_program
# A run that fails leaves no service behind.
trap 'kill ${wm:-} $pid 2>/dev/null || true; service_runs && kill "$(service_pid)" || true; rm -rf "$home"' EXIT

listening() { # address
  ss -ltnH | grep -q " $1:$port "
}
wait_until() { # description command...
  what=$1; shift
  i=0
  until "$@"; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "timed out: $what"
    sleep 0.1
  done
}
not() { ! "$@"; }
program_ended() {
  ! kill -0 "$pid" 2>/dev/null
}
# The service of this home: the process whose id its lock holds.
service_pid() {
  cat "$XDG_DATA_HOME/Tallion/Shared/.spipe.raridura.lock" 2>/dev/null || true
}
service_runs() {
  service=$(service_pid)
  [ -n "$service" ] && kill -0 "$service" 2>/dev/null
}
answer() { # caption
  wait_window "$1"
  activate_window "$1"
  xdotool key Return
}

wait_window "Tallion 請求書作成ソフト"
main=$(xdotool search --onlyvisible --name "Tallion 請求書作成ソフト" | head -1)
# The tool bar's "Webアクセス", clicked again while a busy machine has not shown the question
# (a window just shown may not take the first click).
tries=0
until visible "Webアクセス"; do
  tries=$((tries + 1)); [ $tries -le 5 ] || fail "no window: Webアクセス"
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool mousemove --window "$main" 302 60 click 1
  i=0
  while [ $i -lt 120 ] && ! visible "Webアクセス"; do
    i=$((i + 1))
    sleep 0.1
  done
done
answer "Webアクセス"
wait_until "the service on every interface" listening 0.0.0.0
answer "Webアクセス"
wait_window "Tallionの環境設定"
activate_window "Tallionの環境設定"
sheet=$window
sleep 0.5
import -window root "$out/web_access_page.png"

# "追加...": the account dialog, filled by keyboard.
xdotool mousemove --window "$sheet" 382 629 click 1
wait_window "ユーザーアカウント"
activate_window "ユーザーアカウント"
xdotool type --delay 10 "Hanako"
xdotool key Tab
xdotool type --delay 10 "Hanako@Example.JP"
xdotool key Tab
xdotool type --delay 10 "himitsu7"
xdotool key Tab
xdotool type --delay 10 "himitsu7"
import -window root "$out/web_access_account.png"
xdotool key Return
wait_until "the account" test -f "$XDG_DATA_HOME/Tallion/Shared/Accounts/hanako%40example.jp.dat"
grep -q 'Password=%24argon2id%24' "$XDG_DATA_HOME/Tallion/Shared/Accounts/hanako%40example.jp.dat" ||
  fail "the password is not stored as its hash"
sleep 0.5
import -window root "$out/web_access_page_account.png"

landed=$("$logon" "http://127.0.0.1:$port/" hanako@example.jp himitsu7 "$out/web_access_chromium.png")
[ "$landed" = /main ] || fail "Chromium did not log on: $landed"
echo "Chromium logged on at http://127.0.0.1:$port/"

# Network access off: the port closes (web access goes off with it).
xdotool windowactivate --sync "$sheet"
xdotool mousemove --window "$sheet" 296 63 click 1
wait_until "the port closed" not listening 0.0.0.0
echo "unticked: port $port closed"
# On again, saved; quitting the program ends the service.
xdotool mousemove --window "$sheet" 296 63 click 1
wait_until "the service on every interface again" listening 0.0.0.0
# "保存", at the sheet's bottom right.
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$sheet")"
xdotool mousemove --window "$sheet" $((WIDTH - 58)) $((HEIGHT - 21)) click 1
wait_until "the sheet closed" not visible "Tallionの環境設定"
sleep 0.3
activate_window "Tallion 請求書作成ソフト"
xdotool key ctrl+q
wait_window "終了する"
activate_window "終了する"
# "プログラムを終了", the third button.
xdotool key Tab Tab space
wait_until "the program's end" program_ended
wait_until "the service's end" not service_runs
not listening 0.0.0.0 || fail "the port is still open"
echo "quit: the program and the service ended"
