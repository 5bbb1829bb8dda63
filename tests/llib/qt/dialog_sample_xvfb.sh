#!/bin/sh
# Runs under xvfb-run: screenshots of a generated dialog with Japanese labels at a wide
# and at a narrow width, for review; the dialog then closes itself with OK.
set -eu
program=$1
out=$2
log=$out/dialog_sample.log

. "$(dirname "$0")/xvfb_session.sh"

start_window_manager
start_program
wait_for '^ready wide'
sleep 0.3
import -window root "$out/dialog_sample_wide.png"
wait_for '^ready narrow'
sleep 0.3
import -window root "$out/dialog_sample_narrow.png"
wait_for '^closed ok$'
wait "$pid" 2>/dev/null || true
trap - EXIT
kill ${wm:-} 2>/dev/null || true
echo "dialog sample: screenshots $out/dialog_sample_wide.png and $out/dialog_sample_narrow.png"
