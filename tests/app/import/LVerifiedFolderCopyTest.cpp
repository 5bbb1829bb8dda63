/*
 * Runs verified backups and restores of a shared data folder on real files and compares whole
 * trees before and after. Snapshot turns a tree into a map that can be compared, and Beside lists
 * what a run left next to its target. SeedSharedFolder supplies the data, while FaultyFileSystem
 * puts itself under the copy code to make one chosen file fail. The tests cover the plain round
 * trip, then faults, stops, refused folders, linked folders and a killed process, and expect
 * either the new tree whole or the old one untouched.
 */
#include "app/import/LVerifiedFolderCopy.h"
#include "llib/platform/LFolderCopyFileSystem.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/platform/PlatformTestProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tallion_test::TestWithTemporaryHome;

// Makes the missing parent folders first, so tests can name deep paths directly. An existing file
// is replaced, and empty content still leaves an empty file.
void WriteFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Every entry below root by relative path: "d" for a folder, "f" and the bytes' size and
// hash for a file, "?" for anything else; no link is followed.
using TreeSnapshot = std::map<std::string, std::string>;

// A missing root gives an empty map. Each entry is judged by symlink_status, so a link shows as
// "?" even when it leads to a folder, and the iterator doesn't descend into it.
TreeSnapshot Snapshot(const std::string& root) {
    TreeSnapshot snapshot;
    if (!fs::exists(fs::symlink_status(root)))
        return snapshot;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
        const std::string relative = fs::relative(it->path(), root).string();
        const fs::file_status status = it->symlink_status();
        if (fs::is_directory(status)) {
            snapshot[relative] = "d";
        } else if (fs::is_regular_file(status)) {
            std::ifstream in(it->path(), std::ios::binary);
            const std::string bytes(std::istreambuf_iterator<char>(in), {});
            // std::hash promises equal results only within one run of the program, so snapshots
            // may be compared with each other but not with stored values.
            snapshot[relative] = "f" + std::to_string(bytes.size()) + ":" +
                                 std::to_string(std::hash<std::string>{}(bytes));
        } else {
            snapshot[relative] = "?";
        }
    }
    return snapshot;
}

// Names beside path that are not path itself, once the replaced data is removed.
std::vector<std::string> Beside(const std::string& path) {
    // Without this wait, a removal still under way could be listed as a leftover and fail the test
    // by chance.
    LVerifiedCopyWaitForRemovals();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        if (entry.path() != fs::path(path))
            names.push_back(entry.path().filename().string());
    return names;
}

// A shared data folder as users have them: two businesses, templates, images, empty
// files, Japanese and 255-byte names, and a large file.
void SeedSharedFolder(const std::string& root, bool large) {
    WriteFile(root + "/Invoices/1001.txt", "Total=1234500\r\nCustomer=山田商店\r\n");
    WriteFile(root + "/Misc/Company", "Name=本社\r\n");
    WriteFile(root + "/SalesPerson/佐藤", "");
    WriteFile(root + "/Templates/請求書テンプレート.tpl", std::string(4096, 'T'));
    // The explicit length 6 is needed because the bytes contain a NUL; built from the pointer
    // alone, the string would end after four bytes.
    WriteFile(root + "/Images/logo.jpg", std::string("\xff\xd8\xff\xe0\0\x10", 6));
    WriteFile(root + "/MultiBus/支店/Invoices/2001.txt", "Total=99\r\n");
    WriteFile(root + "/MultiBus/支店/Misc/Company", "Name=支店\r\n");
    fs::create_directories(root + "/CreditNotes");
    // 255 bytes is the longest name common Linux file systems take, so a copy that added even one
    // character to a file's name would fail here.
    WriteFile(root + "/Logs/" + std::string(255, 'n'), "long name");
    if (large) {
        // 20 MiB, mostly zeros, with a mark at every 4093rd byte. As 4093 isn't a divisor of 4096,
        // the marks fall at a different place in neighbouring 4096-byte blocks, so a block left
        // out or swapped changes the hash.
        std::string big(20u << 20, '\0');
        for (size_t i = 0; i < big.size(); i += 4093)
            big[i] = char(i * 31);
        WriteFile(root + "/Images/scan.bin", big);
    }
}

// The real file system with one fault made at the k-th opened file.
class FaultyFileSystem : public LFolderCopyFileSystem {
public:
    enum class Fault { None, ReadError, DiskFull, SilentFlip };
    // The object registers itself on construction and takes itself out again on destruction, so a
    // fault lasts exactly as long as its scope. Two of them must not overlap: the first one
    // destroyed would also switch off the other.
    FaultyFileSystem(Fault fault, int at) : m_fault(fault), m_at(at) {
        LFolderCopySetFileSystem(this);
    }
    ~FaultyFileSystem() override { LFolderCopySetFileSystem(nullptr); }

    // Opens are counted from 1 and the count never goes back, so each run needs a new object. With
    // at = 5 the first four opens go through and the fifth returns -1 with errno set, as a failed
    // open would; at = 0 matches no open.
    int OpenRead(const char* path) override {
        ++m_opened;
        if (m_fault == Fault::ReadError && m_opened == m_at) {
            errno = EIO;
            return -1;
        }
        return LFolderCopyFileSystem::OpenRead(path);
    }
    ssize_t CopyBytes(int from, int to, size_t count) override {
        // The bytes copied are taken to belong to the file opened last. While the count stands at
        // m_at each call for that file meets the fault, and the next open ends it. A ReadError has
        // already struck in OpenRead, so copying stays normal for it.
        if (m_opened != m_at || m_fault == Fault::None || m_fault == Fault::ReadError)
            return LFolderCopyFileSystem::CopyBytes(from, to, count);
        if (m_fault == Fault::DiskFull) {
            errno = ENOSPC;
            return -1;
        }
        // Writes the bytes with the first one changed, as a failing disk might.
        char buffer[4096];
        // At most 4096 bytes go through per call, so a larger request returns a short count and
        // the caller has to ask again for the rest.
        const ssize_t got = read(from, buffer, std::min(count, sizeof buffer));
        // Flipping the lowest bit always gives a different byte while the size stays the same and
        // no call reports an error. Only comparing the contents can find it.
        if (got > 0)
            buffer[0] = char(buffer[0] ^ 1);
        // The end of the file (0) and a read error (-1) are passed on as they came, with nothing
        // written.
        return got > 0 ? write(to, buffer, size_t(got)) : got;
    }

private:
    Fault m_fault;
    int m_at;
    int m_opened = 0;
};

// The paths lie in the temporary home, but the fixture creates neither folder: each test seeds
// shared() and makes backups() itself.
class VerifiedFolderCopyTest : public TestWithTemporaryHome {
protected:
    std::string shared() const { return Home().Path("data/Shared"); }
    std::string backups() const { return Home().Path("backups"); }
    static constexpr const char* kName = "Tallion-バックアップ-2025-03-07";
};

// Backs up a tree with a large file, then restores that backup twice: over other data and to a
// place where no folder exists yet.
TEST_F(VerifiedFolderCopyTest, BackupThenRestoreGivesTheTreeBackByteForByte) {
    SeedSharedFolder(shared(), true);
    const TreeSnapshot original = Snapshot(shared());
    fs::create_directories(backups());
    PlatformTestProcess process;
    ASSERT_EQ(LBackupCopyVerified(process, shared().c_str(), backups().c_str(), kName),
              kLProcessDone);
    const std::string backup = backups() + "/" + kName;
    EXPECT_EQ(Snapshot(backup), original);
    EXPECT_EQ(Beside(backup), std::vector<std::string>{});
    // The mask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // The finished backup has the mode of an ordinarily made folder: with a mask of 022 that is
    // 0755, not the 0700 of a private temporary folder.
    EXPECT_EQ(fs::status(backup).permissions(), fs::perms(0777 & ~mask));

    // Restored into a fresh home whose shared folder holds other data.
    const std::string fresh = Home().Path("fresh/Shared");
    // This file isn't in the backup, so a restore that merged the two trees instead of exchanging
    // them would leave it behind and fail the comparison.
    WriteFile(fresh + "/Invoices/9.txt", "other");
    ASSERT_EQ(LRestoreExchangeVerified(process, backup.c_str(), fresh.c_str()), kLProcessDone);
    EXPECT_EQ(Snapshot(fresh), original);
    EXPECT_EQ(Beside(fresh), std::vector<std::string>{});

    // A restore where there was no shared folder yet.
    const std::string empty = Home().Path("empty/Shared");
    // Only the parent is made; Shared itself must be absent for this case.
    fs::create_directories(Home().Path("empty"));
    ASSERT_EQ(LRestoreExchangeVerified(process, backup.c_str(), empty.c_str()), kLProcessDone);
    EXPECT_EQ(Snapshot(empty), original);
}

TEST_F(VerifiedFolderCopyTest, DraftOwnerFilesStayOutOfBackupsAndRestores) {
    SeedSharedFolder(shared(), false);
    WriteFile(shared() + "/Drafts/DFT3.txt", "Customer=山田商店\r\n");
    // Taken after the draft but before the owner files, so it already describes the tree a backup
    // should hold.
    TreeSnapshot expected = Snapshot(shared());
    WriteFile(shared() + "/Drafts/.DFT3.owner", "");
    WriteFile(shared() + "/MultiBus/支店/Drafts/.DFT9.owner", "");
    fs::create_directories(backups());
    PlatformTestProcess process;
    ASSERT_EQ(LBackupCopyVerified(process, shared().c_str(), backups().c_str(), kName),
              kLProcessDone);
    const std::string backup = backups() + "/" + kName;
    // Writing the second owner file also created the Drafts folder around it. The folder belongs
    // in the backup even though its only file is left out, so it is added to the expectation by
    // hand.
    expected["MultiBus/支店/Drafts"] = "d";
    EXPECT_EQ(Snapshot(backup), expected);

    // Restoring a folder that holds owner files (an older backup) leaves them out too.
    WriteFile(backup + "/Drafts/.DFT3.owner", "");
    const std::string fresh = Home().Path("fresh/Shared");
    fs::create_directories(Home().Path("fresh"));
    ASSERT_EQ(LRestoreExchangeVerified(process, backup.c_str(), fresh.c_str()), kLProcessDone);
    EXPECT_EQ(Snapshot(fresh), expected);
}

TEST_F(VerifiedFolderCopyTest, ASecondBackupOfTheDayReplacesTheFirstWhole) {
    SeedSharedFolder(shared(), false);
    fs::create_directories(backups());
    PlatformTestProcess process;
    ASSERT_EQ(LBackupCopyVerified(process, shared().c_str(), backups().c_str(), kName),
              kLProcessDone);
    // One file goes and another comes, so a second backup written over the first without clearing
    // it would still hold 1001.txt.
    fs::remove(shared() + "/Invoices/1001.txt");
    WriteFile(shared() + "/Invoices/1002.txt", "new");
    ASSERT_EQ(LBackupCopyVerified(process, shared().c_str(), backups().c_str(), kName),
              kLProcessDone);
    EXPECT_EQ(Snapshot(backups() + "/" + kName), Snapshot(shared()));
    EXPECT_EQ(Beside(backups() + "/" + kName), std::vector<std::string>{});
}

// Faults at the k-th file: the backup leaves no folder of its name (nor an earlier one
// changed), the restore leaves the shared folder as it was; neither leaves anything beside.
TEST_F(VerifiedFolderCopyTest, AFaultAtAnyFileLeavesTheOldStateWhole) {
    using Fault = FaultyFileSystem::Fault;
    // A row has either a fault at the file numbered at, or a stop at the check numbered
    // stopAtCheck; the other number is 0. Faults must end as failed and stops as stopped.
    struct Case {
        Fault fault;
        int at;
        int stopAtCheck;
        LProcessResult expected;
    };
    const Case cases[] = {
        {Fault::ReadError, 1, 0, kLProcessFailed}, {Fault::ReadError, 5, 0, kLProcessFailed},
        {Fault::DiskFull, 3, 0, kLProcessFailed},  {Fault::SilentFlip, 4, 0, kLProcessFailed},
        {Fault::None, 0, 6, kLProcessStopped},     {Fault::None, 0, 12, kLProcessStopped},
    };
    SeedSharedFolder(shared(), false);
    const TreeSnapshot original = Snapshot(shared());
    const std::string restoreSource = Home().Path("source");
    // Five files, so that a fault at the fifth open still finds a file to strike in the restore.
    WriteFile(restoreSource + "/Invoices/7.txt", "restored");
    WriteFile(restoreSource + "/Misc/a", "a");
    WriteFile(restoreSource + "/Misc/b", "b");
    WriteFile(restoreSource + "/Misc/c", "c");
    WriteFile(restoreSource + "/Quotes/d", "d");
    fs::create_directories(backups());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.fault) << " at " << c.at << "/" << c.stopAtCheck);
        {
            // The inner blocks give the backup and the restore a fresh open count and a fresh
            // process each. Snapshot and Beside read through the standard library, so the fault
            // doesn't touch the checks themselves.
            FaultyFileSystem files(c.fault, c.at);
            PlatformTestProcess process;
            process.StopAtCheck(c.stopAtCheck);
            EXPECT_EQ(LBackupCopyVerified(process, shared().c_str(), backups().c_str(), kName),
                      c.expected);
            EXPECT_FALSE(fs::exists(backups() + "/" + kName));
            // The folder must be empty again after each case, which also lets the next case start
            // from the same state.
            EXPECT_TRUE(fs::is_empty(backups()));
            // Only a failure must come with a message; for a stopped run the test asks for none.
            if (c.expected == kLProcessFailed) {
                EXPECT_FALSE(process.errors.empty());
            }
        }
        {
            FaultyFileSystem files(c.fault, c.at);
            PlatformTestProcess process;
            process.StopAtCheck(c.stopAtCheck);
            EXPECT_EQ(LRestoreExchangeVerified(process, restoreSource.c_str(), shared().c_str()),
                      c.expected);
            // The shared folder is compared with the snapshot taken before the first case, so
            // damage from an earlier case would show too.
            EXPECT_EQ(Snapshot(shared()), original);
            EXPECT_EQ(Beside(shared()), std::vector<std::string>{});
        }
    }
}

// Puts one entry that is neither a file nor a folder into an otherwise good restore folder, and
// expects a refusal that names that entry.
TEST_F(VerifiedFolderCopyTest, HostileRestoreFoldersAreRefusedBeforeAnythingChanges) {
    SeedSharedFolder(shared(), false);
    const TreeSnapshot original = Snapshot(shared());
    const std::string hostile = Home().Path("hostile");
    // Each function makes its entry at the given path and returns whether that worked: a link out
    // of the tree, a link to itself, a FIFO, a device and a socket.
    const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> entries = {
        {"Misc/etc", [](const std::string& p) { return symlink("/etc", p.c_str()) == 0; }},
        {"Misc/loop", [](const std::string& p) { return symlink(p.c_str(), p.c_str()) == 0; }},
        {"Invoices/fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
        {"Invoices/null",
         [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
        {"Invoices/socket",
         [](const std::string& p) {
             // bind creates the socket's entry in the file system, and the entry stays after
             // close. sun_path is a short fixed array, so the path of the temporary home has to
             // fit into it.
             const int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
             const bool made = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             close(s);
             return made;
         }},
    };
    for (const auto& [relative, make] : entries) {
        SCOPED_TRACE(relative);
        // Starts each case from a new folder so the entry under test is the only odd one.
        // remove_all deletes a link itself and doesn't follow it, so the target of Misc/etc stays
        // as it is.
        fs::remove_all(hostile);
        WriteFile(hostile + "/Invoices/1.txt", "1");
        fs::create_directories(hostile + "/Misc");
        const std::string path = hostile + "/" + relative;
        // Making a device usually needs privileges. If an entry can't be made the test fails for
        // it and goes on, rather than passing without having tried it.
        if (!make(path)) {
            ADD_FAILURE() << "could not make " << path;
            continue;
        }
        PlatformTestProcess process;
        // A FIFO opened for reading would block the test here.
        EXPECT_EQ(LRestoreExchangeVerified(process, hostile.c_str(), shared().c_str()),
                  kLProcessFailed);
        // Has to be an ASSERT, since the next check reads errors[0].
        ASSERT_EQ(process.errors.size(), 1u);
        EXPECT_NE(process.errors[0].find(path), std::string::npos) << process.errors[0];
        EXPECT_EQ(Snapshot(shared()), original);
        EXPECT_EQ(Beside(shared()), std::vector<std::string>{});
    }
}

// Tries the data folder as its own restore source, then a folder inside it written with a trailing
// slash, then a backup destination inside it. A backup placed there would become part of the tree
// being copied.
TEST_F(VerifiedFolderCopyTest, TheDataFolderItselfIsRefusedAsSourceOrDestination) {
    SeedSharedFolder(shared(), false);
    const TreeSnapshot original = Snapshot(shared());
    PlatformTestProcess process;
    EXPECT_EQ(LRestoreExchangeVerified(process, shared().c_str(), shared().c_str()),
              kLProcessFailed);
    EXPECT_EQ(
        LRestoreExchangeVerified(process, (shared() + "/MultiBus/").c_str(), shared().c_str()),
        kLProcessFailed);
    EXPECT_EQ(LBackupCopyVerified(process, shared().c_str(), (shared() + "/Images").c_str(), kName),
              kLProcessFailed);
    // One process collects the messages of all three calls, so this is one message for each
    // refusal.
    EXPECT_EQ(process.errors.size(), 3u);
    EXPECT_EQ(Snapshot(shared()), original);
}

// A shared data folder kept on another disk through a link: the restore replaces the
// folder the link leads to, whole, and keeps the link; a broken link and a restore folder
// that is a link are refused with a message that says so, before anything changes.
TEST_F(VerifiedFolderCopyTest, ARestoreWritesThroughALinkedDataFolder) {
    // Another file system where there is one, as a disk of its own.
    const std::string disk = fs::exists("/dev/shm") ? "/dev/shm" : Home().Path("disk");
    fs::create_directories(disk);
    // mkdtemp writes the unique name over the X's in place, so made points into this string, which
    // has to stay alive while made is used.
    std::string other = disk + "/tallion-disk-XXXXXX";
    char* made = mkdtemp(other.data());
    ASSERT_NE(made, nullptr);
    const std::string real = std::string(made) + "/Shared";
    // The folder may lie outside the temporary home, so nothing else would remove it. The
    // destructor also runs when an ASSERT leaves the test early.
    struct Cleanup {
        std::string folder;
        ~Cleanup() { fs::remove_all(folder); }
    } cleanup{made};
    WriteFile(real + "/Invoices/old.txt", "old");
    // Only the parent is made, because the link has to take the place of Shared itself.
    fs::create_directories(fs::path(shared()).parent_path());
    ASSERT_EQ(symlink(real.c_str(), shared().c_str()), 0);
    const std::string source = Home().Path("source");
    SeedSharedFolder(source, false);

    PlatformTestProcess process;
    ASSERT_EQ(LRestoreExchangeVerified(process, source.c_str(), shared().c_str()), kLProcessDone)
        << ::testing::PrintToString(process.errors);
    // A restore that renamed its new folder onto the given path would have put a real folder where
    // the link was.
    EXPECT_TRUE(fs::is_symlink(shared()));
    EXPECT_EQ(fs::read_symlink(shared()), real);
    EXPECT_EQ(Snapshot(real), Snapshot(source));
    EXPECT_EQ(Beside(real), std::vector<std::string>{});
    EXPECT_EQ(Beside(shared()), std::vector<std::string>{});
    // What a killed restore left beside the linked folder goes too.
    fs::create_directories(std::string(made) + "/.Shared.partial-abcdef");
    // The call gets the path of the link, yet the leftover lies beside the folder the link leads
    // to, so the link has to be resolved before looking.
    LRestoreRemoveLeftovers(shared().c_str());
    EXPECT_EQ(Beside(real), std::vector<std::string>{});

    const TreeSnapshot restored = Snapshot(real);
    const std::string linkedSource = Home().Path("linked-source");
    ASSERT_EQ(symlink(source.c_str(), linkedSource.c_str()), 0);
    // fs::remove takes away the link only; the restored folder stays and is compared again below.
    fs::remove(shared());
    // From here on the data link is broken for both rows. The second row still expects the message
    // about the restore folder, so the source has to be checked before the data folder.
    ASSERT_EQ(symlink((real + "-gone").c_str(), shared().c_str()), 0);
    const struct {
        const char* title;
        std::string source;
        std::string message;
    } refused[] = {
        {"broken link", source,
         "データフォルダ「" + shared() + "」はリンクですが、リンク先のフォルダがありません。"},
        {"linked restore folder", linkedSource,
         "「" + linkedSource +
             "」はフォルダへのリンクのため、復元に使用できません。リンク先のフォルダを選んでくださ"
             "い。"},
    };
    for (const auto& test : refused) {
        SCOPED_TRACE(test.title);
        PlatformTestProcess refusal;
        EXPECT_EQ(LRestoreExchangeVerified(refusal, test.source.c_str(), shared().c_str()),
                  kLProcessFailed);
        // Comparing the whole list also proves that no second message follows.
        EXPECT_EQ(refusal.errors, std::vector<std::string>{test.message});
        EXPECT_EQ(fs::read_symlink(shared()), real + "-gone");
        EXPECT_EQ(Snapshot(real), restored);
        EXPECT_EQ(Beside(real), std::vector<std::string>{});
    }
}

// A restore killed at random moments: the shared folder is always the old or the new tree
// whole, and what is left beside it goes at the next run.
TEST_F(VerifiedFolderCopyTest, ARestoreKilledAtAnyMomentLeavesOldOrNewWhole) {
    const std::string source = Home().Path("source");
    // Three hundred files make the copy take long enough for a kill to land inside it. The letter
    // changes from file to file: file 0 holds a's and file 27 holds b's.
    for (int i = 0; i < 300; ++i)
        WriteFile(source + "/Invoices/" + std::to_string(i) + ".txt",
                  std::string(2000, 'a' + i % 26));
    WriteFile(shared() + "/Invoices/old.txt", "old");
    const TreeSnapshot newTree = Snapshot(source);
    const TreeSnapshot oldTree = Snapshot(shared());
    // The fixed seed gives the same delays in each run; where in the restore a kill lands still
    // depends on the machine.
    std::mt19937 random(83);
    int sawOld = 0, sawNew = 0;
    for (int kill = 0; kill < 8; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LProcessInterfaceVoid process;
            LRestoreExchangeVerified(process, source.c_str(), shared().c_str());
            // _exit ends the child without running destructors or the rest of the test, so it
            // can't remove the temporary home the parent still uses.
            _exit(0);
        }
        // Waits up to 60 ms. The child may already have finished by then, which is fine: until
        // waitpid collects it, its process id can't go to another process, so the kill can't hit a
        // stranger.
        usleep(std::uniform_int_distribution<useconds_t>(0, 60000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        // Once this returns the child is gone, so the snapshot can't catch the folder halfway
        // through a change.
        waitpid(child, &status, 0);
        const TreeSnapshot now = Snapshot(shared());
        EXPECT_TRUE(now == oldTree || now == newTree) << "after kill " << kill;
        (now == oldTree ? sawOld : sawNew)++;
        // Clearing up after each round also means that a leftover found later must come from the
        // latest kill.
        LRestoreRemoveLeftovers(shared().c_str());
        EXPECT_EQ(Beside(shared()), std::vector<std::string>{});
        // After a finished restore the old tree is put back; otherwise each later round would
        // start from the new tree and prove nothing.
        if (now == newTree) {
            fs::remove_all(shared());
            WriteFile(shared() + "/Invoices/old.txt", "old");
        }
    }
    // The counts are recorded, not checked, because timing decides how often each outcome occurs.
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
}

} // namespace
