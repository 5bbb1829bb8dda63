// Opening the document preview of a 300-line invoice: the opener's whole path until the
// window shows, every page recorded into a bitmap at the screen's pixel ratio, beside
// writing the same invoice as a PDF file. The program runs itself a second time on a
// screen of pixel ratio 2 (QT_SCALE_FACTOR=2) and reports both.
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/desktop/LQVAppPrintPreview.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LReportPDF.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "bench/BenchSalesDocuments.h"
#include "bench/BenchTiming.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLines = 300;
constexpr const char* kKey = "10001";
constexpr const char* kChildVariable = "TALLION_BENCH_PREVIEW_CHILD";

struct Business {
    BenchHome home;
    LProfile profile;
    Business() {
        LRecord options;
        LOptionRecordOpen(profile, options, "Company");
        options.SetString("Name", "タリオン商事");
        options.Flush();
        BenchWriteSalesDocuments<LInvoice>(profile.GetInvoices(), 1, 10001, kLines);
    }
};

Business& TheBusiness() {
    static Business business;
    return business;
}

double gOpen = 0, gPdf = 0, gRatio = 1;

// Closes the preview once it shows and notes when that was.
void CloseWhenShown(BenchClock::time_point& shownAt) {
    QTimer::singleShot(0, [&shownAt] {
        shownAt = BenchClock::now();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == QString::fromUtf8("プレビュー")) {
                gRatio = top->devicePixelRatioF();
                top->close();
            }
    });
}

void BM_InvoicePreviewOpen(benchmark::State& state) {
    Business& business = TheBusiness();
    std::vector<double> runs;
    for (auto _ : state) {
        LInvoicePrinterData data(business.profile, kKey);
        BenchClock::time_point shownAt{};
        const BenchClock::time_point start = BenchClock::now();
        CloseWhenShown(shownAt);
        LQVAppPrintPreview(nullptr, data, false, "請求書", false, false);
        runs.push_back(std::chrono::duration<double, std::milli>(shownAt - start).count());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    gOpen = Median(runs);
    state.counters["median_ms"] = gOpen;
    state.counters["ratio"] = gRatio;
}
BENCHMARK(BM_InvoicePreviewOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// The same invoice written as a PDF file by the same composer.
void BM_InvoiceToPdf(benchmark::State& state) {
    Business& business = TheBusiness();
    const std::string path = business.home.path + "/invoice.pdf";
    std::vector<double> runs;
    for (auto _ : state) {
        LInvoicePrinterData data(business.profile, kKey);
        const BenchClock::time_point start = BenchClock::now();
        if (!LReportWritePDF(path.c_str(), data))
            state.SkipWithError("the PDF was not written");
        runs.push_back(MillisecondsSince(start));
    }
    gPdf = Median(runs);
    state.counters["median_ms"] = gPdf;
}
BENCHMARK(BM_InvoiceToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// This program again with the screen at pixel ratio 2.
int RunAtRatioTwo(char** argv) {
    setenv("QT_SCALE_FACTOR", "2", 1);
    setenv(kChildVariable, "1", 1);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0)
        return 1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool child = getenv(kChildVariable) != nullptr;
    const int status = RunQtBenchmarks(argc, argv);
    if (gOpen > 0)
        std::printf("%d-line invoice at pixel ratio %.0f: preview open median %.1f ms, PDF "
                    "median %.1f ms\n",
                    kLines, gRatio, gOpen, gPdf);
    std::fflush(stdout);
    return child || status != 0 ? status : RunAtRatioTwo(argv);
}
