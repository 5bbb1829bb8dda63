#!/usr/bin/env bash
# Load figures of the web pages with wrk: the main page and a list page of 1,000 invoices
# in fifteen columns (rows made without reading a record, and read from 1,000 invoice
# files), each on one connection and on 64; the invoice list page of 1,000 invoices over 300
# customers (its first page of 100 rows) on 64 connections beside a static file of its size,
# with the service's CPU time per answer and the machine's load average. Runs the web tests'
# load cases, which start the service with the test pages in a temporary home and log on.
# TALLION_WRK_CONNECTIONS and TALLION_WRK_TARGETS change the invoice list case's connections
# and paths (for a comparison); TALLION_WRK_CPUS (0,1) and TALLION_WRK_SERVICE_CPUS (any) the
# cores wrk and the service run on (taskset), for a figure on a quieter share of a busy machine.
#
#   bench/web_list_load.sh [build folder (build/optimised)] [duration (10s)]
set -euo pipefail

build=${1:-build/optimised}
program=$build/tests/app/web/test_app_web
[ -x "$program" ] || { echo "web_list_load: $program is missing (build test_app_web)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "web_list_load: wrk is missing (scripts/bootstrap)" >&2; exit 1; }
TALLION_WRK_DURATION=${2:-10s} "$program" --gtest_also_run_disabled_tests \
  --gtest_filter='WebListLoadTest.DISABLED_*' |
  grep -E '^(==|--)|50%|99%|Requests\/sec|CPU per request|Socket errors'
