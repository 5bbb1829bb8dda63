#!/usr/bin/env bash
# Figures of the first browser invoice list after the service starts, over a business as a real
# one is, made by the program's own operations (bench/BenchBusiness.h): the service started
# again and again, its first "invoicelist" asked as soon as a connection to its port succeeds
# (by a session of an earlier start), TALLION_BENCH_ASK_AFTER_MS after the start (when set), and
# once the service went quiet after its start, with the service's CPU meanwhile and when its
# work at start ended; beside a plain read of the files the list reads. TALLION_BENCH_COLD=1
# drops the kernel's caches before each start (root only), as after a reboot.
# TALLION_BENCH_KEPT_BUSINESS=<folder> keeps the business made there and copies it in next time.
#
#   bench/web_first_list.sh [build folders (build/optimised)] [invoices (20000)] [rounds (7)]
#
# Several build folders joined by ":" (a build before a change and one after): their services
# take turns start by start over one business, made by the first build, each line marked with
# its service. Exits non-zero, with the failures shown, when a list was not answered.
set -euo pipefail

IFS=: read -r -a builds <<<"${1:-build/optimised}"
services=()
for build in "${builds[@]}"; do
  [ -x "$build/tests/app/web/test_app_web" ] && [ -x "$build/tests/app/web/tallion_web_test_service" ] ||
    { echo "web_first_list: $build/tests/app/web/test_app_web is missing (build test_app_web)" >&2; exit 1; }
  services+=("$(realpath "$build/tests/app/web/tallion_web_test_service")")
done
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
TALLION_BENCH_SERVICES=$(IFS=:; echo "${services[*]}") TALLION_BENCH_INVOICES=${2:-20000} \
  TALLION_BENCH_ROUNDS=${3:-7} "${builds[0]}/tests/app/web/test_app_web" --gtest_also_run_disabled_tests \
  --gtest_filter='WebFirstListLoadTest.DISABLED_*' >"$output" 2>&1 || status=$?
grep -E '^##|business:' "$output" || true
if [ "$status" -ne 0 ]; then
  grep -E -A6 'Failure|FAILED' "$output" >&2 || true
  echo "web_first_list: the benchmark failed (exit $status): its figures are not to be trusted" >&2
  exit "$status"
fi
