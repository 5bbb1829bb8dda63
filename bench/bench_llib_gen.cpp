// Hot paths of the core library: formatting into strings and the name=value text form
// that every record file uses.
#include "llib/gen/LHashTable.h"
#include "llib/gen/LPrintf.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_FormatShortString(benchmark::State& state) {
    for (auto _ : state) {
        LStringShortTemplate<char> s(LStringPrintFormatTemplate<char>("%s%d-%.2d"), "INV", 10042,
                                     7);
        benchmark::DoNotOptimize(s.c_str());
    }
}
BENCHMARK(BM_FormatShortString);

void BM_FormatEscapedPage(benchmark::State& state) {
    LStringLongTemplate<char> page;
    for (auto _ : state) {
        page.sprintf("<td>%H</td><a href=\"invoiceprop?key=%U\">%H</a>", "株式会社 & Co <x>",
                     "INV 10042", "請求書");
        benchmark::DoNotOptimize(page.c_str());
    }
}
BENCHMARK(BM_FormatEscapedPage);

void BM_RecordTextRoundTrip(benchmark::State& state) {
    LHashTableTemplate<char> table;
    for (int i = 0; i < 40; ++i)
        table.SetString(("Field" + std::to_string(i)).c_str(), "値 value & more");
    LStringLongTemplate<char> text;
    table.SaveHTTPString(text);
    for (auto _ : state) {
        LHashTableTemplate<char> loaded;
        loaded.LoadHTTPString(text.c_str());
        benchmark::DoNotOptimize(loaded.GetParm("Field7", nullptr));
    }
}
BENCHMARK(BM_RecordTextRoundTrip);

} // namespace
