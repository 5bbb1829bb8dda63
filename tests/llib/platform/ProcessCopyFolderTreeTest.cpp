/*
 * Checks the folder tree copy on real files in a temporary home, along with the ways it can end
 * early. Each test builds a source tree, runs the copy with a process object that collects errors
 * and can ask for a stop, and then looks at the result code, the errors and what is on disk.
 * Failures that are hard to cause for real come from a file system object that installs itself for
 * its lifetime and passes on to the real one whatever it is not told to fail. Throughout, an error
 * has to name the path concerned and an unfinished file must not stay behind.
 */
#include "llib/platform/ProcessCopyFolderTree.h"
#include "llib/platform/LFolderCopyFileSystem.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/platform/PlatformTestProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A missing file also reads as an empty string, so a test of an empty copy has to check separately
// that the file exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool HasErrorNaming(const PlatformTestProcess& process, const std::string& path) {
    for (const std::string& error : process.errors)
        if (error.find(path) != std::string::npos)
            return true;
    return false;
}

// The real file system with one operation made to fail, and a record of what was opened.
class FaultyFileSystem : public LFolderCopyFileSystem {
public:
    // The replacement is global and lasts as long as the object, so it must be created before the
    // copy starts and only one may live at a time.
    FaultyFileSystem() { LFolderCopySetFileSystem(this); }
    ~FaultyFileSystem() override { LFolderCopySetFileSystem(nullptr); }

    int OpenRead(const char* path) override {
        opened.emplace_back(path);
        // The path is recorded before this check, so the size is the number of the current open,
        // counted from 1. A failed open is therefore in the list too: failReadAt = 2 fails the
        // file found at opened[1].
        if (failReadAt && int(opened.size()) == failReadAt) {
            errno = EIO;
            return -1;
        }
        return LFolderCopyFileSystem::OpenRead(path);
    }
    ssize_t CopyBytes(int from, int to, size_t count) override {
        if (copyError == -1)
            return LFolderCopyFileSystem::CopyBytes(from, to, count);
        // Zero without an error is what a copy call returns when the source ends, here before the
        // expected size is reached.
        if (copyError == 0)
            return 0;
        errno = copyError;
        return -1;
    }
    bool ListFolder(const char* path, std::vector<std::string>& names) override {
        if (failListing) {
            errno = EACCES;
            return false;
        }
        return LFolderCopyFileSystem::ListFolder(path, names);
    }
    int SyncFileSystem(int folder) override {
        if (failSync) {
            errno = EIO;
            return -1;
        }
        return LFolderCopyFileSystem::SyncFileSystem(folder);
    }

    std::vector<std::string> opened;
    // Counted from 1; 0 fails no open.
    int failReadAt = 0;
    int copyError = -1; // -1 copies, 0 ends early, else the errno of a failure
    bool failListing = false;
    bool failSync = false;
};

class ProcessCopyFolderTreeTest : public tallion_test::TestWithTemporaryHome {
protected:
    std::string Source() const { return Home().Path("source"); }
    std::string Destination() const { return Home().Path("copy"); }

    LProcessResult Copy(PlatformTestProcess& process) {
        ProcessCopyFolderTree order;
        // The order has arrays of fixed size, and snprintf cuts a longer path to fit.
        snprintf(order.source, sizeof order.source, "%s", Source().c_str());
        snprintf(order.destination, sizeof order.destination, "%s", Destination().c_str());
        return Process(process, order);
    }
};

TEST_F(ProcessCopyFolderTreeTest, CopiesNestedFoldersWithNamesContentsAndTimes) {
    WriteFile(Source() + "/請求書/2026/INV0001.txt", "合計=1000\n");
    WriteFile(Source() + "/請求書/空.txt", "");
    WriteFile(Source() + "/Company.txt", std::string(3000, 'x'));
    fs::create_directories(Source() + "/空のフォルダ");
    // The first entry is the access time, the second the modification time. Only the second is
    // checked below, down to the nanosecond.
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, (Source() + "/Company.txt").c_str(), old, 0), 0);
    // Set after the file inside was written, because creating an entry changes a folder's
    // modification time.
    ASSERT_EQ(utimensat(AT_FDCWD, (Source() + "/請求書/2026").c_str(), old, 0), 0);

    PlatformTestProcess process;
    ASSERT_EQ(Copy(process), kLProcessDone);
    EXPECT_TRUE(process.errors.empty());
    EXPECT_EQ(process.status[0], "フォルダにコピー...");

    EXPECT_EQ(ReadFile(Destination() + "/請求書/2026/INV0001.txt"), "合計=1000\n");
    EXPECT_TRUE(fs::is_regular_file(Destination() + "/請求書/空.txt"));
    EXPECT_EQ(fs::file_size(Destination() + "/請求書/空.txt"), 0u);
    EXPECT_EQ(ReadFile(Destination() + "/Company.txt"), std::string(3000, 'x'));
    EXPECT_TRUE(fs::is_directory(Destination() + "/空のフォルダ"));

    struct stat file, folder;
    ASSERT_EQ(stat((Destination() + "/Company.txt").c_str(), &file), 0);
    EXPECT_EQ(file.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(file.st_mtim.tv_nsec, 123456789);
    ASSERT_EQ(stat((Destination() + "/請求書/2026").c_str(), &folder), 0);
    // Holds only if the copy sets the folder's time after filling it, for the same reason as in
    // the source.
    EXPECT_EQ(folder.st_mtim.tv_sec, 1000000000);
    // The process's mask decides, never a mode of 0777.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(file.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(folder.st_mode & 0777, 0777 & ~mask);
}

TEST_F(ProcessCopyFolderTreeTest, StopWithinALargeFileLeavesNoPartOfIt) {
    WriteFile(Source() + "/a.txt", "a");
    const std::string big = Source() + "/z-big.bin";
    {
        // ftruncate gives the file its 100 MB without writing them, so the test stays quick.
        const int descriptor = open(big.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(ftruncate(descriptor, 100 << 20), 0);
        close(descriptor);
    }
    // Checks: one before each entry, one before each 8 MB of the big file.
    PlatformTestProcess process;
    // The fifth check falls inside the big file whichever entry comes first. With a.txt first,
    // checks 1 and 2 are the entries and 3 to 5 the big file's, so 16 MB are copied by then; the
    // file needs 13 such steps.
    process.StopAtCheck(5);
    ASSERT_EQ(Copy(process), kLProcessStopped);
    EXPECT_FALSE(fs::exists(Destination() + "/z-big.bin"));
    // A stop is the user's wish and no failure, so no error is reported.
    EXPECT_TRUE(process.errors.empty());
}

TEST_F(ProcessCopyFolderTreeTest, InjectedFailuresEndTheCopyNamingThePath) {
    // What the error names: a file opened for reading (by its index) or its copy, the
    // source folder or the copy's folder.
    enum Named { kOpenedSecond, kFirstCopy, kFirstSource, kSourceFolder, kCopyFolder };
    struct Case {
        const char* name;
        std::function<void(FaultyFileSystem&)> fault;
        Named named;
    };
    // A failed write is expected to name the copy, but a short copy names the source, since it is
    // the source that gave fewer bytes than expected.
    const Case cases[] = {
        {"read error at the second file", [](FaultyFileSystem& f) { f.failReadAt = 2; },
         kOpenedSecond},
        {"full disk", [](FaultyFileSystem& f) { f.copyError = ENOSPC; }, kFirstCopy},
        {"write error", [](FaultyFileSystem& f) { f.copyError = EIO; }, kFirstCopy},
        {"short copy", [](FaultyFileSystem& f) { f.copyError = 0; }, kFirstSource},
        {"unlistable source", [](FaultyFileSystem& f) { f.failListing = true; }, kSourceFolder},
        {"failed flush", [](FaultyFileSystem& f) { f.failSync = true; }, kCopyFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case had copied before it failed, so that the check for a
        // partly written file sees only this case.
        fs::remove_all(Destination());
        WriteFile(Source() + "/a.txt", "first");
        WriteFile(Source() + "/b.txt", "second");
        WriteFile(Source() + "/c.txt", "third");
        // Made anew for each case, so the list of opened files starts empty and no earlier fault
        // remains set.
        FaultyFileSystem faulty;
        c.fault(faulty);
        PlatformTestProcess process;
        EXPECT_EQ(Copy(process), kLProcessFailed);
        ASSERT_EQ(process.errors.size(), 1u);
        std::string named = c.named == kSourceFolder ? Source() : Destination();
        if (c.named == kOpenedSecond) {
            // Two opens and no third: the copy ended at the failing file. The name is taken from
            // the record, so the test does not depend on the order in which the folder is listed.
            ASSERT_EQ(faulty.opened.size(), 2u);
            named = faulty.opened[1];
        } else if (c.named != kSourceFolder && c.named != kCopyFolder) {
            ASSERT_EQ(faulty.opened.size(), 1u);
            named = faulty.opened[0];
            if (c.named == kFirstCopy)
                named = Destination() + named.substr(Source().size());
            // No partly written copy is left.
            EXPECT_FALSE(fs::exists(Destination() + faulty.opened[0].substr(Source().size())));
        }
        EXPECT_TRUE(HasErrorNaming(process, named)) << process.errors[0];
    }
}

TEST_F(ProcessCopyFolderTreeTest, LinksFifosAndDevicesAreRefusedUnopened) {
    WriteFile(Source() + "/target.txt", "secret");
    struct Case {
        const char* name;
        std::function<int(const std::string&)> make;
    };
    const Case cases[] = {
        {"link",
         [&](const std::string& p) {
             return symlink((Source() + "/target.txt").c_str(), p.c_str());
         }},
        {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }},
        {"device",
         [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Destination());
        const std::string special = Source() + "/0-special";
        // A link, fifo or device cannot be made where an entry already exists. For a link, this
        // removes the link itself and leaves target.txt.
        fs::remove(special);
        // Making a device node usually needs privileges, so that case is passed over when it
        // fails; a link or fifo that cannot be made is a real failure.
        if (c.make(special) != 0) {
            ASSERT_STREQ(c.name, "device") << "only a device may need privileges";
            continue;
        }
        // No fault is set; the object serves only for its list of opened paths. Opening a fifo for
        // reading could block until a writer comes, and opening a link would read its target.
        FaultyFileSystem faulty;
        PlatformTestProcess process;
        EXPECT_EQ(Copy(process), kLProcessFailed);
        EXPECT_TRUE(HasErrorNaming(process, special));
        for (const std::string& opened : faulty.opened)
            EXPECT_NE(opened, special);
        // symlink_status looks at the entry itself. Plain exists would follow a copied link and
        // miss one whose target is gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Destination() + "/0-special")));
        fs::remove(special);
    }
}

TEST_F(ProcessCopyFolderTreeTest, ACopyIntoTheSourceIsRefusedBeforeAnythingIsWritten) {
    WriteFile(Source() + "/sub/a.txt", "a");
    // The third path passes through a folder that does not exist and still means source/sub, so
    // the . and .. parts must be worked out before the comparison, without creating "new" on the
    // way.
    for (const std::string& destination :
         {Source(), Source() + "/sub/backup", Source() + "/./new/../sub"}) {
        SCOPED_TRACE(destination);
        PlatformTestProcess process;
        EXPECT_EQ(ProcessCopyFolderTreeRecursive(process, Source().c_str(), destination.c_str()),
                  kLProcessFailed);
        EXPECT_TRUE(HasErrorNaming(process, destination));
    }
    EXPECT_FALSE(fs::exists(Source() + "/sub/backup"));
    EXPECT_FALSE(fs::exists(Source() + "/new"));
    // A sibling whose name only begins like the source is not inside it.
    PlatformTestProcess process;
    // A bare comparison of leading characters would take source-backup for a path inside source;
    // the match has to end at a folder boundary.
    EXPECT_EQ(
        ProcessCopyFolderTreeRecursive(process, Source().c_str(), (Source() + "-backup").c_str()),
        kLProcessDone);
    EXPECT_EQ(ReadFile(Source() + "-backup/sub/a.txt"), "a");
}

} // namespace
