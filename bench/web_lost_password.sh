#!/usr/bin/env bash
# Figures of the lost-password page's answer time by the kind of address asked for: an
# account's, an unknown one, one asked for again within the 15 minutes, a disabled account's
# and a locked one's, each asked once from its own loopback address, the kinds interleaved;
# each kind's median, its 10th and 90th percentiles and its share of answers over 2 ms, among
# 1,000 and then 10,000 accounts.
#
#   bench/web_lost_password.sh [build folder (build/optimised)] [requests of each kind (60)]
set -euo pipefail

build=${1:-build/optimised}
program=$build/tests/app/web/test_app_web
[ -x "$program" ] || { echo "web_lost_password: $program is missing (build test_app_web)" >&2; exit 1; }
for accounts in 1000 10000; do
  TALLION_BENCH_PER_KIND=${2:-60} TALLION_BENCH_ACCOUNTS=$accounts "$program" \
    --gtest_also_run_disabled_tests --gtest_filter='WebLostPasswordLoadTest.DISABLED_*' |
    grep -E '^##'
done
