#!/bin/sh
# Runs under xvfb-run with openbox as the window manager: the print panel over a
# document window on a print server of its own, in a screenshot for review; Escape
# then cancels it.
set -eu
program=$1
out=$2
mkdir -p "$out"
log=$out/print_panel.log

. "$(dirname "$0")/xvfb_session.sh"

# A home of its own: the print system reads the user's printer options there.
home=$out/print_panel_home
rm -rf "$home"
mkdir -p "$home"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache"
use_japanese_locale
start_window_manager
start_program
wait_for '^ready$'
import -window root "$out/print_panel.png"
xdotool key Escape
wait_for '^closed'
wait "$pid" 2>/dev/null || true
trap - EXIT
kill ${wm:-} 2>/dev/null || true
grep -q '^closed cancel$' "$log" || { echo "Escape did not cancel the panel:"; cat "$log"; exit 1; }
rm -rf "$home"
echo "print panel: Escape cancelled it; screenshot $out/print_panel.png"
