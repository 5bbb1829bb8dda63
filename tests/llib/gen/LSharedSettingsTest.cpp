/*
 * Checks the settings file that several processes share: its exact bytes, lookup rules, locking
 * and the takeover of a file from an old location. Tests either set values through the library and
 * compare the file, or write the file themselves and read it through Get. Others let child
 * processes or a thread write at the same time, since a set has to read the file, change it and
 * write it back without losing what another writer added.
 */
#include "llib/gen/LSharedSettings.h"

#include "llib/gen/LXMLElement.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

class LSharedSettingsTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        // The base class comes first, as Home() is needed here. mkdir makes one level at a time,
        // so Tallion must exist before Shared.
        TestWithTemporaryHome::SetUp();
        mkdir(Home().Path(".local/share/Tallion").c_str(), 0700);
        mkdir(Home().Path(".local/share/Tallion/Shared").c_str(), 0700);
    }

    std::string File() const {
        return Home().Path(".local/share/Tallion/Shared/SharedSettings.xml");
    }

    // The default "-" marks a setting that was not found.
    static std::string Get(const char* section, const char* key, const char* defaultText = "-") {
        char out[kLFixedBufferSize];
        _LSharedSettingGetString(section, key, defaultText, out);
        return out;
    }
};

TEST_F(LSharedSettingsTest, ExactBytesOfTheFile) {
    char path[kLFixedBufferSize];
    GetSharedFileWithinSharedFolder(path);
    EXPECT_EQ(std::string(path), File());
    // The file does not exist yet, and a read simply gives the default.
    EXPECT_EQ(Get("Settings", "SyncIsActive", "0"), "0");

    ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", "1"));
    EXPECT_EQ(ReadFileBytes(File()), "<Settings>\n\t<SyncIsActive value=\"1\"/>\n</Settings>\n");

    // A new section goes to the end, a new key after the section's last; setting a key
    // again changes only its value.
    ASSERT_TRUE(LSharedSettingSetString("Distributor", "Name", "TEV <&> \"Software\""));
    ASSERT_TRUE(LSharedSettingSetString("Settings", "RelatedRuns", "-1"));
    ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", "0"));
    // RelatedRuns was set after Distributor but stands in Settings, its own section. SyncIsActive
    // keeps its place with the new value, and the characters special to XML are escaped.
    EXPECT_EQ(ReadFileBytes(File()), "<Settings>\n"
                                     "\t<SyncIsActive value=\"0\"/>\n"
                                     "\t<RelatedRuns value=\"-1\"/>\n"
                                     "</Settings>\n"
                                     "<Distributor>\n"
                                     "\t<Name value=\"TEV &lt;&amp;&gt; &quot;Software&quot;\"/>\n"
                                     "</Distributor>\n");
    EXPECT_EQ(Get("Distributor", "Name"), "TEV <&> \"Software\"");
    EXPECT_EQ(LSharedSettingGet<int>("Settings", "RelatedRuns", 5), -1);
    EXPECT_EQ(LSharedSettingGet<long>("Settings", "Missing", 5), 5);
}

TEST_F(LSharedSettingsTest, ReadsFollowTheFileAsWritten) {
    // A declaration stays; names compare with case; the first of repeated names counts.
    WriteFileBytes(File(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Settings>\n\t<A value=\"first\"/>\n\t<A value=\"second\"/>\n"
                           "\t<Empty/>\n</Settings>\n"
                           "<Settings>\n\t<B value=\"hidden\"/>\n</Settings>\n");
    EXPECT_EQ(Get("Settings", "A"), "first");
    EXPECT_EQ(Get("settings", "A"), "-");
    // B stands in the second Settings section, and only the first of that name is searched.
    EXPECT_EQ(Get("Settings", "B"), "-");
    // An element without a value attribute counts as missing, for text and for numbers.
    EXPECT_EQ(Get("Settings", "Empty"), "-");
    EXPECT_EQ(LSharedSettingGet<int>("Settings", "Empty", 7), 7);

    // Only the first A changes; the declaration, the repeated names and the second section are
    // written back as they were.
    ASSERT_TRUE(LSharedSettingSetString("Settings", "A", "changed"));
    EXPECT_EQ(ReadFileBytes(File()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Settings>\n\t<A value=\"changed\"/>\n\t<A value=\"second\"/>\n"
              "\t<Empty/>\n</Settings>\n"
              "<Settings>\n\t<B value=\"hidden\"/>\n</Settings>\n");

    // A value longer than the buffer is cut at a whole character.
    std::string value = std::string(258, 'v') + "値";
    ASSERT_TRUE(LSharedSettingSetString("Long", "Value", value.c_str()));
    // 258 letters and a character of 3 bytes make 261, but the buffer has room for 259, so the
    // whole character goes rather than a part of it.
    EXPECT_EQ(Get("Long", "Value"), std::string(258, 'v'));
}

TEST_F(LSharedSettingsTest, AWholeDocumentIsSavedAsItIs) {
    LXMLDocument document;
    LProcessInterfaceVoid process;
    // A document may have several top elements. The input has no line breaks; the saved file gets
    // one element a line, indented with tabs.
    document.LoadFromText(process, "<S><K value=\"v\"/></S><T/>", nullptr);
    ASSERT_TRUE(LSharedSettingsSave(document));
    EXPECT_EQ(ReadFileBytes(File()), "<S>\n\t<K value=\"v\"/>\n</S>\n<T/>\n");
    EXPECT_EQ(Get("S", "K"), "v");
}

TEST_F(LSharedSettingsTest, AWriteOfAnotherProcessIsSeenAtTheNextRead) {
    ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", "0"));
    // This process has now read the file once, so the loop shows that it does not go on answering
    // from that first read.
    EXPECT_EQ(Get("Settings", "SyncIsActive"), "0");
    // Each value differs from the one before but has the same length, so the size of the file
    // cannot give the change away.
    for (const char* value : {"1", "0", "1"}) {
        ASSERT_TRUE(tallion_test::RunInProcess(
            [&] { return LSharedSettingSetString("Settings", "SyncIsActive", value); }));
        EXPECT_EQ(Get("Settings", "SyncIsActive"), value);
    }
}

TEST_F(LSharedSettingsTest, ProcessesWritingAtOnceLoseNothing) {
    constexpr int kProcesses = 3, kKeys = 25;
    EXPECT_TRUE(tallion_test::RunInProcessesAtOnce(kProcesses, [](int process) {
        bool ok = true;
        std::string section = "Process" + std::to_string(process);
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "K" + std::to_string(k);
            // Every process also writes into one common section.
            ok = LSharedSettingSetString(section.c_str(), key.c_str(), key.c_str()) && ok;
            ok = LSharedSettingSetString("Common", (section + key).c_str(), "1") && ok;
        }
        return ok;
    }));
    int found = 0;
    for (int p = 0; p < kProcesses; ++p) {
        std::string section = "Process" + std::to_string(p);
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "K" + std::to_string(k);
            // Each comparison adds 0 or 1: for 3 processes with 25 keys, written in two places,
            // 150 must be found. A writer that saved over another's change would leave fewer.
            found += Get(section.c_str(), key.c_str()) == key;
            found += Get("Common", (section + key).c_str()) == "1";
        }
    }
    EXPECT_EQ(found, 2 * kProcesses * kKeys);
}

TEST_F(LSharedSettingsTest, AWriterWaitsForTheLockWithoutEmptyingTheFile) {
    // The file must exist before the child can lock it, and its old content shows below whether
    // the writer touched it.
    ASSERT_TRUE(LSharedSettingSetString("Settings", "Old", "1"));
    const std::string before = ReadFileBytes(File());
    tallion_test::LockHeldByChild holder(File(), LOCK_EX);
    std::atomic<bool> done = false, written = false;
    std::thread writer([&] {
        written = LSharedSettingSetString("Settings", "New", "2");
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // EXPECT and not ASSERT: leaving the test before join would destroy a running thread, which
    // ends the whole program.
    EXPECT_FALSE(done);
    // A writer that emptied the file on opening, before it had the lock, would show here.
    EXPECT_EQ(ReadFileBytes(File()), before);
    holder.Release();
    writer.join();
    // Read after join, when the thread has certainly stored its result.
    EXPECT_TRUE(written);
    // The old key is still there, so the writer changed the existing content and did not start
    // from an empty file.
    EXPECT_EQ(Get("Settings", "Old"), "1");
    EXPECT_EQ(Get("Settings", "New"), "2");
}

TEST_F(LSharedSettingsTest, TheFileOfTheOldLocationIsTakenOver) {
    const std::string old = "<Settings>\n\t<Migrated value=\"yes\"/>\n</Settings>\n";
    // SetUp makes only the new folder, without a file, so the first read below has to look in the
    // old place.
    std::string oldFolder = Home().Path(".local/share/TEV Software/Tallion");
    ASSERT_EQ(tallion_test::RunProgram({"mkdir", "-p", oldFolder}), 0);
    WriteFileBytes(oldFolder + "/SharedSettings.xml", old);
    // A read alone is enough to bring the old file over; no setting has to be written first.
    EXPECT_EQ(Get("Settings", "Migrated"), "yes");
    EXPECT_EQ(ReadFileBytes(File()), old);

    // Once the file exists, the old one is left alone.
    WriteFileBytes(oldFolder + "/SharedSettings.xml",
                   "<Settings><Migrated value=\"again\"/></Settings>");
    // Had the old file been taken again, its value would be "again".
    ASSERT_TRUE(LSharedSettingSetString("Settings", "Migrated", "no"));
    EXPECT_EQ(Get("Settings", "Migrated"), "no");
}

} // namespace
