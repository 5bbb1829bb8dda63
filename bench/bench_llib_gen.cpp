// Hot paths of the core library: formatting into strings, the name=value text form
// that every record file uses, and the shared setting that every record save reads.
#include "llib/gen/LHashTable.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LSharedSettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ftw.h>
#include <string>

namespace {

// Times small library calls in isolation, each benchmark preparing its input outside the loop
// where it can. DoNotOptimize receives each result, so the compiler cannot drop the work as
// unused. The settings benchmark is the one that touches the disk: it points the data folder at a
// temporary directory, writes its settings, reads one repeatedly and then removes the directory.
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
    // Saving happens once, before the clock starts. Each iteration parses the 40 fields into a new
    // table and looks up one of them.
    table.SaveHTTPString(text);
    for (auto _ : state) {
        LHashTableTemplate<char> loaded;
        loaded.LoadHTTPString(text.c_str());
        benchmark::DoNotOptimize(loaded.GetParm("Field7", nullptr));
    }
}
BENCHMARK(BM_RecordTextRoundTrip);

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

void BM_SharedSettingRead(benchmark::State& state) {
    // A private data folder, so that the real one is never touched.
    std::string folder = "/tmp/tallion-bench.XXXXXX";
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // This must come before the first settings call below, or the writes could land in the real
    // data folder.
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    for (int i = 0; i < 20; ++i)
        LSharedSettingSetString("Section", ("Key" + std::to_string(i)).c_str(), "value");
    LSharedSettingSetString("Settings", "SyncIsActive", "1");
    char out[kLFixedBufferSize];
    for (auto _ : state) {
        _LSharedSettingGetString("Settings", "SyncIsActive", "0", out);
        benchmark::DoNotOptimize(out);
    }
    // FTW_DEPTH visits the contents before their folder, since remove fails on a directory that is
    // not empty. FTW_PHYS keeps the walk from following symbolic links.
    nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}
BENCHMARK(BM_SharedSettingRead);

} // namespace
