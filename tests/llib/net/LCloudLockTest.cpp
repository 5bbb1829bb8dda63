#include "llib/net/LDropBox.h"

#include "llib/gen/LClock.h"
#include "tests/llib/net/CloudTestStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

using net_test::CloudStoreTest;
using net_test::RecordingProcess;

namespace {

constexpr time_t kWritten = 1704164645; // 2024-01-02T03:04:05Z

class LCloudLockTest : public CloudStoreTest {
protected:
    void TearDown() override {
        LClockUseSystemTime();
        CloudStoreTest::TearDown();
    }
};

TEST_F(LCloudLockTest, LockIsAddedWhenThereIsNone) {
    LDropBox client;
    RecordingProcess process;
    ASSERT_EQ(client.SyncFolderLock(process, "/Shared/Customers", "4242"), kLProcessDone)
        << process.error;
    auto uploads = Requests("/2/files/upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(
        uploads[0].arg,
        "{\"path\":\"/Shared/Customers/Tallion.lock\",\"mode\":\"add\",\"autorename\":false}");
    std::string copy = Home().Path("lock.copy");
    ASSERT_EQ(
        client.DownloadFile(process, "/Shared/Customers/Tallion.lock", copy.c_str(), 0, nullptr),
        kLProcessDone);
    EXPECT_EQ(ReadLocal(copy), "4242");
    EXPECT_EQ(client.SyncFolderUnlock(process, "/Shared/Customers"), kLProcessDone);
    EXPECT_EQ(client.TestFileExists(process, "/Shared/Customers/Tallion.lock"), kLProcessFailed);
}

TEST_F(LCloudLockTest, HeldUntilStaleThenReplacedInItsRevision) {
    LDropBox client;
    RecordingProcess process;
    ASSERT_EQ(client.SyncFolderLock(process, "/F", "1"), kLProcessDone);
    char revision[kLFixedBufferSize];
    ASSERT_EQ(client.GetFileRevision(process, "/F/Tallion.lock", revision), kLProcessDone);
    SetFaults(R"({"mtime": {"/f/tallion.lock": "2024-01-02T03:04:05Z"}})");
    ClearLog();
    LClockSetFixedTime(kWritten + 119);
    EXPECT_EQ(client.SyncFolderLock(process, "/F", "2"), kLProcessFailed);
    EXPECT_TRUE(Requests("/2/files/upload").empty());
    LClockSetFixedTime(kWritten + 121);
    ASSERT_EQ(client.SyncFolderLock(process, "/F", "2"), kLProcessDone) << process.error;
    auto uploads = Requests("/2/files/upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].arg, std::string("{\"path\":\"/F/Tallion.lock\",\"mode\":{\".tag\":"
                                          "\"update\",\"update\":\"") +
                                  revision + "\"},\"autorename\":false}");
    // A time that cannot be read counts as held.
    SetFaults(R"({"mtime": {"/f/tallion.lock": "yesterday"}})");
    EXPECT_EQ(client.SyncFolderLock(process, "/F", "3"), kLProcessFailed);
}

TEST_F(LCloudLockTest, OfTwoRacingDevicesOneWins) {
    // Both look before either writes.
    SetFaults(R"({"slow": {"/2/files/get_metadata": 1.5}})");
    LProcessResult results[2] = {};
    auto take = [&](int i) {
        LDropBox client;
        RecordingProcess process;
        results[i] = client.SyncFolderLock(process, "/F", i ? "200" : "100");
    };
    std::thread first(take, 0), second(take, 1);
    first.join();
    second.join();
    EXPECT_EQ((results[0] == kLProcessDone) + (results[1] == kLProcessDone), 1);
    // A device that starts late sees the lock already held and does not try to write.
    size_t uploads = Requests("/2/files/upload").size();
    EXPECT_GE(uploads, 1u);
    EXPECT_LE(uploads, 2u);
}

long MaxResidentKB() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string SparseFile(const std::string& path, off_t size) {
    int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
    return path;
}

class LDropBoxUploadTest : public CloudStoreTest {};

TEST_F(LDropBoxUploadTest, PlainUploadLimit) {
    // The store hangs up at once: only the request that was started counts here.
    SetFaults(R"({"drop": ["/2/files/upload", "/2/files/upload_session/start"]})");
    LDropBox client;
    RecordingProcess process;
    const off_t limit = 157286400;
    std::string file = SparseFile(Home().Path("f.bin"), limit);
    EXPECT_EQ(client.UploadFile(process, "/f.bin", file.c_str(), nullptr, true, nullptr),
              kLProcessFailed);
    SparseFile(file, limit + 1);
    EXPECT_EQ(client.UploadFile(process, "/f.bin", file.c_str(), nullptr, true, nullptr),
              kLProcessFailed);
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/2/files/upload");
    EXPECT_EQ(requests[0].length, limit);
    EXPECT_EQ(requests[1].path, "/2/files/upload_session/start");
    EXPECT_EQ(requests[1].length, limit);
}

TEST_F(LDropBoxUploadTest, LargeFilesGoInSessionsWithFlatMemory) {
    SetFaults(R"({"discard": true})");
    LDropBox client;
    RecordingProcess process;
    const off_t limit = 157286400;
    long before = MaxResidentKB();
    std::string large = SparseFile(Home().Path("large.bin"), 2 * limit + 1);
    ASSERT_EQ(client.UploadFile(process, "large.bin", large.c_str(), nullptr, false, nullptr),
              kLProcessDone)
        << process.error;
    EXPECT_LT(MaxResidentKB() - before, 32 * 1024);
    auto start = Requests("/2/files/upload_session/start");
    auto append = Requests("/2/files/upload_session/append_v2");
    auto finish = Requests("/2/files/upload_session/finish");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(append.size(), 1u);
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(start[0].arg, "{\"close\":false}");
    EXPECT_EQ(start[0].length, limit);
    EXPECT_EQ(start[0].contentType, "application/octet-stream");
    EXPECT_EQ(append[0].arg,
              "{\"cursor\":{\"session_id\":\"s1\",\"offset\":157286400},\"close\":false}");
    EXPECT_EQ(append[0].length, limit);
    EXPECT_EQ(finish[0].arg,
              "{\"cursor\":{\"session_id\":\"s1\",\"offset\":314572800},\"commit\":{\"path\":"
              "\"/large.bin\",\"mode\":\"add\",\"autorename\":false,\"mute\":false}}");
    EXPECT_EQ(finish[0].length, 1);
    LStringLongTemplate<char> reply;
    ASSERT_EQ(client.GetMetadata(process, "/large.bin", reply), kLProcessDone);
    EXPECT_NE(strstr(reply, "\"size\": 314572801"), nullptr) << reply.c_str();
}

TEST_F(LDropBoxUploadTest, BrokenSessionsFail) {
    LDropBox client;
    std::string large = SparseFile(Home().Path("large.bin"), 157286401);
    struct Case {
        const char* faults;
        LProcessResult result;
        const char* lastError;
    } cases[] = {
        {R"({"discard": true, "drop": ["/2/files/upload_session/start"]})", kLProcessFailed, ""},
        {R"({"discard": true, "replies": {"/2/files/upload_session/start": [{}]}})",
         kLProcessFailed, ""},
        {R"({"discard": true, "status": {"/2/files/upload_session/finish": [409, "path/conflict/"]}})",
         kLProcessFailed, "path/conflict/"},
    };
    for (const Case& c : cases) {
        SetFaults(c.faults);
        LDropBox fresh;
        RecordingProcess process;
        EXPECT_EQ(fresh.UploadFile(process, "/l.bin", large.c_str(), nullptr, false, nullptr),
                  c.result)
            << c.faults;
        EXPECT_STREQ(fresh.GetLastError(), c.lastError) << c.faults;
        if (!strstr(c.faults, "drop")) {
            EXPECT_FALSE(process.error.empty()) << c.faults;
        }
    }
    // A stop during a part ends the upload with 1 (asked from the start: an optimised upload
    // of the whole file over loopback can end within any later moment).
    SetFaults(R"({"discard": true})");
    RecordingProcess stopping(0);
    EXPECT_EQ(client.UploadFile(stopping, "/l.bin", large.c_str(), nullptr, false, nullptr),
              kLProcessStopped);
}

} // namespace
