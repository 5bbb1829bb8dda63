// Cloud sync of record files against the floor of plain file access: a local pass over
// 5,000 records whose live, cloud and reference copies agree (the store answering from
// memory, so that only the local work is measured), and taking a change list of 5,000
// paths, each next to a loop that reads the three copies of every file once.
#include "app/net/LFileStoreSyncReconcile.h"
#include "app/net/LFileStoreSyncThread.h"
#include "bench/BenchHome.h"
#include "llib/gen/LFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// One tree of small record files is built once, with the same bytes in three local folders and in
// an in-memory store that answers through the LCloud interface. The floor reads every copy, the
// local pass turns the live paths into entries and hands them to the reconciler, and the last
// benchmark reads the paths back from a list file through the sync thread's own method. They share
// the tree, so each relies on the copies still agreeing when it starts.
constexpr int kRecords = 5000;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The store's files in memory.
class MemoryStore : public LCloud {
public:
    MemoryStore() : LCloud(kLCloudServiceDropbox) {}
    LProcessResult TestAuthorizationStatus(LProcessInterface&, LCloudAuthResult& state,
                                           LCloudAuthScope) override {
        // Reporting the store as authorized keeps any sign-in out of the measurement.
        state = kLCloudAuthorized;
        return kLProcessDone;
    }
    LProcessResult AuthorizeApplication(LProcessInterface&, LCloudAuthScope) override {
        return kLProcessDone;
    }
    void DeAuthorizeApplication() override {}
    LProcessResult UploadFile(LProcessInterface&, const char* remote, const char* local,
                              const char*, bool, const char*) override {
        m_files[remote] = ReadWhole(local);
        return kLProcessDone;
    }
    LProcessResult DownloadFile(LProcessInterface&, const char* remote, const char* local, unsigned,
                                const char*) override {
        // The lookup comes before the local file is opened, so a missing remote file does not
        // truncate an existing local one.
        auto found = m_files.find(remote);
        if (found == m_files.end())
            return kLProcessFailed;
        std::ofstream(local, std::ios::binary) << found->second;
        return kLProcessDone;
    }
    LProcessResult Delete(LProcessInterface&, const char* remote, unsigned) override {
        // erase returns the number removed, so deleting the same path twice fails the second time.
        return m_files.erase(remote) ? kLProcessDone : kLProcessFailed;
    }
    LProcessResult TestFileExists(LProcessInterface&, const char* remote) override {
        return m_files.count(remote) ? kLProcessDone : kLProcessFailed;
    }
    // Adds nothing to the list and still reports success, so a caller sees an empty listing
    // whatever m_files holds.
    LProcessResult GetFileList(LProcessInterface&, const char*, LList<LCloudFile>&) override {
        return kLProcessDone;
    }

    // Keys are remote paths with a leading slash, such as "/Customers/C0.dat". Public because
    // Business fills it directly, without uploads.
    std::map<std::string, std::string> m_files;
};

// Members are initialised in declaration order, so home is constructed before Current() supplies
// the folders.
struct Business {
    BenchHome home;
    LFileStoreSyncFolders folders = LFileStoreSyncFolders::Current();
    MemoryStore store;
    std::vector<std::string> relatives;

    Business() {
        for (const std::string* base : {&folders.shared, &folders.cloud, &folders.reference})
            LFile::CreateFolderTree((*base + "/Customers").c_str());
        // Makes each record 613 to 616 bytes long, depending on the digits of its number, or about
        // 9.2 MB over the three folders.
        std::string text(600, 'x');
        for (int i = 0; i < kRecords; ++i) {
            std::string relative = "Customers/C" + std::to_string(i) + ".dat";
            std::string content = "Name=" + std::to_string(i) + "&Notes=" + text;
            for (const std::string* base : {&folders.shared, &folders.cloud, &folders.reference})
                std::ofstream(*base + "/" + relative, std::ios::binary) << content;
            store.m_files["/" + relative] = content;
            relatives.push_back(relative);
        }
    }
};

Business& TheBusiness() {
    static Business business;
    return business;
}

// Each iteration opens 15,000 files. The byte sum passed to DoNotOptimize gives the reads a result
// that the compiler must keep.
void Floor(benchmark::State& state) {
    Business& business = TheBusiness();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const std::string& relative : business.relatives) {
            for (const std::string* base :
                 {&business.folders.shared, &business.folders.cloud, &business.folders.reference})
                bytes += ReadWhole(*base + "/" + relative).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

void LocalPassOverUnchangedRecords(benchmark::State& state) {
    Business& business = TheBusiness();
    LProcessInterfaceVoid process;
    for (auto _ : state) {
        // Entries and reconciler are made anew in each iteration, so building the entries is part
        // of the measured time.
        LList<LCloudFile> entries;
        for (const std::string& relative : business.relatives)
            SyncLocalItem(entries, (business.folders.shared + "/" + relative).c_str());
        LFileStoreSyncReconciler reconciler(business.store, process, business.folders, nullptr);
        benchmark::DoNotOptimize(reconciler.SyncThread(entries, false));
    }
}
BENCHMARK(LocalPassOverUnchangedRecords)->Unit(benchmark::kMillisecond);

void TakeChangeListOf5000(benchmark::State& state) {
    Business& business = TheBusiness();
    LFileStoreSyncThread thread;
    // TakeSyncItems is called directly below, so the work runs on the benchmark's own thread.
    thread.Configure(&business.store, nullptr, nullptr);
    std::string text;
    // One full local path per line, each ended by a newline.
    for (const std::string& relative : business.relatives)
        text += business.folders.shared + "/" + relative + "\n";
    std::string list = business.folders.shared + "/" + kLFileStoreSyncListName;
    for (auto _ : state) {
        // Every iteration starts from a complete list. The temporary stream closes at the end of
        // its statement, so the file is fully written before timing resumes.
        state.PauseTiming();
        std::ofstream(list, std::ios::binary | std::ios::trunc) << text;
        state.ResumeTiming();
        std::vector<std::string> paths;
        thread.TakeSyncItems(paths);
        LList<LCloudFile> entries;
        size_t accepted = 0;
        for (const std::string& path : paths) {
            std::string relative;
            // Counts the paths accepted as lying in the sync folders; the relative path itself is
            // not used further.
            accepted += LFileStoreSyncRelativeFromLocal(business.folders, path.c_str(), relative);
            SyncLocalItem(entries, path.c_str());
        }
        // Sorting is timed along with reading the list and building the entries.
        LFileStoreSyncSort(entries);
        benchmark::DoNotOptimize(accepted);
    }
}
BENCHMARK(TakeChangeListOf5000)->Unit(benchmark::kMillisecond);

} // namespace
