#!/usr/bin/env bash
# Load figures of the browser's invoice list over a business as a real one is, made by the
# program's own operations (bench/BenchBusiness.h): the first page of 100 rows of all
# invoices, of the recorded ones of 2025 and of one customer's, each under wrk at 64
# connections beside a static file of the page's size from the same server in the same run
# (the floor); one request at a time with nothing changed (back to back, and after the pause
# each request after a change follows) and after one invoice changed;
# recording an invoice from the browser's editor; the service's RSS once settled at start
# (its document fonts prepared), after one request of each page (the kept facts), after the
# runs and 30 s later. Prints how long making the business took. TALLION_BENCH_PAGES=<folder>
# writes the three pages there, to compare two builds' pages.
#
#   bench/web_business_load.sh [build folder (build/optimised)] [invoices (20000)] [duration (10s)]
#
# wrk runs on cores 0 and 1 (TALLION_WRK_CPUS); for the memory figure give 60s.
# TALLION_BENCH_TEST=RecordingOnly runs the browser's recordings alone (TALLION_BENCH_PAUSE=<s>
# waits that long before them, to attach a profiler to the service). A post that fails is
# printed ("!!") and makes the run fail.
set -euo pipefail

build=${1:-build/optimised}
program=$build/tests/app/web/test_app_web
[ -x "$program" ] || { echo "web_business_load: $program is missing (build test_app_web)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "web_business_load: wrk is missing (scripts/bootstrap)" >&2; exit 1; }
TALLION_BENCH_INVOICES=${2:-20000} TALLION_WRK_DURATION=${3:-10s} "$program" \
  --gtest_also_run_disabled_tests --gtest_filter="WebBusinessLoadTest.DISABLED_${TALLION_BENCH_TEST:-RealBusinessUnderWrk}" |
  grep -E '^(==|--|##|!!)|business:|50%|99%|Requests\/sec|CPU per request|Socket errors|Non-2xx|Failure|FAILED'
