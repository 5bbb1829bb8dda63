#!/bin/sh
# Runs under xvfb-run: the window geometry tests (*Geometry*) of a desktop test program on
# a real X server with a window manager, which frames, places and maximises the windows,
# with title bars taller than most.
set -eu
program=$1
out=$2
name=$(basename "$program")
log=$out/${name}_geometry_xvfb.log

. "$(dirname "$0")/../../llib/qt/xvfb_session.sh"

# Title bars taller than the frame a window is placed with before it is framed.
mkdir -p "$out/openbox_tall/openbox"
cat >"$out/openbox_tall/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <font place="ActiveWindow"><size>22</size></font>
    <font place="InactiveWindow"><size>22</size></font>
  </theme>
</openbox_config>
EOF
config=${XDG_CONFIG_HOME:-}
export XDG_CONFIG_HOME="$out/openbox_tall"
start_window_manager
if [ -n "$config" ]; then export XDG_CONFIG_HOME="$config"; else unset XDG_CONFIG_HOME; fi
TALLION_TEST_QPA_PLATFORM=xcb "$program" --gtest_filter='*Geometry*' >"$log" 2>&1 || {
  cat "$log"
  exit 1
}
trap - EXIT
kill ${wm:-} 2>/dev/null || true
echo "$name: window geometry on an X server passed"
