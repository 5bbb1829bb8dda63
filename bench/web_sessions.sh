#!/usr/bin/env bash
# Load test of a page that needs a session, with 10 and with 10,000 files in
# "SessionData": wrk with 64 connections on loopback; p99 must not grow with the files.
# Also the median of one Argon2id verification, and of a log-on per account state.
#
#   bench/web_sessions.sh [build folder (build/optimised)] [duration (10s)]
set -euo pipefail

build=${1:-build/optimised}
duration=${2:-10s}
program=$build/bench/bench_web_sessions
[ -x "$program" ] || { echo "web_sessions: $program is missing (build bench_web_sessions)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "web_sessions: wrk is missing (scripts/bootstrap)" >&2; exit 1; }

work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

"$program" argon2
mkdir -p "$work/logon"
HOME=$work/logon XDG_DATA_HOME=$work/logon/data XDG_CONFIG_HOME=$work/logon/config \
  XDG_CACHE_HOME=$work/logon/cache "$program" logon

for files in 10 10000; do
  home=$work/home$files
  mkdir -p "$home"
  mkfifo "$work/in$files"
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    taskset -c 2-7 "$program" server "$files" < "$work/in$files" > "$work/out$files" &
  exec 3> "$work/in$files"
  port=
  for _ in $(seq 600); do
    port=$(sed -n 's/^port //p' "$work/out$files")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "web_sessions: the server did not start" >&2; exit 1; }
  cookie=$(sed -n 's/^cookie //p' "$work/out$files")
  taskset -c 0,1 wrk -t2 -c64 -d"$duration" --latency -H "Cookie: $cookie" -H "Connection: close" \
    "http://127.0.0.1:$port/sessionpage" > "$work/wrk$files.txt" 2>&1 || true
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$work/wrk$files.txt")
  p50=$(awk '$1 == "50%" {print $2}' "$work/wrk$files.txt")
  p99=$(awk '$1 == "99%" {print $2}' "$work/wrk$files.txt")
  errors=$(awk '/Non-2xx|Socket errors/ {printf "%s; ", $0}' "$work/wrk$files.txt")
  printf '%5d session files: %-10s req/s  p50 %-9s p99 %-9s %s\n' "$files" "$rps" "$p50" "$p99" "$errors"
  exec 3>&-
  wait
  rm -f "$work/in$files"
done
