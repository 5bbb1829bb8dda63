#!/usr/bin/env bash
# What unchanged browser lists and newly opened editors cost while other users have editors
# open, over a business as a real one is, made by the program's own operations
# (bench/BenchBusiness.h): at each count of other sessions, each with an invoice, an order, a
# quote and a credit note open, for the invoice list (recorded tab, all invoices, one
# customer's) and the order, quote and credit note lists (all tab), the service's CPU of one
# request at a time, then the page under wrk beside a static file of its bytes from the same
# server in the same run (the floor), with their ratio; then the service's CPU of opening each
# editor, beside a static file of its page's bytes.
#
#   bench/web_list_editors.sh [build folders (build/optimised)] [invoices (20000)] [editors (0,5,15,45)] [duration (10s)]
#
# Several build folders joined by ":" (a build before a change and one after) run in turn,
# TALLION_BENCH_ROUNDS times (1), each line marked with its build, so that their ratios are
# measured side by side. wrk runs on cores 0 and 1 (TALLION_WRK_CPUS), the service on cores 2
# and 3 (TALLION_WRK_SERVICE_CPUS). Exits non-zero, with the failures shown, when a request
# failed.
set -euo pipefail

IFS=: read -r -a builds <<<"${1:-build/optimised}"
command -v wrk >/dev/null || { echo "web_list_editors: wrk is missing (scripts/bootstrap)" >&2; exit 1; }
for build in "${builds[@]}"; do
  [ -x "$build/tests/app/web/test_app_web" ] ||
    { echo "web_list_editors: $build/tests/app/web/test_app_web is missing (build test_app_web)" >&2; exit 1; }
done
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for round in $(seq "${TALLION_BENCH_ROUNDS:-1}"); do
  for build in "${builds[@]}"; do
    status=0
    TALLION_BENCH_INVOICES=${2:-20000} TALLION_BENCH_OPEN_EDITORS=${3:-0,5,15,45} TALLION_WRK_DURATION=${4:-10s} \
      "$build/tests/app/web/test_app_web" --gtest_also_run_disabled_tests \
      --gtest_filter='WebBusinessLoadTest.DISABLED_ListWithOpenEditors' >"$output" 2>&1 || status=$?
    grep -E '^##|business:' "$output" | sed "s|^|[$build, round $round] |" || true
    if [ "$status" -ne 0 ]; then
      grep -E -A6 'Failure|FAILED' "$output" >&2 || true
      echo "web_list_editors: the benchmark failed on $build (exit $status): its figures are not to be trusted" >&2
      exit "$status"
    fi
  done
done
