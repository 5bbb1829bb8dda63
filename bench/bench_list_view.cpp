// The list view's hot paths on the offscreen platform: adding 10,000 rows of 8 columns
// (through the manager, the floor, and through the window's LVAddRow by id),
// sorting by a numeric column without and with a sorter (beside the floor of the same
// texts sorted in a vector with the same comparison), a reload keeping 100 selected
// rows, and painting one page at 1,000 and 10,000 rows.
#include "bench/BenchQtMain.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LMacWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Times a list widget and its row manager inside a real window, with ListFixture building the
// three and Rows supplying the texts. Two benchmarks fill an empty list by different routes, and
// four compare sorting in the list with sorting plain vectors. The remaining two cover reloading
// with a selection and painting. Apart from the adding benchmarks, the fixture is filled before
// the timed loop starts.
constexpr int kRows = 10000;
// The array is passed on without a count, so the entry with the null title marks its end. The
// eight entries before it match the eight texts of a row.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 10, 0, 0},   {"請求書", 8, 0, 0},      {"注文書", 8, 0, 0},
    {"取引先", 14, 0, 1}, {"営業担当者", 10, 0, 1}, {"金額 ", 12, 1, 0},
    {"残高", 12, 1, 0},   {"状況", 10, 1, 0},       {nullptr, -1, 4, 0},
};

std::vector<std::vector<std::string>> Rows(int count) {
    // The fixed seed gives the same rows on each call, so the list benchmarks and their floors
    // sort identical amounts. The braces evaluate from left to right, which also fixes which
    // random number goes to the customer and which to the amount, a value from 0 to 999999.
    std::mt19937 random(7);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"2026/01/" + std::to_string(1 + i % 28), std::to_string(1000 + i), "",
                        "取引先" + std::to_string(random() % 500), "担当" + std::to_string(i % 9),
                        std::to_string(random() % 1000000), "0", "未払い"});
    return rows;
}

struct ListFixture {
    explicit ListFixture(int rowCount) {
        window.CreateCocoaWindow(900, 600, kLWindowStyleTitled, false, nullptr);
        window.InitCommon(kLDialogCenterNone, true);
        list = LCocoaListViewImpl::Create(window, 10, LListFlags{}, QRect(0, 0, 880, 580));
        manager = LCocoaListViewManager::Create(list, kColumns, nullptr, &window);
        for (const auto& row : Rows(rowCount)) {
            // These pointers refer to strings in the current row, and the rows themselves live
            // only until this loop ends.
            const char* texts[8];
            for (int c = 0; c < 8; ++c)
                texts[c] = row[size_t(c)].c_str();
            manager->addRow(texts, 8);
        }
        // Rows are added first and shown by one reload at the end, not by one reload per row.
        manager->ReloadAndRestoreSelectionsNow(true);
        list->setSortableHeader(true);
    }
    ~ListFixture() { window.DestroyCommon(); }
    LMacWindow window;
    LCocoaListViewImpl* list = nullptr;
    LCocoaListViewManager* manager = nullptr;
};

// The rows are made once outside the loop, and building and destroying the window happens with the
// clock paused. What is timed is 10,000 addRow calls and the single reload after them.
void BM_AddRows(benchmark::State& state) {
    auto rows = Rows(kRows);
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<ListFixture>(0);
        state.ResumeTiming();
        for (const auto& row : rows) {
            const char* texts[8];
            for (int c = 0; c < 8; ++c)
                texts[c] = row[size_t(c)].c_str();
            fixture->manager->addRow(texts, 8);
        }
        fixture->manager->ReloadAndRestoreSelectionsNow(true);
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddRows)->Unit(benchmark::kMillisecond);

void BM_AddRowsThroughWindow(benchmark::State& state) {
    auto rows = Rows(kRows);
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<ListFixture>(0);
        state.ResumeTiming();
        // The texts are a variable argument list closed by nullptr. The third text of each row is
        // empty but not null, so it does not end the list early. The 10 is the id the fixture gave
        // the list.
        for (const auto& r : rows)
            fixture->window.LVAddRow(10, r[0].c_str(), r[1].c_str(), r[2].c_str(), r[3].c_str(),
                                     r[4].c_str(), r[5].c_str(), r[6].c_str(), r[7].c_str(),
                                     nullptr);
        fixture->manager->ReloadAndRestoreSelectionsNow(true);
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddRowsThroughWindow)->Unit(benchmark::kMillisecond);

// Column 5 is the amount. The direction flips after each pass, so each sort has to reverse the
// order left by the last one instead of meeting rows already in place.
void BM_SortNumeric(benchmark::State& state) {
    ListFixture fixture(kRows);
    bool ascending = true;
    for (auto _ : state) {
        fixture.manager->sortRowsUsingColumn(5, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortNumeric)->Unit(benchmark::kMillisecond);

void BM_SortNumericFloor(benchmark::State& state) {
    // No rows are needed here: the fixture only supplies a manager, whose compareTexts is the
    // comparison being measured.
    ListFixture fixture(0);
    std::vector<QString> texts;
    for (const auto& row : Rows(kRows))
        texts.push_back(QString::fromStdString(row[5]));
    LCocoaListViewManager* manager = fixture.manager;
    bool ascending = true;
    for (auto _ : state) {
        // The same work as the list: the texts taken, then sorted.
        std::vector<QString> sorted = texts;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) {
            int r = manager->compareTexts(a, b);
            // Both directions use a strict test, so equal texts count as equivalent and keep their
            // order. Negating r < 0 for the descending case would break the ordering that
            // stable_sort requires.
            return ascending ? r < 0 : r > 0;
        });
        benchmark::DoNotOptimize(sorted.data());
        // The sorted texts become the next input, so with the flipped direction each pass starts
        // from the opposite order, as in the list.
        texts = std::move(sorted);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortNumericFloor)->Unit(benchmark::kMillisecond);

void BM_SortWithSorter(benchmark::State& state) {
    ListFixture fixture(kRows);
    LListViewSorter sorter;
    fixture.manager->setLvSorter(&sorter);
    bool ascending = true;
    for (auto _ : state) {
        fixture.manager->sortRowsUsingColumn(5, ascending);
        ascending = !ascending;
    }
    // The sorter is a local declared after the fixture and so is destroyed first. Clearing it here
    // keeps the manager from holding a dangling pointer.
    fixture.manager->setLvSorter(nullptr);
}
BENCHMARK(BM_SortWithSorter)->Unit(benchmark::kMillisecond);

void BM_SortWithSorterFloor(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const auto& row : Rows(kRows))
        texts.push_back(row[5]);
    bool ascending = true;
    for (auto _ : state) {
        std::vector<std::string> sorted = texts;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const std::string& a, const std::string& b) {
                             // Compares the raw std::string bytes through LStringCompareLogical,
                             // with no list, manager or QString involved.
                             int r = LStringCompareLogical(a.c_str(), b.c_str());
                             return (ascending ? r : -r) < 0;
                         });
        benchmark::DoNotOptimize(sorted.data());
        texts = std::move(sorted);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortWithSorterFloor)->Unit(benchmark::kMillisecond);

void BM_ReloadKeeping100Selected(benchmark::State& state) {
    ListFixture fixture(kRows);
    // Selects rows 0, 97, 194 and so on up to 99 * 97 = 9603, all distinct and below the 10,000
    // rows, so exactly 100 must be selected.
    for (int row = 0; row < 100; ++row)
        fixture.manager->selectRow(row * 97, true);
    for (auto _ : state)
        fixture.manager->reloadAndRestoreSelections();
    // Checked once after the timed loop, so a reload that dropped part of the selection is
    // reported as an error.
    if (fixture.manager->selectedRows().size() != 100)
        state.SkipWithError("selection lost");
}
BENCHMARK(BM_ReloadKeeping100Selected)->Unit(benchmark::kMillisecond);

void BM_PaintPage(benchmark::State& state) {
    ListFixture fixture(int(state.range(0)));
    // Scrolls to the middle, row 500 of 1,000 or row 5,000 of 10,000. The image is as large as the
    // viewport, so both sizes paint one page and their times can be compared directly.
    fixture.list->scrollToRow(int(state.range(0)) / 2);
    QImage page(fixture.list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        fixture.list->viewport()->render(&page);
}
BENCHMARK(BM_PaintPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
