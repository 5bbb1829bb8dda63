# The start shared by the Xvfb scripts, sourced once program, out and log are set.

# Waits up to ten seconds for a line of the program's log that matches the pattern.
wait_for() { # pattern
  i=0
  while ! grep -q "$1" "$log"; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "timed out waiting for: $1"; cat "$log"; exit 1; }
    sleep 0.1
  done
}

# Japanese formats when the system has the locale.
use_japanese_locale() {
  if locale -a 2>/dev/null | grep -qi '^ja_JP.utf-\?8$'; then
    export LC_ALL=ja_JP.UTF-8
  fi
}

# Openbox as the window manager, stopped when the script ends.
start_window_manager() {
  openbox >/dev/null 2>&1 &
  wm=$!
  trap 'kill $wm 2>/dev/null || true' EXIT
  sleep 0.5
}

# The program with its output in the log (emptied first), stopped when the script ends.
start_program() {
  : >"$log"
  "$program" >"$log" 2>&1 &
  pid=$!
  trap 'kill ${wm:-} $pid 2>/dev/null || true' EXIT
}
