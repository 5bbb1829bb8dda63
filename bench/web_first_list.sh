#!/usr/bin/env bash
# Figures of the first browser invoice list after the service starts, over a business as a real
# one is, made by the program's own operations (bench/BenchBusiness.h): the service started
# again and again, its first "invoicelist" asked at once after the start and the log-on, and
# once the service went quiet after its start, with the service's CPU meanwhile; beside a plain
# read of the files the list reads.
#
#   bench/web_first_list.sh [build folder (build/optimised)] [invoices (20000)] [rounds (7)]
set -euo pipefail

build=${1:-build/optimised}
program=$build/tests/app/web/test_app_web
[ -x "$program" ] || { echo "web_first_list: $program is missing (build test_app_web)" >&2; exit 1; }
TALLION_BENCH_INVOICES=${2:-20000} TALLION_BENCH_ROUNDS=${3:-7} "$program" \
  --gtest_also_run_disabled_tests --gtest_filter='WebFirstListLoadTest.DISABLED_*' |
  grep -E '^##|business:'
