// The main window on a business of 100 or 10,000 invoices (and 2,000 items with the
// larger one), offscreen: from construction to the window ready, and the refresh that
// follows every editor or list window (explorer bar, to-do topic, info bar), which must
// not grow with the records.
#include "app/data/LOptionRecord.h"
#include "app/desktop/MainDialog.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "llib/gen/LUserSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kItemsWithLargeBusiness = 2000;

void WriteRecords(const LProfile& business, const char* listName, const char* prefix, int count) {
    LFileStoreListBase list(business.GetDataStore(), listName, kLListKeyField);
    for (int i = 0; i < count; ++i) {
        char key[32];
        snprintf(key, sizeof key, "%s%d", prefix, i + 1);
        LRecord record;
        list.CreateNewRecord(record, key);
        record.SetString("Customer", "田中工業");
        record.SetString("Total", "11000");
        record.Flush();
    }
}

// One business per size, in a home of its own, made once per run.
struct Business {
    explicit Business(int invoices) {
        LUserSettingSetString("Settings", "FirstRun", "1");
        LUserSettingSetString("Software", "SVar",
                              "TALLIONWebacctbbtnonTALLIONInfobarRunRecurringon");
        // Every hint shown once already, so that each refresh does the same work.
        for (const char* key : {"Shown10Items", "ShownCreateBackup"})
            LUserSettingSetString("InfoBar", key, "1");
        LProfile business;
        LRecord company;
        LOptionRecordOpen(business, company, kLCompanyOptionsRecord);
        company.SetString("Name", "山田商店");
        company.Flush();
        WriteRecords(business, kLListInvoices, "I", invoices);
        if (invoices > 1000)
            WriteRecords(business, kLListItems, "P", kItemsWithLargeBusiness);
    }
    void Use() const {
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            setenv(variable, home.path.c_str(), 1);
    }
    BenchHome home;
};

const Business& BusinessOf(int invoices) {
    static std::map<int, std::unique_ptr<Business>> made;
    std::unique_ptr<Business>& business = made[invoices];
    if (!business)
        business = std::make_unique<Business>(invoices);
    business->Use();
    return *business;
}

std::unique_ptr<MainDialog> OpenWindow() {
    auto window = std::make_unique<MainDialog>();
    window->InitApplication();
    window->MainWindowInitCommon();
    window->ShowWindow(true);
    window->EvWindowReady();
    QCoreApplication::processEvents();
    return window;
}

void BM_MainWindowReady(benchmark::State& state) {
    BusinessOf(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<MainDialog> window = OpenWindow();
        state.PauseTiming();
        window->MainWindowDestroy();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowReady)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RefreshAfterEditor(benchmark::State& state) {
    BusinessOf(int(state.range(0)));
    std::unique_ptr<MainDialog> window = OpenWindow();
    for (auto _ : state) {
        window->UpdateExplorerBar();
        window->UpdateTodo();
        window->UpdateInfoBar();
    }
    window->MainWindowDestroy();
}
BENCHMARK(BM_RefreshAfterEditor)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
