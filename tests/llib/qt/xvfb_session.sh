# The start shared by the Xvfb scripts, sourced once program, out and log are set.

# No session bus unless the script made one of its own (dbus-run-session): a fresh X
# server has none, and D-Bus would look for one through it (autolaunch), which can block a
# Qt program's first window for good (its accessibility bridge waits on the bus). An
# address that cannot connect lets Qt go on without one.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/dev/null/no-session-bus}"

# A fresh home with its own settings and runtime folders, so no run sees another's.
use_private_home() { # folder
  rm -rf "$1"
  mkdir -p "$1"
  export HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_DATA_HOME="$1/.local/share" \
    XDG_CACHE_HOME="$1/.cache" XDG_RUNTIME_DIR="$1/run"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# Whether a window with the name is shown.
visible() { # name
  xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

# Ends the script with the message, a screenshot of the screen and the program's log.
fail() { # message
  echo "$1"
  import -window root "$out/failed.png" 2>/dev/null || true
  cat "$log"
  exit 1
}

# Waits up to ninety seconds for a visible window with the name: a sanitizer build's first
# window takes long on two busy cores.
wait_window() { # name
  i=0
  until visible "$1"; do
    i=$((i + 1)); [ $i -lt 900 ] || fail "no window: $1"
    sleep 0.1
  done
}

# Brings the visible window with the name forward, trying again for up to a minute: the
# window found by name can be gone before it is activated. Leaves its id in $window.
activate_window() { # name
  i=0
  until window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) &&
      [ -n "$window" ] && xdotool windowactivate --sync "$window" 2>/dev/null; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "could not activate: $1"
    sleep 0.1
  done
}

# Waits up to a minute for a line of the program's log that matches the pattern (a
# sanitizer build starting beside a full test run on two busy cores takes its time).
wait_for() { # pattern
  i=0
  while ! grep -q "$1" "$log"; do
    i=$((i + 1)); [ $i -lt 600 ] || { echo "timed out waiting for: $1"; cat "$log"; exit 1; }
    sleep 0.1
  done
}

# Japanese formats when the system has the locale.
use_japanese_locale() {
  if locale -a 2>/dev/null | grep -qi '^ja_JP.utf-\?8$'; then
    export LC_ALL=ja_JP.UTF-8
  fi
}

# Openbox as the window manager, stopped when the script ends. Waits (up to a minute)
# until it answers for the screen: on two busy cores it can take longer than a fixed pause,
# and activating a window before then fails. One that ended before it answered is started
# again; what it said is shown on a failure.
start_window_manager() {
  openbox >"$log.openbox" 2>&1 &
  wm=$!
  trap 'kill $wm 2>/dev/null || true' EXIT
  i=0
  until xdotool get_num_desktops >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -lt 600 ] || { echo "the window manager did not start"; cat "$log.openbox"; exit 1; }
    if ! kill -0 "$wm" 2>/dev/null; then
      openbox >>"$log.openbox" 2>&1 &
      wm=$!
    fi
    sleep 0.1
  done
}

# The program with its output in the log (emptied first), stopped when the script ends.
start_program() {
  : >"$log"
  "$program" >"$log" 2>&1 &
  pid=$!
  trap 'kill ${wm:-} $pid 2>/dev/null || true' EXIT
}
