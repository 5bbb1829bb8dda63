#!/bin/sh
# Runs under xvfb-run with openbox as the window manager. An auto-close picker panel
# beside its parent sits above other windows; a click into the parent takes the focus
# from it and it closes with Cancel. Then the about box, with a distributor in the shared
# settings, in screenshots of its about page and its credits page for review.
set -eu
program=$1
out=$2
log=$out/modeless.log

. "$(dirname "$0")/xvfb_session.sh"

start_window_manager
start_program
wait_for '^ready'
set -- $(sed -n 's/^ready //p' "$log")
parent=$1
panel=$4
if command -v xprop >/dev/null 2>&1; then
  xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
    { echo "the panel is not above other windows:"; xprop -id "$panel" _NET_WM_STATE; exit 1; }
fi
import -window root "$out/modeless_panel.png"
xdotool mousemove "$2" "$3" click 1
wait_for '^closed'
wait "$pid"
grep -q '^closed cancel$' "$log" || { echo "the panel did not close with Cancel:"; cat "$log"; exit 1; }

# The about box reads the shared settings of a home of its own.
home=$out/about_home
rm -rf "$home"
mkdir -p "$home/data/Tallion/Shared"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache"
cat >"$home/data/Tallion/Shared/SharedSettings.xml" <<'XML'
<Distributor>
	<Name value="株式会社サンプル販売"/>
	<URL value="www.example.jp/tallion"/>
</Distributor>
XML
trigger=$out/about.next
rm -f "$trigger"
: >"$log"
"$program" --about "$trigger" >"$log" 2>&1 &
pid=$!
wait_for '^ready about'
import -window root "$out/about_box.png"
touch "$trigger"
wait_for '^credits shown'
import -window root "$out/about_box_credits.png"
wait "$pid"
rm -f "$trigger"
echo "modeless: the panel closed with Cancel on focus loss; screenshots $out/modeless_panel.png," \
  "$out/about_box.png and $out/about_box_credits.png"
