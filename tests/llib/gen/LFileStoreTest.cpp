/*
 * Checks the file store through real files: the tests change records by way of lists and then
 * compare the bytes of the .dat files with literal text. The fixture sets up one store and one
 * list on it inside a temporary home, and tests that need a second writer open another record or
 * list on the same store. Changes collect in a record and reach its file through Flush or Update,
 * and also when the record is destroyed or a walk moves on, so the inner blocks in the tests
 * matter. The sync tests also read the notices that saves and deletes send to a local socket.
 */
#include "llib/gen/LFileStore.h"
#include "llib/gen/LFileStoreSync.h"
#include "llib/gen/LNamedPipe.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

class LFileStoreTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The base class goes first, before Home() is asked for its root.
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_pStore = std::make_unique<LFileStoreDataStore>(Home().Root().c_str());
        m_pList = std::make_unique<LFileStoreListBase>(*m_pStore, "Customers", "ID");
        // The tests put record files into the list folder themselves.
        mkdir((Home().Root() + "/Customers").c_str(), 0700);
    }
    // Takes the name as it stands in the folder, already percent-encoded: the file of the key "a/b
    // c" is asked for as "a%2Fb%20c". The tests spell the encoding out, so that a change in the
    // store's encoding shows up as a failure.
    std::string RecordPath(const std::string& encodedName) const {
        return Home().Root() + "/Customers/" + encodedName + ".dat";
    }
    std::vector<std::string> WalkKeys() const { return WalkKeys(*m_pList); }
    // Gives the keys in the order of the walk, which the tests do not rely on: where several keys
    // come back, they are sorted or put into a set first.
    static std::vector<std::string> WalkKeys(const LFileStoreListBase& list) {
        std::vector<std::string> keys;
        LRecord record;
        // Creating the iterator already binds the record to the first entry, hence the test before
        // the first Next. With nothing to list the record stays unbound and the result is empty.
        std::unique_ptr<LFileStoreIteratorBase> it(list.CreateIteratorBase(record));
        for (; record.IsBound(); it->Next(record))
            keys.push_back(record.GetPrimaryKey());
        return keys;
    }

    // Declared before the list that is built on it, so that it is destroyed after that list.
    std::unique_ptr<LFileStoreDataStore> m_pStore;
    std::unique_ptr<LFileStoreListBase> m_pList;
};

TEST_F(LFileStoreTest, FileFormatToTheByte) {
    {
        LRecord record;
        m_pList->CreateNewRecord(record, "a/b c");
        record.SetString("A", "1 2");
        record.SetString("B", "x&y=z");
        EXPECT_TRUE(record.Flush());
    }
    // Separators inside a value are encoded (& as %26, = as %3D), so a reader can split the text
    // before it decodes anything. A space is written as %20, not as a plus sign, and the fields
    // stand in the order they were set.
    EXPECT_EQ(ReadFileBytes(RecordPath("a%2Fb%20c")), "A=1%202&B=x%26y%3Dz");
    EXPECT_EQ(WalkKeys(), std::vector<std::string>{"a/b c"});

    LRecord record;
    ASSERT_TRUE(m_pList->Open(record, "a/b c"));
    char value[kLFixedBufferSize];
    record.GetString("B", "", value);
    EXPECT_STREQ(value, "x&y=z");
    // Reading a field must not mark the record as changed, or a mere reader would write the file.
    EXPECT_FALSE(record.HasUnsavedChanges());
}

TEST_F(LFileStoreTest, LenientReadingEmptyFilesAndMissingKeys) {
    // Five parts lie between the separators: a=1, then b with neither sign nor value, then =x
    // without a name, then nothing, then c. Three of them are fields. In c the plus sign is read
    // as a space and %41 as A, which gives "A B".
    WriteFileBytes(RecordPath("k"), "a=1&b&=x&&c=%41+%42");
    WriteFileBytes(RecordPath("empty"), "");
    LRecord record;
    ASSERT_TRUE(m_pList->Open(record, "k"));
    char value[kLFixedBufferSize];
    record.GetString("c", "", value);
    EXPECT_STREQ(value, "A B");
    EXPECT_TRUE(record.TestFieldExists("b"));
    EXPECT_EQ(record.GetFields().GetCount(), 3u);

    // The same record is bound to another file here; nothing of the fields of "k" may remain.
    ASSERT_TRUE(m_pList->Open(record, "empty"));
    EXPECT_EQ(record.GetFields().GetFirst(), nullptr);
    // A field that is set and deleted again before the save leaves no trace, and the save still
    // succeeds.
    record.SetString("x", "1");
    record.DeleteField("x");
    EXPECT_TRUE(record.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("empty")), "");

    // A failed Open also unbinds the record, which was bound to "empty" until now.
    EXPECT_FALSE(m_pList->Open(record, "missing"));
    EXPECT_FALSE(record.IsBound());
    m_pList->OpenAlways(record, "missing");
    EXPECT_TRUE(record.IsBound());
    // The loaded key names the file that the record came from. It is empty until the first save
    // has made that file, and equals the key afterwards.
    EXPECT_STREQ(record.GetLoadedKey(), "");
    record.SetString("Name", "new");
    EXPECT_TRUE(record.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("missing")), "Name=new");
    EXPECT_STREQ(record.GetLoadedKey(), "missing");
}

// A list folder is made by the first write into it, whichever write that is; a list read
// before finds nothing and makes no folder. A staged list makes its staging folder only.
TEST_F(LFileStoreTest, TheFirstWriteMakesTheListFolder) {
    auto isFolder = [](const std::string& path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    };
    // Returns true because it also serves as the function given to Update, where false means that
    // nothing is to be saved.
    auto setOne = [](LRecord& record) {
        record.SetInt("N", 1);
        return true;
    };
    // Has the same root as the fixture's store, but its lists live under the staging folder, so
    // GetListFolder leads there.
    LFileStoreDataStore staged(Home().Root().c_str());
    ASSERT_EQ(mkdir((Home().Root() + "/stage").c_str(), 0700), 0);
    staged.SetStagingFolder((Home().Root() + "/stage").c_str());
    struct Case {
        const char* name;
        const LFileStoreDataStore& store;
        std::function<bool(const LFileStoreListBase&)> write;
    } cases[] = {
        {"Keyed", *m_pStore,
         [&](const LFileStoreListBase& list) {
             LRecord record;
             list.CreateNewRecord(record, "k");
             return setOne(record) && record.Flush();
         }},
        {"Numbered", *m_pStore,
         [&](const LFileStoreListBase& list) {
             LRecord record;
             list.CreateNewRecord(record);
             return setOne(record) && record.Flush();
         }},
        {"Reserved", *m_pStore,
         [](const LFileStoreListBase& list) {
             LRecord record;
             // The call has to write by itself: no field is set and no Flush follows, yet the
             // folder and one record must exist afterwards.
             return list.CreateNewRecordReserved(record, "k") == kLFileStoreSaved;
         }},
        {"Updated", *m_pStore,
         [&](const LFileStoreListBase& list) { return list.Update("k", setOne); }},
        {"Staged", staged,
         [&](const LFileStoreListBase& list) { return list.Update("k", setOne); }},
    };
    for (const Case& c : cases) {
        LFileStoreListBase list(c.store, c.name);
        LRecord record;
        // The reads come before the write on purpose: they run against a folder that does not
        // exist, and the check after them shows that they did not make it.
        EXPECT_FALSE(list.Open(record, "k")) << c.name;
        EXPECT_TRUE(WalkKeys(list).empty()) << c.name;
        EXPECT_FALSE(isFolder(list.GetListFolder())) << c.name;
        EXPECT_TRUE(c.write(list)) << c.name;
        EXPECT_TRUE(isFolder(list.GetListFolder())) << c.name;
        EXPECT_EQ(WalkKeys(list).size(), 1u) << c.name;
    }
    // The root must not have got a second, empty folder for the staged list.
    EXPECT_FALSE(isFolder(Home().Root() + "/Staged"));
}

TEST_F(LFileStoreTest, NewRecordsTakeTheFirstFreeNumbers) {
    WriteFileBytes(RecordPath("1"), "");
    WriteFileBytes(RecordPath("3"), "");
    std::vector<std::string> keys;
    // With 1 and 3 taken, the first pass gets 2, the gap, and the second gets 4, past the end.
    // That is why file 4 holds N=1, the value of the second pass.
    for (int i = 0; i < 2; ++i) {
        LRecord record;
        m_pList->CreateNewRecord(record);
        record.SetInt("N", i);
        EXPECT_TRUE(record.Flush());
        keys.push_back(record.GetPrimaryKey());
        EXPECT_STREQ(record.GetLoadedKey(), record.GetPrimaryKey());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(ReadFileBytes(RecordPath("4")), "N=1");
}

TEST_F(LFileStoreTest, MergeKeepsOtherWritersFields) {
    WriteFileBytes(RecordPath("c"), "X=old&Y=old&Z=z");
    LRecord mine;
    ASSERT_TRUE(m_pList->Open(mine, "c"));
    // Another writer changes X and adds W meanwhile.
    {
        // There is no Flush here: the record saves its changes when it is destroyed at the end of
        // this block.
        LRecord other;
        ASSERT_TRUE(m_pList->Open(other, "c"));
        other.SetString("X", "theirs");
        other.SetString("W", "w");
    }
    // This record still holds X=old from its load. Its save may carry over just what it changed
    // itself, here Y, and takes the rest from the file as it is now.
    mine.SetString("Y", "mine");
    EXPECT_TRUE(mine.Flush());
    // Known fields keep their places in the file, and W, which was added, comes last.
    EXPECT_EQ(ReadFileBytes(RecordPath("c")), "X=theirs&Y=mine&Z=z&W=w");

    // Both change X: the saver wins.
    {
        LRecord other;
        ASSERT_TRUE(m_pList->Open(other, "c"));
        other.SetString("X", "second");
    }
    mine.SetString("X", "last");
    EXPECT_TRUE(mine.Flush());
    // Read through a fresh record, since the two others hold fields in memory from before.
    LRecord check;
    ASSERT_TRUE(m_pList->Open(check, "c"));
    char value[kLFixedBufferSize];
    check.GetString("X", "", value);
    EXPECT_STREQ(value, "last");
}

TEST_F(LFileStoreTest, DeletedFieldsStayDeleted) {
    WriteFileBytes(RecordPath("d"), "X=1&Y=2");
    LRecord record;
    ASSERT_TRUE(m_pList->Open(record, "d"));
    record.DeleteField("X");
    EXPECT_FALSE(record.TestFieldExists("X"));
    EXPECT_TRUE(record.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("d")), "Y=2");
    // The second save must not bring X back out of what the record loaded at first.
    record.SetString("Y", "3");
    EXPECT_TRUE(record.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("d")), "Y=3");
}

// Files that our writer never makes: a save of an unrelated field, through Flush or
// Update, changes nothing else of what a reader sees, and the parts that are no field
// stay in the file. The first of two fields of one name is the field.
TEST_F(LFileStoreTest, AnUnrelatedSaveKeepsWhatAHostileFileHolds) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        // A std::string because some of these files hold NUL bytes: the s suffix keeps the full
        // length, where a plain literal would be cut at the first NUL.
        std::string file;
        std::vector<std::pair<std::string, std::string>> fields;
        // First come the fields in their old order, then the new field S, then the parts that are
        // no field, with their bytes unchanged.
        std::string afterSave;
    };
    // In the first case the NUL ends the value of B, so B reads as 2 and the rest, NUL and C=3, is
    // no field: C is not found. After the save that rest stands at the end as a part of its own,
    // still beginning with its NUL, so C does not turn into a field.
    const Case cases[] = {
        {"a NUL byte",
         "A=1&B=2\0C=3&D=4"s,
         {{"A", "1"}, {"B", "2"}, {"C", ""}, {"D", "4"}},
         "A=1&B=2&D=4&S=s&\0C=3"s},
        {"two NUL bytes",
         "A=1\0x&B=2\0y&C=3"s,
         {{"A", "1"}, {"B", "2"}, {"C", "3"}},
         "A=1&B=2&C=3&S=s&\0x&\0y"s},
        {"a repeated name", "A=1&B=2&A=2", {{"A", "1"}, {"B", "2"}}, "A=1&B=2&S=s&A=2"},
        {"pairs without a name", "=x&B=2&%00=y&&", {{"B", "2"}}, "B=2&S=s&=x&%00=y"},
        {"a NUL byte at the start", "\0A=1&B=2"s, {{"A", ""}, {"B", "2"}}, "B=2&S=s&\0A=1"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each file is written afresh and saved once through Flush and once through Update. Both
        // ways must give the same bytes.
        for (int viaUpdate = 0; viaUpdate < 2; ++viaUpdate) {
            WriteFileBytes(RecordPath("h"), c.file);
            if (viaUpdate) {
                ASSERT_TRUE(m_pList->Update("h", [](LRecord& record) {
                    record.SetString("S", "s");
                    return true;
                }));
            } else {
                LRecord record;
                ASSERT_TRUE(m_pList->Open(record, "h"));
                record.SetString("S", "s");
                ASSERT_TRUE(record.Flush());
            }
            EXPECT_EQ(ReadFileBytes(RecordPath("h")), c.afterSave);
            // A second unrelated save changes nothing more.
            {
                LRecord record;
                ASSERT_TRUE(m_pList->Open(record, "h"));
                // Saved by the destructor. It reads back the rearranged file, so it shows that the
                // new order means the same as the old one.
                record.SetString("T", "t");
            }
            LRecord check;
            ASSERT_TRUE(m_pList->Open(check, "h"));
            for (const auto& [name, value] : c.fields) {
                char read[kLFixedBufferSize];
                // A name that is no field gives the default, here the empty string. This is what
                // the cases that list an empty value expect.
                check.GetString(name.c_str(), "", read);
                EXPECT_EQ(read, value) << name;
            }
        }
    }

    // Setting or deleting a field drops its later pairs, so that none comes to light.
    WriteFileBytes(RecordPath("h"), "A=1&B=2&A=2");
    LRecord record;
    ASSERT_TRUE(m_pList->Open(record, "h"));
    // The first pair takes the new value in its place and the later A=2 goes. If it stayed,
    // deleting A afterwards would let the old 2 appear.
    record.SetString("A", "3");
    ASSERT_TRUE(record.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("h")), "A=3&B=2");
    WriteFileBytes(RecordPath("h"), "A=1&B=2&A=2");
    ASSERT_TRUE(m_pList->Open(record, "h"));
    record.DeleteField("A");
    ASSERT_TRUE(record.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("h")), "B=2");
}

TEST_F(LFileStoreTest, RenameNeverReplacesAnotherRecord) {
    WriteFileBytes(RecordPath("old"), "N=1");
    WriteFileBytes(RecordPath("taken"), "N=2");
    LRecord record;
    ASSERT_TRUE(m_pList->Open(record, "old"));
    record.SetPrimaryKey("taken");
    record.SetString("N", "3");
    // Flush reports the failed rename, but the changed field is not lost: it is saved under the
    // old key, so "old" holds N=3 while "taken" keeps N=2.
    EXPECT_FALSE(record.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("taken")), "N=2");
    EXPECT_EQ(ReadFileBytes(RecordPath("old")), "N=3");

    // The record is still usable after the refusal, and a free key completes the rename.
    record.SetPrimaryKey("free");
    EXPECT_TRUE(record.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("free")), "N=3");
    EXPECT_FALSE(LFile::TestFileExists(RecordPath("old").c_str()));
    // Later saves must go to the new file and not bring the old one back.
    record.SetString("N", "4");
    EXPECT_TRUE(record.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("free")), "N=4");
}

TEST_F(LFileStoreTest, KeysThatDoNotFitAreRefused) {
    std::string kanji;
    for (int i = 0; i < 27; ++i)
        kanji += "株";
    // The longest key of kanji a file name holds, whatever the folder's path.
    LRecord longest;
    // Each of these characters is three bytes in UTF-8 and each byte becomes three characters such
    // as %E6, so 27 of them make 243, or 247 with ".dat". One more would make 256, above the 255
    // bytes that Linux allows in a file name.
    m_pList->CreateNewRecord(longest, kanji.c_str());
    longest.SetString("A", "1");
    EXPECT_TRUE(longest.Flush());
    EXPECT_TRUE(m_pList->TestRecordExists(kanji.c_str()));
    EXPECT_TRUE(m_pList->Delete(kanji.c_str()));
    // Brings the key to 40 characters, which would need a file name of 364 bytes.
    for (int i = 27; i < 40; ++i)
        kanji += "株";
    LRecord record;
    m_pList->CreateNewRecord(record, kanji.c_str());
    record.SetString("A", "1");
    EXPECT_FALSE(record.Flush());
    // The long key is refused outright, not cut down to one that fits: a shortened key would show
    // up in this walk.
    EXPECT_TRUE(WalkKeys().empty());
    EXPECT_FALSE(m_pList->TestRecordExists(kanji.c_str()));
}

// Keys that begin with a dot name files that do not: no listing passes over them. A record
// whose file was named with the dot as it is (before such dots were encoded) is read,
// listed, saved and deleted in that file, never doubled by a second one.
TEST_F(LFileStoreTest, KeysThatBeginWithADotAreNeitherHiddenNorDoubled) {
    for (const char* key : {".NET Solutions", ".5-NUT", ".", ".."}) {
        LRecord record;
        m_pList->CreateNewRecord(record, key);
        record.SetString("A", key);
        EXPECT_TRUE(record.Flush()) << key;
    }
    // Put there by hand, because the store itself now writes a leading dot as %2E.
    WriteFileBytes(RecordPath(".old%20key"), "N=1");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Home().Root() + "/Customers"))
        files.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order.
    std::sort(files.begin(), files.end());
    // Just the first dot is encoded. The key ".." becomes "%2E." and with the extension
    // "%2E..dat", while "." becomes "%2E.dat".
    EXPECT_EQ(files, (std::vector<std::string>{"%2E..dat", "%2E.dat", "%2E5-NUT.dat",
                                               "%2ENET%20Solutions.dat", ".old%20key.dat"}));
    std::vector<std::string> keys = WalkKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{".", "..", ".5-NUT", ".NET Solutions", ".old key"}));

    LRecord record;
    ASSERT_TRUE(m_pList->Open(record, ".old key"));
    EXPECT_EQ(record.GetInt("N", 0), 1);
    record.SetInt("N", 2);
    EXPECT_TRUE(record.Flush());
    // Update has to find the file with the plain dot as well. It sees N=2 from the save before and
    // so sets M to 3.
    EXPECT_TRUE(m_pList->Update(".old key", [](LRecord& stored) {
        stored.SetInt("M", stored.GetInt("N", 0) + 1);
        return true;
    }));
    EXPECT_EQ(ReadFileBytes(RecordPath(".old%20key")), "N=2&M=3");
    // No twin with the encoded dot may appear, or the key would have two files.
    EXPECT_FALSE(std::filesystem::exists(RecordPath("%2Eold%20key")));
    EXPECT_TRUE(m_pList->Delete(".old key"));
    EXPECT_FALSE(m_pList->TestRecordExists(".old key"));
    EXPECT_FALSE(std::filesystem::exists(RecordPath(".old%20key")));
}

TEST_F(LFileStoreTest, WalkSkipsForeignNamesAndSavesChanges) {
    EXPECT_TRUE(WalkKeys().empty());
    WriteFileBytes(RecordPath("a"), "N=1");
    // The store writes its hex digits in upper case, so a file for the key "b/" would be named
    // "b%2F.dat". This name is not one of its own; the walk passes over it and leaves the file
    // alone.
    WriteFileBytes(RecordPath("b%2f"), "N=2");
    WriteFileBytes(RecordPath("c"), "N=3");
    // Left out because it lacks the .dat extension; a leading dot alone does not keep a file out
    // of a walk.
    WriteFileBytes(Home().Root() + "/Customers/.hidden", "N=4");
    std::set<std::string> keys;
    LRecord record;
    std::unique_ptr<LFileStoreIteratorBase> it(m_pList->CreateIteratorBase(record));
    for (; record.IsBound(); it->Next(record)) {
        keys.insert(record.GetPrimaryKey());
        // Nothing is flushed here: Next saves the changes of the current record before it binds
        // the following one.
        record.SetInt("N", record.GetInt("N", 0) * 10);
    }
    EXPECT_EQ(keys, (std::set<std::string>{"a", "c"}));
    EXPECT_EQ(ReadFileBytes(RecordPath("a")), "N=10");
    EXPECT_EQ(ReadFileBytes(RecordPath("c")), "N=30");
    EXPECT_EQ(ReadFileBytes(RecordPath("b%2f")), "N=2");
}

TEST_F(LFileStoreTest, UpdateCreatesAndModifiesUnderOneLock) {
    // The default supplies the start value: the first call finds no field and stores 10001, the
    // second stores 10002.
    auto increment = [](LRecord& record) {
        record.SetInt("Number", record.GetInt("Number", 10000) + 1);
        return true;
    };
    EXPECT_TRUE(m_pList->Update("counter", increment));
    EXPECT_TRUE(m_pList->Update("counter", increment));
    EXPECT_EQ(ReadFileBytes(RecordPath("counter")), "Number=10002");
    // When the function returns false, Update saves nothing, reports false and leaves no empty
    // file behind.
    EXPECT_FALSE(m_pList->Update("none", [](LRecord&) { return false; }));
    EXPECT_FALSE(m_pList->TestRecordExists("none"));

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread has its own list, so the lock has to work between list objects and not
            // just within one.
            LFileStoreListBase list(*m_pStore, "Customers");
            for (int i = 0; i < 50; ++i)
                EXPECT_TRUE(list.Update("counter", increment));
        });
    // The threads use increment and the store by reference, so they must end before the test does.
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with 50 steps each add 200 to 10002. Had two of them read the same number, a
    // step would be lost and the total would be lower.
    EXPECT_EQ(ReadFileBytes(RecordPath("counter")), "Number=10202");
}

TEST_F(LFileStoreTest, ExclusiveCreationNeverMergesIntoAnotherRecord) {
    LRecord first;
    m_pList->CreateNewRecordExclusive(first, "10000");
    EXPECT_TRUE(first.IsBound());
    // The key is not reserved: no file exists until the first save, and this leaves room for
    // another writer.
    EXPECT_FALSE(LFile::TestFileExists(RecordPath("10000").c_str()));

    // Another writer takes the key first: the first save writes nothing and says so.
    WriteFileBytes(RecordPath("10000"), "Total=999");
    first.SetString("Total", "500");
    EXPECT_EQ(m_pList->Save(first, true), kLFileStoreKeyTaken);
    EXPECT_FALSE(first.Flush());
    // The refused changes stay in the record, so a caller can still act on them.
    EXPECT_TRUE(first.HasUnsavedChanges());
    EXPECT_EQ(ReadFileBytes(RecordPath("10000")), "Total=999");

    // Under a free key the record is created whole; later saves merge as usual.
    LRecord second;
    m_pList->CreateNewRecordExclusive(second, "10001");
    second.SetString("Total", "500");
    EXPECT_TRUE(second.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("10001")), "Total=500");
    // The record now has a file of its own, so this save no longer asks for a free key.
    second.SetString("Paid", "1");
    EXPECT_TRUE(second.Flush());
    EXPECT_EQ(ReadFileBytes(RecordPath("10001")), "Total=500&Paid=1");

    LRecord none;
    // An empty key cannot name a record, so the record stays unbound.
    m_pList->CreateNewRecordExclusive(none, "");
    EXPECT_FALSE(none.IsBound());
    // Its key is still taken; without this the record would go out of scope with changes left to
    // save.
    first.ClearUnsavedChanges();
}

// A stand-in for the desktop program's sync listener: one 260-byte block per connection.
class SyncListener {
public:
    // Takes the socket path from the function in the library itself and makes the parent folders
    // first, since bind does not create them.
    SyncListener() {
        char path[kLFixedBufferSize];
        EXPECT_TRUE(LNamedPipeRef::MakeFilePath(path, kLFileStoreSyncPipeName));
        std::string folder(path);
        LFile::CreateFolderTree(folder.substr(0, folder.rfind('/')).c_str());
        m_socket = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strcpy(address.sun_path, path);
        EXPECT_EQ(bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // From here on connections queue up in the kernel, so a save can send its notice before
        // Take accepts it, all in one thread.
        EXPECT_EQ(listen(m_socket, 16), 0);
    }
    ~SyncListener() { close(m_socket); }

    // The paths of the notices waiting now.
    std::vector<std::string> Take() {
        std::vector<std::string> paths;
        // Lets accept fail at once when no connection is waiting, which ends the loop; otherwise
        // Take would hang after the last notice.
        fcntl(m_socket, F_SETFL, O_NONBLOCK);
        for (;;) {
            int connection = accept(m_socket, nullptr, nullptr);
            if (connection < 0)
                break;
            char block[kLFixedBufferSize];
            size_t got = 0;
            // A stream socket may hand the block over in pieces, so reading goes on until it is
            // full or the sender has closed.
            while (got < sizeof block) {
                ssize_t n = recv(connection, block + got, sizeof block - got, 0);
                if (n <= 0)
                    break;
                got += static_cast<size_t>(n);
            }
            EXPECT_EQ(got, sizeof block);
            // The path ends at the first NUL in the block.
            paths.push_back(block);
            close(connection);
        }
        return paths;
    }

private:
    int m_socket;
};

TEST_F(LFileStoreTest, SyncNoticesOnlyWhileSyncIsActive) {
    LRecord record;
    m_pList->CreateNewRecord(record, "s");
    record.SetString("A", "1");
    EXPECT_TRUE(record.Flush());

    SyncListener listener;
    // A listener is there but sync is not switched on yet, so this save must send nothing.
    record.SetString("A", "2");
    EXPECT_TRUE(record.Flush());
    EXPECT_TRUE(listener.Take().empty());

    std::string shared = Home().Root() + "/.local/share/Tallion/Shared";
    LFile::CreateFolderTree(shared.c_str());
    // Switches sync on while the store and list already exist; they must notice it without being
    // rebuilt.
    WriteFileBytes(shared + "/SharedSettings.xml",
                   "<Settings>\n\t<SyncIsActive value=\"1\"/>\n</Settings>\n");
    ASSERT_TRUE(IsSyncToCloudActive());

    m_pList->CreateNewRecord(record, "n");
    record.SetString("A", "1");
    EXPECT_TRUE(record.Flush());
    EXPECT_EQ(listener.Take(), std::vector<std::string>{RecordPath("n")});

    record.SetPrimaryKey("m");
    EXPECT_TRUE(record.Flush());
    // A rename touches two files: the old path is announced once and the new path twice. Take has
    // emptied the queue before, so these are the notices of this Flush alone.
    EXPECT_EQ(listener.Take(),
              (std::vector<std::string>{RecordPath("n"), RecordPath("m"), RecordPath("m")}));

    EXPECT_TRUE(m_pList->Delete("m"));
    // Deleting a record that is gone fails and sends no notice, so one path is left to read below.
    EXPECT_FALSE(m_pList->Delete("m"));
    EXPECT_EQ(listener.Take(), std::vector<std::string>{RecordPath("m")});
}

TEST_F(LFileStoreTest, NoListenerCostsNothing) {
    std::string shared = Home().Root() + "/.local/share/Tallion/Shared";
    LFile::CreateFolderTree(shared.c_str());
    // Sync is on but nobody listens on the socket. Saving and deleting must succeed all the same.
    WriteFileBytes(shared + "/SharedSettings.xml",
                   "<Settings><SyncIsActive value=\"1\"/></Settings>");
    LRecord record;
    m_pList->CreateNewRecord(record, "q");
    record.SetString("A", "1");
    EXPECT_TRUE(record.Flush());
    EXPECT_TRUE(m_pList->Delete("q"));
}

} // namespace
