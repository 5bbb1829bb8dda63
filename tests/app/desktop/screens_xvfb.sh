#!/bin/sh
# Runs under xvfb-run: the screenshot tests (*Screens*) of a desktop test program on a real
# X server with a window manager, each window grabbed into <out>/<program>_screens for
# review. With a gtest filter as third argument it runs those tests instead (keyboard focus
# and window sizes as a user meets them), grabbing what they grab into the same folder.
set -eu
program=$1
out=$2
filter=${3:-}
name=$(basename "$program")
shots=$out/${name}_screens
log=$out/${name}_xvfb${filter:+_filtered}.log

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

start_window_manager
mkdir -p "$shots"
TALLION_TEST_QPA_PLATFORM=xcb TALLION_SCREENSHOT_DIR="$shots" \
  "$program" --gtest_filter="${filter:-*Screens*}" >"$log" 2>&1 || { cat "$log"; exit 1; }
trap - EXIT
kill ${wm:-} 2>/dev/null || true
if [ -n "$filter" ]; then
  grep -q "PASSED" "$log" || { echo "no test ran"; cat "$log"; exit 1; }
  echo "$name: $filter passed"
  exit 0
fi
ls "$shots"/*.png >/dev/null 2>&1 || { echo "no screenshots"; cat "$log"; exit 1; }
echo "$name: screenshots in $shots"
