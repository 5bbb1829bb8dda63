// One search keystroke in the quote list over a business of 5,000 quotes, each with 5
// lines: the word is found in no header, so every quote's lines are read. Timed as the
// row query alone and as the window's refill of its list view, beside the floor: a plain
// open, read and close of each quote file. Medians of the runs, and the ratios at the end.
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesListRows.h"
#include "app/desktop/LQuoteListWindow.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "bench/BenchSalesDocuments.h"
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kQuotes = 5000;
constexpr int kLinesPerQuote = 5;
// In no customer, key, code or description.
constexpr const char* kWord = "封筒";

// The business, in a home of its own, written once per run.
struct Business {
    Business() {
        folder = BenchWriteSalesDocuments<LQuote>(
            profile.GetQuotes(), kQuotes, 300001, kLinesPerQuote,
            [](LQuote& quote, int i) { quote.SetInt("Status", i % 3); });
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
double gSearch = 0, gPlainWalk = 0, gWindowKeystroke = 0;

void BM_SearchKeystrokeQuery(benchmark::State& state) {
    LProfile& business = TheBusiness().profile;
    LQuoteListQuery query;
    query.searchWord = kWord;
    gSearch = BenchMedianOf(state, "the search found rows",
                            [&] { return LQuoteListQueryRows(business, query).rows.empty(); });
}
BENCHMARK(BM_SearchKeystrokeQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The floor: every record file of the folder read once.
void BM_PlainWalk(benchmark::State& state) {
    gPlainWalk = BenchPlainWalkMedian(state, TheBusiness().folder, kQuotes);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The list window, offscreen, after its first fill: the word typed, then the refill its
// search field's change command runs, timed; then it closes itself.
class TimedList : public LQuoteListWindow {
public:
    explicit TimedList(LProfile& business)
        : LQuoteListWindow(business, false, false, 0, false, false) {}
    void EvTimer(int id) override {
        LQuoteListWindow::EvTimer(id);
        rowsBefore = LVGetCount(121);
        SetText(kLListIdSearch, kWord);
        const BenchClock::time_point start = BenchClock::now();
        Command(kLListCmSearchChanged, 0);
        keystrokeMilliseconds = MillisecondsSince(start);
        rowsAfter = LVGetCount(121);
        PostCommand(kCmCancel);
    }
    double keystrokeMilliseconds = 0;
    int rowsBefore = -1;
    int rowsAfter = -1;
};

void BM_WindowKeystroke(benchmark::State& state) {
    Business& business = TheBusiness();
    std::vector<double> runs;
    for (auto _ : state) {
        TimedList list(business.profile);
        list.Open(nullptr);
        runs.push_back(list.keystrokeMilliseconds);
        if (list.rowsBefore != kQuotes || list.rowsAfter != 0)
            state.SkipWithError("the list did not narrow from every quote to none");
    }
    gWindowKeystroke = Median(runs);
    state.counters["median_ms"] = gWindowKeystroke;
}
BENCHMARK(BM_WindowKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

} // namespace

int main(int argc, char** argv) {
    RunQtBenchmarks(argc, argv);
    if (gSearch > 0 && gPlainWalk > 0)
        std::printf("%d quotes of %d lines: search keystroke query median %.1f ms (ratio %.1f), "
                    "plain walk %.1f ms\n",
                    kQuotes, kLinesPerQuote, gSearch, gSearch / gPlainWalk, gPlainWalk);
    if (gWindowKeystroke > 0 && gPlainWalk > 0)
        std::printf("window keystroke (query, list view and sort) median %.1f ms (ratio %.1f)\n",
                    gWindowKeystroke, gWindowKeystroke / gPlainWalk);
    return 0;
}
