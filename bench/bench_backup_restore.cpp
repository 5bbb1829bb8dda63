// Backup and restore of a shared data folder of 20,000 record files (2 KB each, in 100
// folders) and 50 MB in all, beside `cp -a` and `sync -f` of the same tree (the floor).
// Both read the data twice (the copy and its verification), so each should stay within
// three times the floor. The tree lives in BENCH_FOLDER_COPY_DIR, else in the temporary
// folder.
#include "app/import/LVerifiedFolderCopy.h"
#include "bench/BenchFileTree.h"
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 200;
constexpr size_t kSmallFileBytes = 2048;
// 50 MB in all with the record files.
constexpr size_t kLargeFileBytes = (50u << 20) - kFolders * kFilesPerFolder * kSmallFileBytes;

std::string Root() {
    static const std::string root = BenchFileTreeRoot("tallion-bench-backup-restore");
    return root;
}

std::string Shared() {
    return Root() + "/Shared";
}

std::string Backups() {
    return Root() + "/backups";
}

void MakeTree() {
    BenchMakeFileTree({Shared() + "/List", kFolders, kFilesPerFolder, kSmallFileBytes,
                       Shared() + "/Images", kLargeFileBytes, 11});
}

void ClearBackups() {
    fs::remove_all(Backups());
    fs::create_directories(Backups());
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

void BM_CpArchiveFloor(benchmark::State& state) {
    MakeTree();
    for (auto _ : state) {
        ClearBackups();
        const std::string copy = Backups() + "/copy";
        const BenchClock::time_point start = BenchClock::now();
        if (Run({"cp", "-a", Shared().c_str(), copy.c_str()}) != 0 ||
            Run({"sync", "-f", copy.c_str()}) != 0)
            state.SkipWithError("cp failed");
        state.SetIterationTime(MillisecondsSince(start) / 1000);
    }
}

void BM_Backup(benchmark::State& state) {
    MakeTree();
    for (auto _ : state) {
        ClearBackups();
        LProcessInterfaceVoid process;
        const BenchClock::time_point start = BenchClock::now();
        if (LBackupCopyVerified(process, Shared().c_str(), Backups().c_str(), "backup") !=
            kLProcessDone)
            state.SkipWithError("the backup failed");
        state.SetIterationTime(MillisecondsSince(start) / 1000);
    }
}

// Restores the backup over the shared folder, whose old data is then deleted.
void BM_Restore(benchmark::State& state) {
    MakeTree();
    ClearBackups();
    LProcessInterfaceVoid process;
    const std::string backup = Backups() + "/backup";
    if (LBackupCopyVerified(process, Shared().c_str(), Backups().c_str(), "backup") !=
        kLProcessDone)
        state.SkipWithError("the backup failed");
    for (auto _ : state) {
        sync();
        const BenchClock::time_point start = BenchClock::now();
        if (LRestoreExchangeVerified(process, backup.c_str(), Shared().c_str()) != kLProcessDone)
            state.SkipWithError("the restore failed");
        state.SetIterationTime(MillisecondsSince(start) / 1000);
    }
}

BENCHMARK(BM_CpArchiveFloor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
