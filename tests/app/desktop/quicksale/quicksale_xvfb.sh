#!/bin/sh
# Runs under xvfb-run: the screenshot test of the quick sale and its cash dialog on a real
# X server with a window manager, each window grabbed into the output folder for review.
set -eu
program=$1
out=$2
log=$out/quicksale_xvfb.log

. "$(dirname "$0")/../../../llib/qt/xvfb_session.sh"

start_window_manager
mkdir -p "$out/screens"
TALLION_TEST_QPA_PLATFORM=xcb TALLION_SCREENSHOT_DIR="$out/screens" \
  "$program" --gtest_filter='*Screens*' >"$log" 2>&1 || { cat "$log"; exit 1; }
trap - EXIT
kill ${wm:-} 2>/dev/null || true
ls "$out/screens"/*.png >/dev/null 2>&1 || { echo "no screenshots"; cat "$log"; exit 1; }
echo "quicksale: screenshots in $out/screens"
