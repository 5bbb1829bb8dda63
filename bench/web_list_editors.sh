#!/usr/bin/env bash
# What an unchanged browser invoice list costs while other users have editors open, over a
# business as a real one is, made by the program's own operations (bench/BenchBusiness.h): at
# each count of editors open in other sessions, for the recorded tab, all invoices and one
# customer's, the service's CPU of one request at a time, then the page under wrk beside a
# static file of its bytes from the same server in the same run (the floor), with their ratio.
#
#   bench/web_list_editors.sh [build folder (build/optimised)] [invoices (20000)] [editors (0,5,15,45)] [duration (10s)]
#
# wrk runs on cores 0 and 1 (TALLION_WRK_CPUS), the service on cores 2 and 3
# (TALLION_WRK_SERVICE_CPUS). Exits non-zero, with the failures shown, when a request failed.
set -euo pipefail

build=${1:-build/optimised}
program=$build/tests/app/web/test_app_web
[ -x "$program" ] || { echo "web_list_editors: $program is missing (build test_app_web)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "web_list_editors: wrk is missing (scripts/bootstrap)" >&2; exit 1; }
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
TALLION_BENCH_INVOICES=${2:-20000} TALLION_BENCH_OPEN_EDITORS=${3:-0,5,15,45} TALLION_WRK_DURATION=${4:-10s} \
  "$program" --gtest_also_run_disabled_tests \
  --gtest_filter='WebBusinessLoadTest.DISABLED_ListWithOpenEditors' >"$output" 2>&1 || status=$?
grep -E '^##|business:' "$output" || true
if [ "$status" -ne 0 ]; then
  grep -E -A6 'Failure|FAILED' "$output" >&2 || true
  echo "web_list_editors: the benchmark failed (exit $status): its figures are not to be trusted" >&2
  exit "$status"
fi
