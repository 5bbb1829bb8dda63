// One relayout of a 200-cell responsive table (40 rows of label, field, label, field and a
// column shown only at wide scales), offscreen: through a real window with real controls,
// alternating two widths so that every control really moves, and the engine alone.
#include "bench/BenchQtMain.h"
#include "llib/gui/LGUILayout.h"
#include "llib/qt/LLayoutWindowQt.h"
#include "llib/qt/LMacWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace {

constexpr int kRows = 40;
constexpr int kColumns = 5;

// The engine's cost without the toolkit: a window that places nothing.
class InertWindow : public LLayoutWindow {
public:
    float CharWidthPixels() const override { return 7.0f; }
    float CharHeightPixels() const override { return 15.0f; }
    void MoveControlPixels(int, int, int, int, int) override {}
    void ShowControl(int, bool) override {}
    bool IsControlVisible(int) const override { return true; }
    void LVShowColumn(int, int, bool) override {}
    void LVMovePixels(int, const LVColDynamicGlobal*, int, int, int, int, const char*) override {}
};

void BuildTable(LGUILayoutRootTable& root, LLayoutWindow& w) {
    const int cw = LLayoutCharsToPixels(w.CharWidthPixels(), 1);
    const int h = LLayoutCharsToPixels(w.CharHeightPixels(), 1.23);
    root.StartTable(w);
    for (int r = 0; r < kRows; ++r) {
        root.StartRow();
        for (int c = 0; c < kColumns; ++c) {
            const bool field = c % 2 == 1;
            root.AddCell(new LGUILayoutControl(
                1000 + r * kColumns + c,
                LGUILayoutAttributes(field ? 20 * cw : 10 * cw, h, field ? 100 : 0, 0, 0, 1)));
        }
    }
    root.EndTable(w);
    root.Measure();
    root.columnAttributes[kColumns - 1].responsive = true;
    root.columnAttributes[kColumns - 1].minScale = 1.0;
}

void BM_RelayoutThroughWindow(benchmark::State& state) {
    LMacWindow window;
    window.CreateCocoaWindow(1100, 800, kLWindowStyleTitled, false, nullptr);
    window.InitCommon(kLDialogCenterNone, true);
    for (int i = 0; i < kRows * kColumns; ++i)
        window.AddButton(1000 + i, "項目");
    LLayoutWindowQt layout(window);
    LGUILayoutRootTable root;
    BuildTable(root, layout);
    int width = 1000;
    for (auto _ : state) {
        root.Layout(layout, 0, 0, width, 780);
        width = width == 1000 ? 990 : 1000;
    }
    window.DestroyCommon();
}
BENCHMARK(BM_RelayoutThroughWindow)->Unit(benchmark::kMicrosecond);

void BM_RelayoutEngineOnly(benchmark::State& state) {
    InertWindow window;
    LGUILayoutRootTable root;
    BuildTable(root, window);
    int width = 1000;
    for (auto _ : state) {
        root.Layout(window, 0, 0, width, 780);
        width = width == 1000 ? 990 : 1000;
    }
}
BENCHMARK(BM_RelayoutEngineOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
