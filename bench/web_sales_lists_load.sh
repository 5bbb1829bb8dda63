#!/usr/bin/env bash
# Figures of the browser's item, order, quote and credit note list pages over a business as a
# real one is, made by the program's own operations (bench/BenchBusiness.h): one request at a
# time with nothing changed and after one record changed, with the service's CPU per answer,
# beside a static file of the page's size from the same server in the same run.
#
#   bench/web_sales_lists_load.sh [build folder (build/optimised)] [invoices (20000)]
set -euo pipefail

build=${1:-build/optimised}
program=$build/tests/app/web/test_app_web
[ -x "$program" ] || { echo "web_sales_lists_load: $program is missing (build test_app_web)" >&2; exit 1; }
TALLION_BENCH_INVOICES=${2:-20000} "$program" \
  --gtest_also_run_disabled_tests --gtest_filter='WebSalesListsLoadTest.DISABLED_*' |
  grep -E '^##|business:|load average'
