#include "llib/gen/LFileUpdateLock.h"

#include "llib/gen/LLoadText.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

class LFileUpdateLockTest : public tallion_test::TestWithTemporaryHome {
protected:
    std::string LockedText(const LFileUpdateLock& lock) {
        LStringLongTemplate<char> text;
        EXPECT_TRUE(LLoadTextFromDescriptor(lock.GetDescriptor(), text));
        return text.c_str();
    }

    int EntriesIn(const std::string& folder) {
        int count = 0;
        DIR* directory = opendir(folder.c_str());
        while (dirent* entry = readdir(directory))
            count += entry->d_name[0] != '.' || entry->d_name[1] > '.' ? 1 : 0;
        closedir(directory);
        return count;
    }
};

TEST_F(LFileUpdateLockTest, ReplacesTheFileWholeAndPrivately) {
    std::string folder = Home().Path("data"), path = folder + "/store";
    mkdir(folder.c_str(), 0700);
    LFileUpdateLock lock;
    ASSERT_TRUE(lock.Lock(path.c_str(), 0600, kLFileLockTimeoutMs));
    EXPECT_EQ(LockedText(lock), "");
    ASSERT_TRUE(lock.Replace("first", 5));
    ASSERT_TRUE(lock.Replace("second", 6));
    lock.Unlock();
    EXPECT_EQ(ReadFileBytes(path), "second");
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // No temporary file is left behind.
    EXPECT_EQ(EntriesIn(folder), 1);
    // A path that cannot be created gives no lock, and nothing can be written.
    EXPECT_FALSE(lock.Lock(Home().Path("missing/folder/store").c_str(), 0600, 100));
    EXPECT_FALSE(lock.Replace("x", 1));
}

TEST_F(LFileUpdateLockTest, ALockHeldElsewhereTimesOutAndLeavesTheFile) {
    std::string path = Home().Path("held");
    WriteFileBytes(path, "content");
    tallion_test::LockHeldByChild holder(path, LOCK_EX);
    LFileUpdateLock lock;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(lock.Lock(path.c_str(), 0600, 200));
    EXPECT_GE(tallion_test::MillisecondsSince(start), 100);
    EXPECT_LT(tallion_test::MillisecondsSince(start), 2000);
    EXPECT_EQ(ReadFileBytes(path), "content");
}

TEST_F(LFileUpdateLockTest, AWaitingWriterLocksTheFileThatReplacedTheOneItWaitedFor) {
    std::string path = Home().Path("store");
    WriteFileBytes(path, "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        LFileUpdateLock held;
        bool locked = held.Lock(path.c_str(), 0600, kLFileLockTimeoutMs);
        char one = 1;
        if (!locked || write(ready[1], &one, 1) != 1)
            _exit(1);
        usleep(200000);
        _exit(held.Replace("new", 3) ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    LFileUpdateLock lock;
    ASSERT_TRUE(lock.Lock(path.c_str(), 0600, kLFileLockTimeoutMs));
    EXPECT_EQ(LockedText(lock), "new");
    ASSERT_TRUE(lock.Replace("newer", 5));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(ReadFileBytes(path), "newer");
}

} // namespace
