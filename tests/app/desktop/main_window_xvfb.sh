#!/bin/sh
# Runs under xvfb-run: the test host's main window, started through the real process
# entry, in two screenshots for review, its bars and then its Help menu open; then, when
# dunst is installed, desktop notifications on a private session bus: the second
# replaces the first, a click reports type 1 and a dismissal type 2.
set -eu
program=$1
out=$2
log=$out/main_window.log
home=$out/main_window_home
rm -rf "$home"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache"

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

export TALLION_TEST_HOST_SHOW=menu
start_window_manager
start_program
wait_for '^bars'
import -window root "$out/main_window_bars.png"
wait_for '^ready'
sleep 0.3
import -window root "$out/main_window.png"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "main window: screenshots $out/main_window_bars.png and $out/main_window.png"

if ! command -v dunst >/dev/null || ! command -v dbus-run-session >/dev/null; then
  echo "main window: no dunst, notifications not tried"
  exit 0
fi
unset TALLION_TEST_HOST_SHOW
exec dbus-run-session -- sh "$(dirname "$0")/main_window_notify.sh" "$program" "$out"
