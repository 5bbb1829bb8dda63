// Opening and closing a generated dialog of 60 controls (30 labelled fields made by its
// builder, a layout table over them made by InitDialog), offscreen: the window made from
// the record, the table laid out, the modal run ended by a posted OK, and the window and
// its controls destroyed.
#include "bench/BenchQtMain.h"
#include "llib/qt/LDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

namespace {

constexpr int kFields = 30;
constexpr int kFirstLabel = 1000;
constexpr int kFirstField = 2000;

void BuildSixtyControls(LDialog& d, int x, int y, bool withButtons) {
    for (int i = 0; i < kFields; ++i) {
        char label[32];
        snprintf(label, sizeof label, "項目%d", i + 1);
        d.AddStatic(kFirstLabel + i, label, LStaticFlags(), x + 10, y + 10 + 24 * i, 80, 21);
        d.AddInput(kFirstField + i, LInputFlags(), x + 96, y + 10 + 24 * i, 290);
    }
    d.AddHLine(kIdButtonRowSeparator, x + 10, y + 10 + 24 * kFields, 380);
    if (withButtons)
        LDialog::AddGeneratedButtonRow(d);
}

class SixtyControlDialog : public LDialog {
public:
    void InitDialog() override {
        layoutTable.StartTable(layoutWindow);
        const int labelWidth = LLayoutCharsToPixels(fCharWidthPixels, 10);
        const int height = LLayoutCharsToPixels(fCharHeightPixels, 1.23);
        for (int i = 0; i < kFields; ++i)
            layoutTable.AddControlElasticWithLabel(layoutWindow, kFirstLabel + i, labelWidth,
                                                   kFirstField + i, height, 0.6);
        layoutTable.AddOkCancelHelp(true, true, true);
        layoutTable.EndTable(layoutWindow);
        int w = 0, h = 0;
        GetClientSize(w, h);
        LayoutControls(0, 0, w, h);
        PostCommand(kCmOk);
    }
};

void BM_OpenCloseGeneratedDialog(benchmark::State& state) {
    const LDialog::OpenGenData gen("取引先の登録", 400, 760, BuildSixtyControls, true);
    for (auto _ : state) {
        SixtyControlDialog dialog;
        if (!dialog.Open(nullptr, gen))
            state.SkipWithError("the run did not end with OK");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenCloseGeneratedDialog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
