// The main window's refresh after an editor closes, as far as it reads the business: the
// list, dimming, to-do and hint rules over a business of 100 and of 10,000 invoices with
// 2,000 items. It must not grow with the records: the rules test emptiness and count
// to 10 and 30 at most.
#include "BenchHome.h"
#include "app/data/LProfile.h"
#include "app/desktop/MainDialogRules.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LPrintf.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kItems = 2000;

void Fill(const LProfile& business, const char* list, const char* prefix, int count) {
    LFileStoreListBase records(business.GetDataStore(), list, kLListKeyField);
    for (int i = 0; i < count; ++i) {
        LRecord record;
        char key[32];
        tplsnprintf(key, sizeof key, "%s%d", prefix, 10000 + i);
        records.CreateNewRecord(record, key);
        record.SetString("Customer", "株式会社テスト");
        record.SetString("Total", "10800");
        record.Flush();
    }
}

// One home and business per size, made once and kept for the process.
LProfile& Business(int invoices) {
    static std::map<int, std::pair<std::unique_ptr<BenchHome>, std::unique_ptr<LProfile>>> made;
    auto& entry = made[invoices];
    if (!entry.second) {
        entry.first = std::make_unique<BenchHome>();
        entry.second = std::make_unique<LProfile>();
        Fill(*entry.second, kLListInvoices, "INV", invoices);
        Fill(*entry.second, kLListItems, "ITEM", kItems);
    }
    return *entry.second;
}

void BM_RefreshAfterEditor(benchmark::State& state) {
    LProfile& business = Business(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(MainExplorerListRules(business));
        benchmark::DoNotOptimize(MainDiagramDimRules(business));
        benchmark::DoNotOptimize(MainTodoRules(business));
        MainInfoBarHint hint;
        benchmark::DoNotOptimize(MainInfoBarChooseHint(business, true, hint));
    }
}
BENCHMARK(BM_RefreshAfterEditor)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each rule on its own, to see which one a larger business would slow down.
void BM_ListRules(benchmark::State& state) {
    LProfile& business = Business(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MainExplorerListRules(business));
}
BENCHMARK(BM_ListRules)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DimRules(benchmark::State& state) {
    LProfile& business = Business(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MainDiagramDimRules(business));
}
BENCHMARK(BM_DimRules)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TodoRules(benchmark::State& state) {
    LProfile& business = Business(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MainTodoRules(business));
}
BENCHMARK(BM_TodoRules)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HintRules(benchmark::State& state) {
    LProfile& business = Business(int(state.range(0)));
    for (auto _ : state) {
        MainInfoBarHint hint;
        benchmark::DoNotOptimize(MainInfoBarChooseHint(business, true, hint));
    }
}
BENCHMARK(BM_HintRules)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
