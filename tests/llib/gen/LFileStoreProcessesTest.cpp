// The record store shared by several processes: what the desktop program, its threads
// and the background service do to one business at once.
#include "llib/gen/LFileStore.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LRecordText.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Gives each test a store in a temporary home and a list on it for the test's own process. The
// children make their own list objects over the store they inherit, so what they share with the
// test is the files on disk.
class LFileStoreProcessesTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_pStore = std::make_unique<LFileStoreDataStore>(Home().Root().c_str());
        m_pList = std::make_unique<LFileStoreListBase>(*m_pStore, "Invoices", "ID");
    }

    std::unique_ptr<LFileStoreDataStore> m_pStore;
    // Refers to *m_pStore, so it is declared after the store and thereby destroyed before it.
    std::unique_ptr<LFileStoreListBase> m_pList;
};

// The children save records without giving a key, so the list has to number them. If two children
// got the same number, one record would replace the other and fewer than 6 * 40 = 240 would be
// found.
TEST_F(LFileStoreProcessesTest, KeylessRecordsNeverShareANumber) {
    constexpr int kChildren = 6, kEach = 40;
    ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(kChildren, [&](int child) {
        LFileStoreListBase list(*m_pStore, "Invoices");
        for (int i = 0; i < kEach; ++i) {
            LRecord record;
            list.CreateNewRecord(record);
            record.SetInt("Child", child);
            record.SetInt("Index", i);
            if (!record.Flush())
                return false;
        }
        return true;
    }));
    std::set<std::pair<int, int>> seen;
    LRecord record;
    std::unique_ptr<LFileStoreIteratorBase> it(m_pList->CreateIteratorBase(record));
    int count = 0;
    // The iterator puts one record after another into the same object and leaves it unbound after
    // the last, which ends the loop.
    for (; record.IsBound(); it->Next(record), ++count)
        seen.insert({record.GetInt("Child", -1), record.GetInt("Index", -1)});
    EXPECT_EQ(count, kChildren * kEach);
    // The count alone would also accept 240 records with repeated contents; the set of pairs shows
    // that each child's records all arrived.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kChildren * kEach));
}

// All children open the same record, but each changes only its own field. A save that wrote back
// everything as it was opened would undo the fields of the others. After 15 rounds Field0 to
// Field3 must each hold 14, and Customer, which no child touches, its first value.
TEST_F(LFileStoreProcessesTest, ConcurrentSaversLoseNoChangedField) {
    {
        LRecord record;
        m_pList->CreateNewRecord(record, "INV1");
        record.SetString("Customer", "A");
        ASSERT_TRUE(record.Flush());
    }
    constexpr int kChildren = 4, kRounds = 15;
    ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(kChildren, [&](int child) {
        LFileStoreListBase list(*m_pStore, "Invoices");
        std::string field = "Field" + std::to_string(child);
        for (int round = 0; round < kRounds; ++round) {
            LRecord record;
            if (!list.Open(record, "INV1"))
                return false;
            record.SetInt(field.c_str(), round);
            if (!record.Flush())
                return false;
        }
        return true;
    }));
    LRecord record;
    ASSERT_TRUE(m_pList->Open(record, "INV1"));
    for (int child = 0; child < kChildren; ++child)
        EXPECT_EQ(record.GetInt(("Field" + std::to_string(child)).c_str(), -1), kRounds - 1);
    char customer[kLFixedBufferSize];
    record.GetString("Customer", "", customer);
    EXPECT_STREQ(customer, "A");
}

TEST_F(LFileStoreProcessesTest, CountersAcrossProcessesLoseNoIncrement) {
    constexpr int kChildren = 4, kEach = 25;
    ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(kChildren, [&](int) {
        LFileStoreListBase list(*m_pStore, "Invoices");
        // Reading and storing must be one step across processes: if two children both read 7, both
        // would store 8 and the total would fall short of 4 * 25 = 100. Nothing creates the record
        // beforehand, so the first call starts from GetInt's default of 0.
        for (int i = 0; i < kEach; ++i)
            if (!list.Update("Counter", [](LRecord& record) {
                    record.SetInt("Number", record.GetInt("Number", 0) + 1);
                    return true;
                }))
                return false;
        return true;
    }));
    LRecord record;
    ASSERT_TRUE(m_pList->Open(record, "Counter"));
    EXPECT_EQ(record.GetInt("Number", 0), kChildren * kEach);
}

// Each version of the record is one field whose value is a version letter repeated; a
// torn or empty file cannot pass for a version.
bool IsWholeVersion(const LRecord& record) {
    char tag[kLFixedBufferSize];
    record.GetString("Tag", "", tag);
    if (!tag[0])
        return false;
    LStringLongTemplate<char> body;
    record.GetString("Body", "", body);
    // The length reveals a text that was cut short, the loop below one that mixes two versions.
    if (body.GetLength() != 20000)
        return false;
    for (size_t i = 0; i < body.GetLength(); ++i)
        if (body.c_str()[i] != tag[0])
            return false;
    return true;
}

std::vector<std::string> TemporaryNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    // The prefix .~ marks the temporary files of saves, which stay behind when a writer is killed
    // halfway.
    while (dirent* entry = readdir(directory))
        if (strncmp(entry->d_name, ".~", 2) == 0)
            names.push_back(entry->d_name);
    closedir(directory);
    return names;
}

// In each of 12 rounds a child saves without pause until SIGKILL ends it. That signal cannot be
// caught, so the child gets no chance to finish or tidy up a save. Afterwards all records in the
// list must be whole, both the rewritten one and the new ones.
TEST_F(LFileStoreProcessesTest, AKilledWriterNeverLeavesATornRecord) {
    {
        LRecord record;
        m_pList->CreateNewRecord(record, "R");
        record.SetString("Tag", "a");
        record.SetString("Body", std::string(20000, 'a').c_str());
        ASSERT_TRUE(record.Flush());
    }
    // The fixed seed gives the same series of delays on each run, though the kills still fall at
    // different points of a save.
    std::mt19937 random(11);
    for (int round = 0; round < 12; ++round) {
        pid_t pid = fork();
        if (pid == 0) {
            LFileStoreListBase list(*m_pStore, "Invoices");
            // Has no end of its own: the child leaves through the kill or through _exit, which
            // does not run the exit handlers copied from the test process.
            for (int version = 0;; ++version) {
                LRecord record;
                if (!list.Open(record, "R"))
                    _exit(1);
                // The tags run from b to u and then start over, so a stands only for the version
                // saved before the first fork.
                std::string tag(1, static_cast<char>('b' + version % 20));
                record.SetString("Tag", tag.c_str());
                record.SetString("Body", std::string(20000, tag[0]).c_str());
                record.Flush();
                LRecord fresh;
                // A record without a key makes a new file, so the kill can also fall into a
                // creation and not just into the replacement of R.
                list.CreateNewRecord(fresh);
                fresh.SetString("Tag", tag.c_str());
                fresh.SetString("Body", std::string(20000, tag[0]).c_str());
                fresh.Flush();
            }
        }
        // Waits from 2 ms to just under 32 ms, so that the kills hit different stages.
        usleep(static_cast<useconds_t>(2000 + random() % 30000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        LRecord record;
        std::unique_ptr<LFileStoreIteratorBase> it(m_pList->CreateIteratorBase(record));
        for (; record.IsBound(); it->Next(record))
            ASSERT_TRUE(IsWholeVersion(record)) << "record " << record.GetPrimaryKey();
    }
    // What the killed writers left is theirs alone and goes once it is old enough that no
    // live writer can still be making it.
    std::string folder = m_pList->GetListFolder();
    for (const std::string& name : TemporaryNames(folder)) {
        // Sets access and modification time back by an hour, which spares the test a real wait
        // until the files count as old.
        timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + name).c_str(), old, 0), 0);
    }
    LFileRemoveStaleTemporaries(folder.c_str());
    EXPECT_TRUE(TemporaryNames(folder).empty());
}

TEST_F(LFileStoreProcessesTest, ReadersBesideAWriterSeeWholeVersionsOnly) {
    {
        LRecord record;
        m_pList->CreateNewRecord(record, "R");
        record.SetString("Tag", "a");
        record.SetString("Body", std::string(20000, 'a').c_str());
        ASSERT_TRUE(record.Flush());
    }
    pid_t pid = fork();
    if (pid == 0) {
        LFileStoreListBase list(*m_pStore, "Invoices");
        for (int version = 0;; ++version) {
            LRecord record;
            // The writer makes the record anew under the existing key instead of opening it, and
            // each save sets both Tag and Body.
            list.CreateNewRecord(record, "R");
            std::string tag(1, static_cast<char>('b' + version % 20));
            record.SetString("Tag", tag.c_str());
            record.SetString("Body", std::string(20000, tag[0]).c_str());
            record.Flush();
        }
    }
    std::set<std::string> seen;
    // Ends as soon as three different versions were read; the 200000 only bounds the loop. At
    // least two are required afterwards, since a single one would mean that no read met a change.
    for (int read = 0; read < 200000 && seen.size() < 3; ++read) {
        LRecord record;
        ASSERT_TRUE(m_pList->Open(record, "R"));
        ASSERT_TRUE(IsWholeVersion(record)) << "read " << read;
        char tag[kLFixedBufferSize];
        record.GetString("Tag", "", tag);
        seen.insert(tag);
    }
    // The child's loop never ends, so it has to be killed, and waitpid then collects it.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_GE(seen.size(), 2u) << "the reads met the writer";
}

TEST_F(LFileStoreProcessesTest, ALockHeldElsewhereFailsTheSave) {
    {
        LRecord record;
        m_pList->CreateNewRecord(record, "L");
        record.SetString("A", "1");
        ASSERT_TRUE(record.Flush());
    }
    std::string path;
    // The child locks the record's own file, so the record is saved first and its path is asked of
    // the list.
    ASSERT_TRUE(m_pList->MakeRecordPath(path, "L"));
    tallion_test::ShortLockWaits shortWaits;
    tallion_test::LockHeldByChild holder(path.c_str(), LOCK_EX);

    // A reader takes no lock: it sees the whole stored version.
    LRecord record;
    ASSERT_TRUE(m_pList->Open(record, "L"));
    EXPECT_EQ(record.GetInt("A", 0), 1);
    m_pList->CreateNewRecord(record, "L");
    record.SetString("A", "2");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(record.Flush());
    // The save must have waited for the lock before giving up: at least 9000 ms divided by the
    // divisor that shortWaits sets.
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(9000 / shortWaits.kDivisor));
    // A failed save keeps the change in the record, so the second Flush can store it after the
    // release without setting it again.
    EXPECT_TRUE(record.HasUnsavedChanges());

    holder.Release();
    EXPECT_TRUE(record.Flush());
    LRecord check;
    ASSERT_TRUE(m_pList->Open(check, "L"));
    EXPECT_EQ(check.GetInt("A", 0), 2);
}

} // namespace
