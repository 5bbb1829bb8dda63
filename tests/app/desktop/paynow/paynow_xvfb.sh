#!/bin/sh
# Runs under xvfb-run: the screenshot tests of the pay-now and invoice-log dialogs on a
# real X server with a window manager, each window grabbed into the output folder.
set -eu
program=$1
out=$2
log=$out/paynow_xvfb.log

. "$(dirname "$0")/../../../llib/qt/xvfb_session.sh"

start_window_manager
mkdir -p "$out/paynow_screens"
TALLION_TEST_QPA_PLATFORM=xcb TALLION_SCREENSHOT_DIR="$out/paynow_screens" \
  "$program" --gtest_filter='*Screens*' >"$log" 2>&1 || { cat "$log"; exit 1; }
trap - EXIT
kill ${wm:-} 2>/dev/null || true
ls "$out/paynow_screens"/*.png >/dev/null 2>&1 || { echo "no screenshots"; cat "$log"; exit 1; }
echo "paynow: screenshots in $out/paynow_screens"
