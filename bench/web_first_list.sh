#!/usr/bin/env bash
# Figures of the first browser invoice list after the service starts, over a business as a real
# one is, made by the program's own operations (bench/BenchBusiness.h): the service started
# again and again, its first "invoicelist" asked as soon as a connection to its port succeeds
# (by a session of an earlier start), and once the service went quiet after its start, with
# the service's CPU meanwhile; beside a plain read of the files the list reads. Exits non-zero,
# with the failures shown, when a list was not answered.
#
#   bench/web_first_list.sh [build folder (build/optimised)] [invoices (20000)] [rounds (7)]
set -euo pipefail

build=${1:-build/optimised}
program=$build/tests/app/web/test_app_web
[ -x "$program" ] || { echo "web_first_list: $program is missing (build test_app_web)" >&2; exit 1; }
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
TALLION_BENCH_INVOICES=${2:-20000} TALLION_BENCH_ROUNDS=${3:-7} "$program" \
  --gtest_also_run_disabled_tests --gtest_filter='WebFirstListLoadTest.DISABLED_*' >"$output" 2>&1 ||
  status=$?
grep -E '^##|business:' "$output" || true
if [ "$status" -ne 0 ]; then
  grep -E -A6 'Failure|FAILED' "$output" >&2 || true
  echo "web_first_list: the benchmark failed (exit $status): its figures are not to be trusted" >&2
  exit "$status"
fi
