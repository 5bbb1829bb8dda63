#!/bin/sh
# Runs under xvfb-run: the window geometry tests (*Geometry*) of a desktop test program on
# a real X server with a window manager, which frames, places and maximises the windows.
set -eu
program=$1
out=$2
name=$(basename "$program")
log=$out/${name}_geometry_xvfb.log

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

start_window_manager
TALLION_TEST_QPA_PLATFORM=xcb "$program" --gtest_filter='*Geometry*' >"$log" 2>&1 || {
  cat "$log"
  exit 1
}
trap - EXIT
kill ${wm:-} 2>/dev/null || true
echo "$name: window geometry on an X server passed"
