// The invoice list's row query over a business of 10,000 invoices, each with 5 lines: the
// whole list (period "全て"), and one search keystroke whose word is found in no header
// and so has every invoice's lines read. Beside them the floor: a plain open, read and
// close of each invoice file. Then the visible fill: the invoice list window, offscreen,
// filling its list view from the same query. Medians of the runs, and the ratios to the
// floor at the end.
#include "app/data/LBusinessStore.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LProfile.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "bench/BenchSalesDocuments.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindowFill.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kInvoices = 10000;
constexpr int kLinesPerInvoice = 5;

// The business, in a home of its own, written once per run.
struct Business {
    Business() {
        folder = BenchWriteSalesDocuments<LInvoice>(
            profile.GetInvoices(), kInvoices, 100001, kLinesPerInvoice,
            [](LInvoice& invoice, int) { invoice.SetString("AmountPaid", "0"); });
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
double gQuery = 0, gSearch = 0, gPlainWalk = 0, gWindowFill = 0;

void RunQuery(benchmark::State& state, const char* searchWord, size_t expectedRows,
              double& median) {
    LProfile& business = TheBusiness().profile;
    LInvoiceListQuery query;
    query.filter.type = "全て";
    query.searchWord = searchWord;
    median = BenchMedianOf(state, "the query did not give the expected rows", [&] {
        return LInvoiceListQueryRows(business, query).rows.size() == expectedRows;
    });
}

void BM_ListQuery(benchmark::State& state) {
    RunQuery(state, "", kInvoices, gQuery);
}
BENCHMARK(BM_ListQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

void BM_SearchKeystroke(benchmark::State& state) {
    RunQuery(state, "封筒", 0, gSearch);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The floor: every record file of the folder read once.
void BM_PlainWalk(benchmark::State& state) {
    gPlainWalk = BenchPlainWalkMedian(state, TheBusiness().folder, kInvoices);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

void BM_WindowFill(benchmark::State& state) {
    gWindowFill = BenchWindowFillMedian<LInvoiceListWindow>(
        state, kLInvoiceListView, kInvoices, {}, TheBusiness().profile, false,
        kLInvoiceTypesByPullDown, false, nullptr, "");
}
BENCHMARK(BM_WindowFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    RunQtBenchmarks(argc, argv);
    if (gQuery > 0 && gPlainWalk > 0)
        std::printf("%d invoices of %d lines: row query median %.1f ms (ratio %.1f), search "
                    "keystroke %.1f ms (ratio %.1f), plain walk %.1f ms\n",
                    kInvoices, kLinesPerInvoice, gQuery, gQuery / gPlainWalk, gSearch,
                    gSearch / gPlainWalk, gPlainWalk);
    if (gWindowFill > 0)
        std::printf("window fill (row query, list view and sort) median %.1f ms\n", gWindowFill);
    return 0;
}
