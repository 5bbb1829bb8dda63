/*
 * Checks how section files are written to disk: the exact text, the state kept after a save, the
 * behaviour when the file is locked, and the saving at process exit. Sections and entries are
 * built in memory and mark the file dirty, and a successful save clears that mark.
 */
#include "llib/gen/LDatFile.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

class LDatFileTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LDatFileTest, SavesSectionsAndEntriesInOrder) {
    std::string path = Home().Path("options.ini");
    WriteFileBytes(path, std::string(5000, '#')); // longer than what replaces it
    LDatFileNativeFile file(path.c_str());
    LDatFileNativeSection* s1 = file.AddSection("S1");
    s1->AddEntry("a", "1");
    s1->AddEntry("b", "2");
    file.AddSection("S2");
    EXPECT_TRUE(file.IsDirty());

    ASSERT_TRUE(file.Save());
    // Lines end in CR LF and a blank line closes each section, even one without entries. An exact
    // match also shows that nothing of the longer old file is left behind.
    const std::string expected = "[S1]\r\na=1\r\nb=2\r\n\r\n[S2]\r\n\r\n";
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_FALSE(file.IsDirty());
    // After saving, the object's own time and size must agree with the file on disk.
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(file.GetModificationTime(), status.st_mtime);
    EXPECT_EQ(file.GetSize(), static_cast<long long>(expected.size()));
}

TEST_F(LDatFileTest, LongLinesAreWrittenWhole) {
    std::string path = Home().Path("long.ini");
    std::string value(2000, 'v');
    LDatFileNativeFile file(path.c_str());
    file.AddSection("S")->AddEntry("key", value.c_str());
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nkey=" + value + "\r\n\r\n");
}

TEST_F(LDatFileTest, ALockedFileIsLeftAloneAndStaysDirty) {
    std::string path = Home().Path("held.ini");
    WriteFileBytes(path, "[Old]\r\n\r\n");
    LDatFileNativeFile file(path.c_str());
    file.AddSection("New");
    // Divides the waiting times by kDivisor, so it has to exist before Save is called.
    tallion_test::ShortLockWaits shortWaits;
    // Another process holds a shared lock, which is enough to keep Save from writing.
    tallion_test::LockHeldByChild reader(path, LOCK_SH);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Save());
    // Save keeps trying for about 900 ms, scaled down here, before it gives up.
    EXPECT_GE(tallion_test::MillisecondsSince(start), 900 / shortWaits.kDivisor);
    EXPECT_EQ(ReadFileBytes(path), "[Old]\r\n\r\n");
    EXPECT_TRUE(file.IsDirty());
    // A missing folder is not created; Save just reports failure.
    EXPECT_FALSE(LDatFileNativeFile(Home().Path("no/folder.ini").c_str()).Save());
}

TEST_F(LDatFileTest, ProcessExitSavesTheDirtyFiles) {
    std::string dirty = Home().Path("dirty.ini"), clean = Home().Path("clean.ini");
    // The saving happens while a process ends, so a child is made to end and the parent reads the
    // files afterwards.
    pid_t child = fork();
    if (child == 0) {
        {
            // The inner block gives the mutex back before exit, which does not run the destructors
            // of local objects.
            std::lock_guard<std::recursive_mutex> lock(gDatFileNativeSystem.GetMutex());
            gDatFileNativeSystem.AddFile(dirty.c_str())->AddSection("S")->AddEntry("k", "v");
            LDatFileNativeFile* saved = gDatFileNativeSystem.AddFile(clean.c_str());
            saved->AddSection("Saved");
            saved->Save();
        }
        // This file was saved and is no longer dirty. The new content would be lost if the exit
        // wrote it again.
        WriteFileBytes(clean, "changed since");
        // The normal exit runs the exit handlers and static destructors; _exit would skip them.
        exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(dirty), "[S]\r\nk=v\r\n\r\n");
    EXPECT_EQ(ReadFileBytes(clean), "changed since");
}

} // namespace
