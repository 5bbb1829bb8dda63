#!/bin/sh
# Runs under xvfb-run: the named tests of a desktop test program on a real X server with a
# window manager, where the keyboard focus and a window's size are as a user meets them;
# windows the tests grab go to <out>/<program>_keyboard for review.
set -eu
program=$1
out=$2
filter=$3
name=$(basename "$program")
shots=$out/${name}_keyboard
log=$out/${name}_keyboard_xvfb.log

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

start_window_manager
mkdir -p "$shots"
TALLION_TEST_QPA_PLATFORM=xcb TALLION_SCREENSHOT_DIR="$shots" \
  "$program" --gtest_filter="$filter" >"$log" 2>&1 || { cat "$log"; exit 1; }
trap - EXIT
kill ${wm:-} 2>/dev/null || true
grep -q "PASSED" "$log" || { echo "no test ran"; cat "$log"; exit 1; }
echo "$name: $filter passed"
