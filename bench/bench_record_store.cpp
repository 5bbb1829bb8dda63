// The record store against the floor of plain file access: opening 10,000 records of
// about 40 fields and reading 3 fields of each, and saving 1,000 records.
#include "llib/gen/LFileStore.h"
#include "llib/gen/LPrintf.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRecords = 10000;
constexpr int kSaved = 1000;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// A temporary folder that goes with the process.
struct BenchFolder {
    std::string path;
    BenchFolder() {
        char pattern[] = "/tmp/tallion-bench.XXXXXX";
        path = mkdtemp(pattern);
    }
    ~BenchFolder() { nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }
};

// One business folder with kRecords records, made once.
const std::string& StoreFolder() {
    static BenchFolder bench;
    static const std::string folder = [] {
        std::string made = bench.path;
        LFileStoreDataStore store(made.c_str());
        LFileStoreListBase list(store, "Invoices");
        for (int i = 0; i < kRecords; ++i) {
            LRecord record;
            LStringShortTemplate<char> key(LStringPrintFormatTemplate<char>("INV%d"), 10000 + i);
            list.CreateNewRecord(record, key);
            for (int f = 0; f < 40; ++f) {
                LStringShortTemplate<char> name(LStringPrintFormatTemplate<char>("Field%d"), f);
                record.SetString(name, "株式会社テスト 1-2-3 value");
            }
            record.Flush();
        }
        return made;
    }();
    return folder;
}

// Made before the benchmarks run, so that no measurement includes it.
const std::string& gStoreFolder = StoreFolder();

void BM_OpenAndReadThreeFields(benchmark::State& state) {
    LFileStoreDataStore store(gStoreFolder.c_str());
    LFileStoreListBase list(store, "Invoices");
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            LRecord record;
            LStringShortTemplate<char> key(LStringPrintFormatTemplate<char>("INV%d"), 10000 + i);
            list.Open(record, key);
            char value[kLFixedBufferSize];
            record.GetString("Field3", "", value);
            record.GetString("Field20", "", value);
            record.GetString("Field39", "", value);
            benchmark::DoNotOptimize(value);
        }
    }
}
BENCHMARK(BM_OpenAndReadThreeFields)->Unit(benchmark::kMillisecond);

// The floor: open, read and close the same files, nothing else.
void BM_PlainOpenReadClose(benchmark::State& state) {
    std::string folder = gStoreFolder + "/Invoices/";
    char buffer[16384];
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            std::string path = folder + "INV" + std::to_string(10000 + i) + ".dat";
            int descriptor = open(path.c_str(), O_RDONLY);
            benchmark::DoNotOptimize(read(descriptor, buffer, sizeof buffer));
            close(descriptor);
        }
    }
}
BENCHMARK(BM_PlainOpenReadClose)->Unit(benchmark::kMillisecond);

void BM_SaveRecords(benchmark::State& state) {
    LFileStoreDataStore store(gStoreFolder.c_str());
    LFileStoreListBase list(store, "Invoices");
    // The library runs this function several times; a counter that restarted each time
    // would set values the files already hold, and nothing would be saved.
    static int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kSaved; ++i) {
            LRecord record;
            LStringShortTemplate<char> key(LStringPrintFormatTemplate<char>("INV%d"), 10000 + i);
            list.Open(record, key);
            record.SetInt("Round", round);
            record.Flush();
        }
    }
}
BENCHMARK(BM_SaveRecords)->Unit(benchmark::kMillisecond);

// The floor of saving: rewrite the same files in place, nothing else.
void BM_PlainRewrite(benchmark::State& state) {
    std::string folder = gStoreFolder + "/Invoices/";
    std::string content(1800, 'x');
    for (auto _ : state) {
        for (int i = 0; i < kSaved; ++i) {
            std::string path = folder + "INV" + std::to_string(10000 + i) + ".dat.plain";
            int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            benchmark::DoNotOptimize(write(descriptor, content.data(), content.size()));
            close(descriptor);
        }
    }
}
BENCHMARK(BM_PlainRewrite)->Unit(benchmark::kMillisecond);

} // namespace
