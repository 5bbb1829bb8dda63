// The customer list's fill over a business of 5,000 customers in three groups, every
// tenth inactive: the row query of group "全て" with the inactive customers shown, and
// beside it the floor, a plain open, read and close of each customer file. Then the
// visible fill: the customer list window, offscreen, filling its list view from the same
// query. Medians of the runs, and the ratios to the floor at the end.
#include "app/data/LCustomer.h"
#include "app/data/LCustomerListRows.h"
#include "app/data/LProfile.h"
#include "app/desktop/LCustomerListTables.h"
#include "app/desktop/LCustomerListWindow.h"
#include "bench/BenchCustomers.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindowFill.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 5000;
const char* const kGroups[] = {"卸売", "小売", "デフォルト"};

// The business, in a home of its own, written once per run.
struct Business {
    Business() {
        folder = BenchWriteCustomers(profile, kCustomers, [](LCustomer& customer, int i) {
            customer.SetString("SalesPerson", "佐藤");
            customer.SetString("Group", kGroups[i % 3]);
            customer.SetInt64("Balance", 11000 + i);
            customer.SetString("OldestDue", "2026-03-31");
            customer.SetString("LastInvoice", std::to_string(100001 + i).c_str());
            customer.SetBool("Active", i % 10 != 0);
        });
    }
    BenchHome home;
    LProfile profile;
    std::string folder;
};

Business& TheBusiness() {
    static Business business;
    return business;
}

// The medians of each benchmark's runs, in milliseconds.
double gQuery = 0, gPlainWalk = 0, gWindowFill = 0;

void BM_ListQuery(benchmark::State& state) {
    LProfile& business = TheBusiness().profile;
    gQuery = BenchMedianOf(state, "the query did not give every customer", [&] {
        return LCustomerListQueryRows(business, kLCustomerGroupAll, true).size() ==
               size_t(kCustomers);
    });
}
BENCHMARK(BM_ListQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The floor: every record file of the folder read once.
void BM_PlainWalk(benchmark::State& state) {
    gPlainWalk = BenchPlainWalkMedian(state, TheBusiness().folder, kCustomers);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The list with the inactive customers shown.
void BM_WindowFill(benchmark::State& state) {
    gWindowFill = BenchWindowFillMedian<LCustomerListWindow>(
        state, kLCustomerListView, kCustomers,
        [](LCustomerListWindow& list) { list.SetCheck(kLCustomerListIdShowInactive, true); },
        TheBusiness().profile, false);
}
BENCHMARK(BM_WindowFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    RunQtBenchmarks(argc, argv);
    if (gQuery > 0 && gPlainWalk > 0)
        std::printf("%d customers: row query median %.1f ms (ratio %.1f), plain walk %.1f ms\n",
                    kCustomers, gQuery, gQuery / gPlainWalk, gPlainWalk);
    if (gWindowFill > 0)
        std::printf("window fill (row query, list view and sort) median %.1f ms\n", gWindowFill);
    return 0;
}
