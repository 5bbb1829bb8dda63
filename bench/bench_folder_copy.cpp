// The folder copy of backup and restore over 20,000 files of 2 KB in 100 folders and one
// of 100 MB, beside `cp -a` of the same tree (the floor). Both are followed by a flush of
// the file system, timed apart: the copy's own (one syncfs) and `sync -f` after cp. The
// tree lives in BENCH_FOLDER_COPY_DIR, else in the temporary folder.
#include "bench/BenchFileTree.h"
#include "bench/BenchTiming.h"
#include "llib/platform/LFolderCopyFileSystem.h"
#include "llib/platform/ProcessCopyFolderTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 200;
constexpr size_t kSmallFileBytes = 2048;
constexpr size_t kLargeFileBytes = 100u << 20;

std::string Root() {
    static const std::string root = BenchFileTreeRoot("tallion-bench-folder-copy");
    return root;
}

std::string Source() {
    return Root() + "/source";
}

std::string Destination() {
    return Root() + "/copy";
}

void MakeTree() {
    BenchMakeFileTree({Source() + "/顧客", kFolders, kFilesPerFolder, kSmallFileBytes, Source(),
                       kLargeFileBytes, 7});
}

// Leaves no dirty pages of the previous round behind to be written in this one.
void ClearDestination() {
    fs::remove_all(Destination());
    sync();
}

int Run(std::vector<const char*> arguments) {
    arguments.push_back(nullptr);
    pid_t child;
    if (posix_spawnp(&child, arguments[0], nullptr, nullptr,
                     const_cast<char* const*>(arguments.data()), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The real file system with its flush timed.
class TimedFlush : public LFolderCopyFileSystem {
public:
    int SyncFileSystem(int folder) override {
        const BenchClock::time_point start = BenchClock::now();
        const int result = LFolderCopyFileSystem::SyncFileSystem(folder);
        flushMs = MillisecondsSince(start);
        return result;
    }
    double flushMs = 0;
};

void Report(benchmark::State& state, std::vector<double>& copies, std::vector<double>& flushes) {
    state.counters["copy_median_ms"] = Median(copies);
    state.counters["flush_median_ms"] = Median(flushes);
    state.counters["copy_min_ms"] = *std::min_element(copies.begin(), copies.end());
}

void BM_ProcessCopyFolderTreeRecursive(benchmark::State& state) {
    MakeTree();
    TimedFlush files;
    LFolderCopySetFileSystem(&files);
    std::vector<double> copies, flushes;
    for (auto _ : state) {
        ClearDestination();
        LProcessInterfaceVoid process;
        const BenchClock::time_point start = BenchClock::now();
        if (ProcessCopyFolderTreeRecursive(process, Source().c_str(), Destination().c_str()) !=
            kLProcessDone)
            state.SkipWithError("the copy failed");
        const double total = MillisecondsSince(start);
        copies.push_back(total - files.flushMs);
        flushes.push_back(files.flushMs);
        state.SetIterationTime(total / 1000);
    }
    LFolderCopySetFileSystem(nullptr);
    Report(state, copies, flushes);
}

void BM_CpArchiveFloor(benchmark::State& state) {
    MakeTree();
    std::vector<double> copies, flushes;
    for (auto _ : state) {
        ClearDestination();
        const BenchClock::time_point start = BenchClock::now();
        if (Run({"cp", "-a", Source().c_str(), Destination().c_str()}) != 0)
            state.SkipWithError("cp failed");
        const double copy = MillisecondsSince(start);
        const BenchClock::time_point flushStart = BenchClock::now();
        if (Run({"sync", "-f", Destination().c_str()}) != 0)
            state.SkipWithError("sync failed");
        const double flush = MillisecondsSince(flushStart);
        copies.push_back(copy);
        flushes.push_back(flush);
        state.SetIterationTime((copy + flush) / 1000);
    }
    Report(state, copies, flushes);
}

// One run each, floor first, the same number of rounds: the figures are the medians.
BENCHMARK(BM_CpArchiveFloor)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessCopyFolderTreeRecursive)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
