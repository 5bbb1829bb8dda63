# Sourced by the scripts that drive a sample program under xvfb-run, called as
# "script program output-folder"; each script then names its log.
set -eu
program=$1
out=$2

wait_for() { # pattern
  i=0
  while ! grep -q "$1" "$log"; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "timed out waiting for: $1"; cat "$log"; exit 1; }
    sleep 0.1
  done
}

# Starts the program with the given arguments and waits for its "ready <window>" line:
# sets pid and win. The log is emptied first, so the wait cannot see a last run's lines.
start_ready() { # arguments...
  : >"$log"
  "$program" "$@" >"$log" 2>&1 &
  pid=$!
  wait_for '^ready'
  win=$(sed -n 's/^ready //p' "$log")
}
