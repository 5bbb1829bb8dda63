// Backup and restore of a shared data folder of 20,000 record files (2 KB each, in 100
// folders) and 50 MB in all, beside `cp -a` and `sync -f` of the same tree (the floor).
// Both read the data twice (the copy and its verification), so each should stay within
// three times the floor. Beside the wall time each reports "cpu_ms", the processor time of
// the timed part (this process's threads and the children it waited for), which other
// work on the machine moves less. The tree lives in BENCH_FOLDER_COPY_DIR, else in the temporary
// folder.
#include "app/import/LVerifiedFolderCopy.h"
#include "bench/BenchFileTree.h"
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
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

double CpuMilliseconds() {
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        for (const timeval& time : {usage.ru_utime, usage.ru_stime})
            total += time.tv_sec * 1000.0 + time.tv_usec / 1000.0;
    }
    return total;
}

// The wall time of one timed part, and its processor time added to the run's.
class TimedPart {
public:
    TimedPart(benchmark::State& state, double& cpuTotal)
        : m_state(state), m_cpuTotal(cpuTotal), m_cpuStart(CpuMilliseconds()),
          m_start(BenchClock::now()) {}
    ~TimedPart() {
        m_state.SetIterationTime(MillisecondsSince(m_start) / 1000);
        m_cpuTotal += CpuMilliseconds() - m_cpuStart;
    }

private:
    benchmark::State& m_state;
    double& m_cpuTotal;
    double m_cpuStart;
    BenchClock::time_point m_start;
};

void ReportCpu(benchmark::State& state, double cpuTotal) {
    state.counters["cpu_ms"] = cpuTotal / double(state.iterations());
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
    double cpu = 0;
    for (auto _ : state) {
        ClearBackups();
        const std::string copy = Backups() + "/copy";
        TimedPart timed(state, cpu);
        if (Run({"cp", "-a", Shared().c_str(), copy.c_str()}) != 0 ||
            Run({"sync", "-f", copy.c_str()}) != 0)
            state.SkipWithError("cp failed");
    }
    ReportCpu(state, cpu);
}

void BM_Backup(benchmark::State& state) {
    MakeTree();
    double cpu = 0;
    for (auto _ : state) {
        ClearBackups();
        LProcessInterfaceVoid process;
        TimedPart timed(state, cpu);
        if (LBackupCopyVerified(process, Shared().c_str(), Backups().c_str(), "backup") !=
            kLProcessDone)
            state.SkipWithError("the backup failed");
    }
    ReportCpu(state, cpu);
}

// Restores the backup over the shared folder, whose old data is then removed beside.
void BM_Restore(benchmark::State& state) {
    MakeTree();
    ClearBackups();
    LProcessInterfaceVoid process;
    const std::string backup = Backups() + "/backup";
    if (LBackupCopyVerified(process, Shared().c_str(), Backups().c_str(), "backup") !=
        kLProcessDone)
        state.SkipWithError("the backup failed");
    double cpu = 0, removalMs = 0;
    for (auto _ : state) {
        sync();
        {
            TimedPart timed(state, cpu);
            if (LRestoreExchangeVerified(process, backup.c_str(), Shared().c_str()) !=
                kLProcessDone)
                state.SkipWithError("the restore failed");
        }
        // The replaced data's removal, which the user does not wait for, ends before the
        // next run; its time is reported apart.
        const BenchClock::time_point removal = BenchClock::now();
        LVerifiedCopyWaitForRemovals();
        removalMs += MillisecondsSince(removal);
    }
    ReportCpu(state, cpu);
    state.counters["removal_after_ms"] = removalMs / double(state.iterations());
}

BENCHMARK(BM_CpArchiveFloor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
