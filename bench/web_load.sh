#!/usr/bin/env bash
# Load test of the web server with wrk: a 10 KB static file (kept alive) and a trivial
# script (connection closed), each beside a bare accept-read-write floor answering the
# same bytes, in the same run. Reports requests per second, p50 and p99, and the server's
# threads, descriptors and RSS before and after each run.
#
#   bench/web_load.sh [build folder (build/optimised)] [duration (20s)]
#
# The servers run on CPUs 2-7 and wrk on CPUs 0 and 1, so that they do not compete.
set -euo pipefail

build=${1:-build/optimised}
duration=${2:-20s}
program=$build/bench/bench_web_server
[ -x "$program" ] || { echo "web_load: $program is missing (build bench_web_server)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "web_load: wrk is missing (scripts/bootstrap)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
floor_pid=
cleanup() {
  exec 3>&- 4>&- 2>/dev/null || true
  for pid in $server_pid $floor_pid; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config \
       XDG_CACHE_HOME=$work/home/cache
mkdir -p "$HOME" "$work/web"
python3 -c "import sys; sys.stdout.write(''.join(chr(97 + i % 26) for i in range(10240)))" \
  > "$work/web/bench.css"

# Starts "$program $*" with standard input on a pipe held open by descriptor $fd; sets
# started_pid and started_port.
start() {
  local fd=$1 name=$2; shift 2
  mkfifo "$work/$name.in"
  taskset -c 2-7 "$program" "$@" < "$work/$name.in" > "$work/$name.out" &
  started_pid=$!
  eval "exec $fd> \"$work/$name.in\""
  for _ in $(seq 100); do
    started_port=$(sed -n 's/^port //p' "$work/$name.out")
    [ -n "$started_port" ] && return 0
    sleep 0.05
  done
  echo "web_load: $name did not start" >&2
  exit 1
}

# The exact bytes of one answer (head and body).
capture() {
  python3 - "$1" "$2" <<'EOF'
import socket, sys
port, target = int(sys.argv[1]), sys.argv[2]
s = socket.create_connection(("127.0.0.1", port))
s.sendall(f"GET {target} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode())
data = b""
while b"\r\n\r\n" not in data:
    data += s.recv(65536)
head, body = data.split(b"\r\n\r\n", 1)
length = 0
for line in head.split(b"\r\n")[1:]:
    name, _, value = line.partition(b":")
    if name.strip().lower() == b"content-length":
        length = int(value)
while len(body) < length:
    body += s.recv(65536)
sys.stdout.buffer.write(head + b"\r\n\r\n" + body[:length])
EOF
}

figures() {
  local pid=$1
  local threads rss fds
  threads=$(sed -n 's/^Threads:[[:space:]]*//p' "/proc/$pid/status")
  rss=$(sed -n 's/^VmRSS:[[:space:]]*//p' "/proc/$pid/status")
  fds=$(ls "/proc/$pid/fd" | wc -l)
  echo "threads $threads, descriptors $fds, RSS $rss"
}

# wrk's requests per second, p50 and p99.
load() {
  local url=$1; shift
  taskset -c 0,1 wrk -t2 -c64 -d"$duration" --latency "$@" "$url" > "$work/wrk.txt" 2>&1 || true
  local rps p50 p99 errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$work/wrk.txt")
  p50=$(awk '$1 == "50%" {print $2}' "$work/wrk.txt")
  p99=$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")
  errors=$(awk '/Non-2xx|Socket errors/ {printf "%s; ", $0}' "$work/wrk.txt")
  printf '%-10s req/s  p50 %-9s p99 %-9s %s\n' "$rps" "$p50" "$p99" "$errors"
}

start 3 server server "$work/web"
server_pid=$started_pid
server_port=$started_port
capture "$server_port" /bench.css > "$work/static.answer"
capture "$server_port" /trivial > "$work/script.answer"
start 4 floor floor "$work/static.answer" "$work/script.answer"
floor_pid=$started_pid
floor_port=$started_port

# Connection threads end after 2 s without a connection.
sleep 3
echo "server before:           $(figures "$server_pid")"
printf 'static 10 KB, server:    '
load "http://127.0.0.1:$server_port/bench.css"
printf 'static 10 KB, floor:     '
load "http://127.0.0.1:$floor_port/bench.css"
sleep 3
echo "server after static:     $(figures "$server_pid")"
printf 'script (closed), server: '
load "http://127.0.0.1:$server_port/trivial" -H "Connection: close"
printf 'script (closed), floor:  '
load "http://127.0.0.1:$floor_port/trivial" -H "Connection: close"
sleep 3
echo "server after script:     $(figures "$server_pid")"
