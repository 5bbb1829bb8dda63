// The line-item grid over 300 lines on the offscreen platform: one keystroke's cost (a
// quantity typed into a cell and committed: the line's total, its row, its stock colour
// and the parent's message), the totals of the lines (LQVSumItems), and the totals box
// filled and painted; and the three in a row, as an editor runs them after a keystroke.
// Each is reported as the median of ten repetitions; a frame is 16 ms.
#include "app/data/LProfile.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/desktop/LInvItemsList.h"
#include "app/desktop/LSalesTotalDisplayControl.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "bench/BenchTaxRates.h"
#include "llib/gen/LMoneyFormat.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>
#include <string>

namespace {

// Measures an invoice line grid and its totals box, kept together in one GridFixture that is built
// on first use and shared by the four benchmarks. TypeQuantity edits a cell in the middle line,
// SumItems walks the grid for the untaxed amount, and FillTotals turns an amount into text and
// paints the box. Three benchmarks time these steps singly. The last chains them, handing the sum
// from one to the next through a local variable.
constexpr int kLines = 300;
constexpr int kBoxId = 157;
constexpr int kBoxWidth = 260;
constexpr int kBoxHeight = 160;

class Host : public LMacWindow {};

// The members are built in declaration order: the home must exist before the profile, and the
// profile before the grid that is given it.
struct GridFixture {
    GridFixture() {
        BenchWriteTaxRates(profile);
        host.CreateCocoaWindow(900, 700, kLWindowStyleTitled, false, nullptr);
        host.InitCommon(kLDialogCenterNone, true);
        grid = std::make_unique<LInvItemsList>(profile, "請求書", false, true, 1);
        grid->Init(host, 880, 480);
        for (int i = 0; i < kLines; ++i) {
            std::string code = "ITEM" + std::to_string(i % 40);
            std::string price = std::to_string(100 + i) + ".5";
            grid->AddItem(1 + i % 7, code.c_str(), "品目の説明", i % 3 ? "消費税" : "軽減",
                          price.c_str(), i % 5 ? 0 : 10);
        }
        host.AddPaintControl(kBoxId, 600, 500, kBoxWidth, kBoxHeight, LPaintControlFlags{});
        box.Init(host, kBoxId);
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBoxWidth, kBoxHeight);
        cairo = cairo_create(surface);
    }
    ~GridFixture() {
        // The cairo context goes before the surface it draws on, and the box and grid go before
        // the window that hosts them.
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        box.DestroyPaintControl();
        grid.reset();
        host.DestroyCommon();
    }

    // Alternates "3" for even n and "2" for odd n, so that consecutive calls commit a changed
    // value. Note the argument order: the first call takes the cell before the row, the second the
    // row before the cell.
    void TypeQuantity(int n) {
        const char* text = n % 2 ? "2" : "3";
        grid->EvLVEditInitData(kIdItemsList, kLInvCellQty, kLines / 2);
        grid->EvLVEditLostFocus(kIdItemsList, kLines / 2, kLInvCellQty, text, nullptr);
    }
    bool SumItems(long long& untaxed) {
        LQVTaxAmountMap subtotals;
        // Both tax names used by the lines get a zero entry in a fresh map, so no call starts from
        // an earlier sum.
        subtotals.SetValue("消費税", 0);
        subtotals.SetValue("軽減", 0);
        return LQVSumItems(profile, *grid, subtotals, 1, false, nullptr, untaxed);
    }
    void FillTotals(long long untaxed) {
        char amount[kLFixedBufferSize];
        box.ClearRows();
        LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), untaxed, amount, " ", false);
        box.subTotal.Set("小計： ", amount);
        box.SetText(1, "消費税", amount);
        box.SetText(2, "軽減", amount);
        box.total.Set("合計： ", amount);
        box.Update();
        box.EvPaint(cairo, 1, QRectF(0, 0, kBoxWidth, kBoxHeight));
    }

    BenchHome home;
    LProfile profile;
    Host host;
    std::unique_ptr<LInvItemsList> grid;
    LSalesTotalDisplayControl box;
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
};

// The fixture is never deleted, so its destructor does not run at exit, when the Qt application
// may already be gone.
GridFixture& Fixture() {
    static GridFixture* fixture = new GridFixture;
    return *fixture;
}

void BM_Keystroke(benchmark::State& state) {
    GridFixture& f = Fixture();
    // After SkipWithError the loop below runs no iterations, so a wrongly filled grid gives an
    // error instead of a time.
    if (f.grid->GetItemCount() != kLines || f.grid->LVGetCount(kIdItemsList) != kLines)
        state.SkipWithError("the grid does not hold its lines");
    int n = 0;
    for (auto _ : state)
        f.TypeQuantity(n++);
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_SumItems(benchmark::State& state) {
    GridFixture& f = Fixture();
    long long untaxed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.SumItems(untaxed));
}
BENCHMARK(BM_SumItems)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_TotalsBoxFill(benchmark::State& state) {
    GridFixture& f = Fixture();
    for (auto _ : state)
        f.FillTotals(123456);
}
BENCHMARK(BM_TotalsBoxFill)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_KeystrokeToTotals(benchmark::State& state) {
    GridFixture& f = Fixture();
    int n = 0;
    long long untaxed = 0;
    for (auto _ : state) {
        f.TypeQuantity(n++);
        f.SumItems(untaxed);
        f.FillTotals(untaxed);
    }
}
BENCHMARK(BM_KeystrokeToTotals)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
