#!/usr/bin/env bash
# The PDF download of a one-page invoice ("generatepdf") under wrk with 1 and with 8
# connections on loopback, beside the same invoice drawn in-process (the floor); the
# path around the drawing (session, access check, temporary file, reading back, sending)
# is the difference of the medians.
#
#   bench/web_downloads.sh [build folder (build/optimised)] [duration (10s)]
set -euo pipefail

build=${1:-build/optimised}
duration=${2:-10s}
program=$build/bench/bench_web_downloads
[ -x "$program" ] || { echo "web_downloads: $program is missing (build bench_web_downloads)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "web_downloads: wrk is missing (scripts/bootstrap)" >&2; exit 1; }

work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

taskset -c 2-7 "$program" floor 1000

home=$work/home
mkdir -p "$home"
mkfifo "$work/in"
HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
  taskset -c 2-7 "$program" server < "$work/in" > "$work/out" &
exec 3> "$work/in"
port=
for _ in $(seq 600); do
  port=$(sed -n 's/^port //p' "$work/out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "web_downloads: the server did not start" >&2; exit 1; }
cookie=$(sed -n 's/^cookie //p' "$work/out")
for connections in 1 8; do
  threads=$((connections < 2 ? 1 : 2))
  taskset -c 0,1 wrk -t$threads -c$connections -d"$duration" --latency -H "Cookie: $cookie" \
    -H "Connection: close" "http://127.0.0.1:$port/generatepdf?type=1&key=INV10001" \
    > "$work/wrk$connections.txt" 2>&1 || true
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$work/wrk$connections.txt")
  p50=$(awk '$1 == "50%" {print $2}' "$work/wrk$connections.txt")
  p99=$(awk '$1 == "99%" {print $2}' "$work/wrk$connections.txt")
  errors=$(awk '/Non-2xx|Socket errors/ {printf "%s; ", $0}' "$work/wrk$connections.txt")
  printf 'generatepdf, %d connection(s): %-8s req/s  p50 %-9s p99 %-9s %s\n' "$connections" \
    "$rps" "$p50" "$p99" "$errors"
done
# The temporary folder is empty again.
left=$(find "$home/cache" -mindepth 2 2>/dev/null | wc -l)
echo "temporary entries left: $left"
