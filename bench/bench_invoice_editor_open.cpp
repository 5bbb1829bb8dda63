// The invoice editor opened for a new invoice over a business of 5,000 customers,
// offscreen: from construction until its delayed start-up step has filled the customer
// combo. Beside it the same customer files walked by the record store (what the combo's
// filling reads) and the floor: a plain open, read and close of each file. Medians of the
// runs, and the editor's ratio to the floor at the end.
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/desktop/LInvoiceDialog.h"
#include "bench/BenchCustomers.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "bench/BenchTaxRates.h"
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 5000;

// The business, in a home of its own, written once per run.
struct Business {
    Business() {
        BenchWriteTaxRates(profile);
        folder = BenchWriteCustomers(profile, kCustomers, [](LCustomer& customer, int) {
            customer.SetString("PaymentTerms", "2");
            customer.SetString("PaymentTermsDays", "30");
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

// The editor that notes when its delayed start-up step is done, then closes itself.
class TimedEditor : public LInvoiceDialog {
public:
    explicit TimedEditor(LProfile& business)
        : LInvoiceDialog(business, "", "", false, false, false, false) {}
    void EvTimer(int id) override {
        LInvoiceDialog::EvTimer(id);
        if (id != kTimerInvDelayedInit)
            return;
        filledAt = BenchClock::now();
        filled = CBGetCount(kIdInvCustomer);
        PostCommand(kCmCancel);
    }
    BenchClock::time_point filledAt;
    int filled = -1;
};

// The medians of each benchmark's runs, in milliseconds.
double gEditorOpen = 0, gStoreWalk = 0, gPlainWalk = 0;

void BM_EditorOpen(benchmark::State& state) {
    Business& business = TheBusiness();
    std::vector<double> runs;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        TimedEditor editor(business.profile);
        editor.Open(nullptr);
        runs.push_back(std::chrono::duration<double, std::milli>(editor.filledAt - start).count());
        if (editor.filled != kCustomers)
            state.SkipWithError("the customer combo was not filled");
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    gEditorOpen = Median(runs);
    state.counters["median_ms"] = gEditorOpen;
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

void BM_StoreWalk(benchmark::State& state) {
    Business& business = TheBusiness();
    LFileStoreListBase customers(business.profile.GetDataStore(), kLListCustomers, kLListKeyField);
    std::vector<double> runs;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        int count = 0;
        LForEachRecord<LCustomer>(customers, [&](LCustomer& customer) {
            benchmark::DoNotOptimize(customer.GetPrimaryKey());
            ++count;
            return true;
        });
        runs.push_back(MillisecondsSince(start));
        if (count != kCustomers)
            state.SkipWithError("the walk did not find every customer");
    }
    gStoreWalk = Median(runs);
    state.counters["median_ms"] = gStoreWalk;
}
BENCHMARK(BM_StoreWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The floor: every record file of the folder read once.
void BM_PlainWalk(benchmark::State& state) {
    gPlainWalk = BenchPlainWalkMedian(state, TheBusiness().folder, kCustomers);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    const int status = RunQtBenchmarks(argc, argv);
    if (gEditorOpen > 0 && gPlainWalk > 0)
        std::printf("%d customers: editor open median %.1f ms, store walk %.1f ms, plain walk "
                    "%.1f ms, ratio %.1f\n",
                    kCustomers, gEditorOpen, gStoreWalk, gPlainWalk, gEditorOpen / gPlainWalk);
    return status;
}
