/*
 * Tests a lock that guards a whole-file replace, and the temporary files such a replace goes
 * through. A test locks a path, reads the content through the lock's descriptor, replaces it, and
 * then checks the path with plain file calls. Where a second process matters, a forked child holds
 * the lock or the temporary file, and pipes fix the order of the steps. Children leave through
 * _exit or a signal, so they never run on into the rest of the test.
 */
#include "llib/gen/LFileUpdateLock.h"

#include "llib/gen/LLoadText.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

class LFileUpdateLockTest : public tallion_test::TestWithTemporaryHome {
protected:
    // Reads through the lock's own descriptor, not the path, so the answer shows which file the
    // lock really holds.
    std::string LockedText(const LFileUpdateLock& lock) {
        LStringLongTemplate<char> text;
        EXPECT_TRUE(LLoadTextFromDescriptor(lock.GetDescriptor(), text));
        return text.c_str();
    }

    std::set<std::string> NamesIn(const std::string& folder) {
        std::set<std::string> names;
        DIR* directory = opendir(folder.c_str());
        while (dirent* entry = readdir(directory))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names.insert(entry->d_name);
        closedir(directory);
        return names;
    }

    int EntriesIn(const std::string& folder) {
        int count = 0;
        DIR* directory = opendir(folder.c_str());
        // Skips "." (its second character is the terminator) and ".." (its second is a dot), while
        // a name such as ".~Young1" counts because '~' sorts above '.'. A temporary file left
        // behind therefore raises the count.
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
    // The folder was empty, so Lock itself made the file, with nothing in it.
    EXPECT_EQ(LockedText(lock), "");
    ASSERT_TRUE(lock.Replace("first", 5));
    // A second Replace under the same Lock must work although the first already put its content at
    // the path.
    ASSERT_TRUE(lock.Replace("second", 6));
    lock.Unlock();
    EXPECT_EQ(ReadFileBytes(path), "second");
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permission bits.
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
    // Half the time-out is enough to tell a real wait from a refusal at the first try.
    EXPECT_GE(tallion_test::MillisecondsSince(start), 100);
    EXPECT_FALSE(tallion_test::LockIsFree(path, LOCK_EX)) << "the child still holds it";
    EXPECT_EQ(ReadFileBytes(path), "content");
}

TEST_F(LFileUpdateLockTest, AWaitingWriterLocksTheFileThatReplacedTheOneItWaitedFor) {
    std::string path = Home().Path("store");
    WriteFileBytes(path, "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        // The child takes the lock after the fork: a flock belongs to the open file, and a
        // descriptor inherited over the fork would share it with the parent.
        LFileUpdateLock held;
        bool locked = held.Lock(path.c_str(), 0600, kLFileLockTimeoutMs);
        char one = 1;
        if (!locked || write(ready[1], &one, 1) != 1)
            _exit(1);
        // Gives the parent time to open the old file and wait on it before the path gets a new
        // one.
        usleep(200000);
        _exit(held.Replace("new", 3) ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    LFileUpdateLock lock;
    ASSERT_TRUE(lock.Lock(path.c_str(), 0600, kLFileLockTimeoutMs));
    // "old" here would mean that the parent had locked the file already replaced, and its own
    // Replace would then not be ordered after the child's.
    EXPECT_EQ(LockedText(lock), "new");
    ASSERT_TRUE(lock.Replace("newer", 5));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(ReadFileBytes(path), "newer");
}

// The descriptor of a replaced file is closed by the helper thread: once the waits end, its
// lock is free for a writer that opened the old file and no descriptor of it is left open.
TEST_F(LFileUpdateLockTest, AReplacedFileIsLetGoByTheHelper) {
    std::string folder = Home().Path("data"), path = folder + "/store";
    mkdir(folder.c_str(), 0700);
    WriteFileBytes(path, "old");
    // Keeps the first file reachable after the path names another one, so that its lock can still
    // be tried.
    const int oldFile = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(oldFile, 0);
    // Counts this process's descriptors whose file is no longer at its path; Linux ends the link
    // text of such a descriptor with " (deleted)".
    auto openDeleted = [] {
        int count = 0;
        DIR* descriptors = opendir("/proc/self/fd");
        while (dirent* entry = readdir(descriptors)) {
            // readlink writes no terminator, so the zeroed array and the one byte held back supply
            // it.
            char target[4096] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (readlink(link.c_str(), target, sizeof target - 1) > 0 &&
                strstr(target, "/data/store (deleted)"))
                ++count;
        }
        closedir(descriptors);
        return count;
    };
    for (int round = 0; round < 3; ++round) {
        LFileUpdateLock lock;
        ASSERT_TRUE(lock.Lock(path.c_str(), 0600, kLFileLockTimeoutMs));
        ASSERT_TRUE(lock.Replace("new", 3));
    }
    // Must come before both checks below, since the closes happen on another thread.
    LFileWaitForLaterCloses();
    EXPECT_EQ(flock(oldFile, LOCK_EX | LOCK_NB), 0);
    // This descriptor is itself one of a deleted file, so it has to go before the count can be
    // zero.
    close(oldFile);
    EXPECT_EQ(openDeleted(), 0);
    EXPECT_EQ(ReadFileBytes(path), "new");
}

// Sets both times without following a link. A failed ASSERT ends only this helper, not the calling
// test.
void SetAgeInSeconds(const std::string& path, time_t age) {
    timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST_F(LFileUpdateLockTest, TheNextWriteOfAFolderRemovesWhatKilledWritersLeft) {
    std::string folder = Home().Path("records");
    mkdir(folder.c_str(), 0700);
    // A writer killed between writing its temporary file and moving it in place.
    pid_t killed = fork();
    if (killed == 0) {
        LTemporaryFile temporary;
        // SIGKILL runs no destructor, so the temporary file stays in the folder.
        if (temporary.Write(folder.c_str(), "hidden copy", 11, 0600))
            raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(killed, &status, 0);
    // Tells the kill from the _exit(1) of a failed Write.
    ASSERT_TRUE(WIFSIGNALED(status));
    std::set<std::string> left = NamesIn(folder);
    ASSERT_EQ(left.size(), 1u);
    std::string killedFile = *left.begin();
    EXPECT_EQ(ReadFileBytes(folder + "/" + killedFile), "hidden copy");

    // A writer that is still at work keeps its file, however old.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t alive = fork();
    if (alive == 0) {
        LTemporaryFile temporary;
        char byte = 1;
        if (!temporary.Write(folder.c_str(), "at work", 7, 0600) ||
            write(ready[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1)
            _exit(1);
        _exit(temporary.MoveOver((folder + "/done").c_str()) ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    std::set<std::string> names = NamesIn(folder);
    names.erase(killedFile);
    ASSERT_EQ(names.size(), 1u);
    std::string aliveFile = *names.begin();

    // Both files get the same age, two hours, so only the living writer can make the difference
    // between them.
    SetAgeInSeconds(folder + "/" + killedFile, 7200);
    SetAgeInSeconds(folder + "/" + aliveFile, 7200);
    // Nobody holds these, but they are too young to tell from a writer that has just
    // made its file; and names that are not temporary files stay whatever their age.
    WriteFileBytes(folder + "/.~Young1", "young");
    // Aged like the killed writer's file, so only their names can keep them.
    for (const char* other : {".~old", "a.dat", ".~Old1.dat"}) {
        WriteFileBytes(folder + "/" + other, "kept");
        SetAgeInSeconds(folder + "/" + other, 7200);
    }

    LFileUpdateLock lock;
    ASSERT_TRUE(lock.Lock((folder + "/store").c_str(), 0600, kLFileLockTimeoutMs));
    ASSERT_TRUE(lock.Replace("content", 7));
    lock.Unlock();
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{aliveFile, ".~Young1", ".~old", "a.dat",
                                                      ".~Old1.dat", "store"}));

    // Lets the living writer go on; its move succeeds only if the removal above spared its file.
    ASSERT_EQ(write(release[1], &byte, 1), 1);
    waitpid(alive, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(folder + "/done"), "at work");
    SetAgeInSeconds(folder + "/.~Young1", 7200);
    // Only ".~Young1" is left to remove: it is old now, and the living writer's file has become
    // "done".
    EXPECT_EQ(LFileRemoveStaleTemporaries(folder.c_str()), 1);
    EXPECT_EQ(NamesIn(folder),
              (std::set<std::string>{".~old", "a.dat", ".~Old1.dat", "store", "done"}));
    for (int end : {ready[0], ready[1], release[0], release[1]})
        close(end);
}

} // namespace
