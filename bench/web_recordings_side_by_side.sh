#!/usr/bin/env bash
# Recordings of unrelated documents side by side: 1, 2, 4 and 8 browser sessions at once, each
# recording new invoices for its own customer, then each editing its own invoice, on a
# business made by the program's own operations (bench/BenchBusiness.h). Prints recordings a
# second, the median and 90th percentile of one POST, the service's CPU per recording, one
# client (the floor) and one fsynced file write, and the load. The test and the service it
# starts run on cores 4-7 (TALLION_BENCH_CPUS). A post that fails is printed ("!!") and makes
# the run fail.
#
#   bench/web_recordings_side_by_side.sh [build folder (build/optimised)] [invoices (2000)] [seconds (8)]
#
# TALLION_BENCH_CLIENTS="1 8" runs those counts only; TALLION_BENCH_PAUSE=<s> waits that long
# before the runs, to attach strace or a profiler to the service.
set -euo pipefail

build=${1:-build/optimised}
program=$build/tests/app/web/test_app_web
[ -x "$program" ] || { echo "web_recordings_side_by_side: $program is missing (build test_app_web)" >&2; exit 1; }
echo "-- uptime: $(uptime)"
TALLION_BENCH_INVOICES=${2:-2000} TALLION_BENCH_SECONDS=${3:-8} taskset -c "${TALLION_BENCH_CPUS:-4-7}" "$program" \
  --gtest_also_run_disabled_tests --gtest_filter="WebRecordingsSideBySideTest.DISABLED_DifferentCustomers" |
  grep --line-buffered -E '^(--|##|!!)|business:|Failure|FAILED'
echo "-- uptime: $(uptime)"
