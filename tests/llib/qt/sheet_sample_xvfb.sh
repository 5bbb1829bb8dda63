#!/bin/sh
# Runs under xvfb-run: screenshots of a settings-style sheet with Japanese pages, wide,
# collapsed onto a page with Back and its title, and collapsed onto the tree, for
# review; the sheet then closes itself with OK.
set -eu
program=$1
out=$2
log=$out/sheet_sample.log

. "$(dirname "$0")/xvfb_session.sh"

start_window_manager
start_program
wait_for '^ready wide'
sleep 0.3
import -window root "$out/sheet_sample_wide.png"
wait_for '^ready narrow collapsed'
sleep 0.3
import -window root "$out/sheet_sample_collapsed.png"
wait_for '^ready tree'
sleep 0.3
import -window root "$out/sheet_sample_collapsed_tree.png"
wait_for '^closed ok$'
wait "$pid" 2>/dev/null || true
trap - EXIT
kill ${wm:-} 2>/dev/null || true
echo "sheet sample: screenshots $out/sheet_sample_*.png"
