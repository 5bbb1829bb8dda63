#!/usr/bin/env bash
# Figures of the lost-password page's answer and close times by the kind of address asked
# for: an account's, an unknown one, one asked for again within the 15 minutes, a disabled
# account's and a locked one's, each asked once from its own loopback address, the kinds
# interleaved; each kind's median, its 10th and 90th percentiles and its share of answers
# over 2 ms, and how far the connection's end for an account's address lies from an unknown
# one's, among 1,000 and then 10,000 accounts. Given a second build (of other code), the
# two run in turn, each as many rounds.
#
#   bench/web_lost_password.sh [build folder (build/optimised)] [requests of each kind (60)]
#                              [other build folder] [rounds (3)]
set -euo pipefail

build=${1:-build/optimised}
perKind=${2:-60}
other=${3:-}
rounds=${4:-3}
builds=("$build")
[ -n "$other" ] && builds+=("$other")
for folder in "${builds[@]}"; do
  [ -x "$folder/tests/app/web/test_app_web" ] ||
    { echo "web_lost_password: $folder/tests/app/web/test_app_web is missing (build test_app_web)" >&2; exit 1; }
done
[ -n "$other" ] || rounds=1
for accounts in 1000 10000; do
  for round in $(seq "$rounds"); do
    for folder in "${builds[@]}"; do
      echo "## $folder, round $round"
      TALLION_BENCH_PER_KIND=$perKind TALLION_BENCH_ACCOUNTS=$accounts \
        "$folder/tests/app/web/test_app_web" \
        --gtest_also_run_disabled_tests --gtest_filter='WebLostPasswordLoadTest.DISABLED_*' |
        grep -E '^##'
    done
  done
done
