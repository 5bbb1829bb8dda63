#pragma once
// Helpers of the data model tests: a fresh home per test with the system locale of a
// chosen country, and the fields of record files read back through the record store.

#include "app/data/LProfile.h"
#include "llib/gen/LFolderSnapshotCache.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/gen/LLocaleTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tallion_test {

// For its scope, the clock that decides whether a folder's change has settled runs a
// minute ahead, as under a service that runs long: every file time of the test is settled.
class SettledClockScope {
public:
    SettledClockScope() { LFolderSnapshotCache::SetClockForTests(MinuteLater); }
    ~SettledClockScope() { LFolderSnapshotCache::SetClockForTests(nullptr); }
    SettledClockScope(const SettledClockScope&) = delete;
    SettledClockScope& operator=(const SettledClockScope&) = delete;

private:
    static timespec MinuteLater() {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        now.tv_sec += 60;
        return now;
    }
};

using FieldList = std::vector<std::pair<std::string, std::string>>;

// The visible fields of a record file in their stored order; empty when there is none.
inline FieldList ReadRecordFields(const LProfile& profile, const char* list, const char* key) {
    LFileStoreListBase records(profile.GetDataStore(), list, kLListKeyField);
    LRecord record;
    FieldList fields;
    if (!records.Open(record, key))
        return fields;
    for (const LRecordField* field = record.GetFields().GetFirst(); field; field = field->pNext)
        if (!field->bDeleted)
            fields.emplace_back(field->szName, field->GetValue().c_str());
    return fields;
}

// The file names of a folder, sorted.
std::vector<std::string> ListFolder(const std::string& folder);

// Every file of a folder tree with its bytes.
std::map<std::string, std::string> FolderTree(const std::string& folder);
// The staging folders that units left beside a business.
int StagingFolders(const std::string& business);

// Forks a writer that runs step (0), step (1), ... until a step answers false (a writer that
// fails exits with 1 itself), and kills it at a random moment within maxMicros after its
// first step, so that the kill lands inside an operation however busy the machine is.
// Answers false when the writer failed.
bool KillWriterDuringItsWork(std::mt19937& random, int maxMicros,
                             const std::function<bool(int)>& step);
// The same, killed the given micros after the first step.
bool KillWriterAfterItsFirstStep(int micros, const std::function<bool(int)>& step);

// A small file system (tmpfs) mounted on folder for the object's life, that a test fills
// to the last byte so that every write fails, as on a full disk, and frees again. Mounting
// needs root: IsMounted answers false where it is refused.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& folder, size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool IsMounted() const { return m_bMounted; }
    // Writes a filler file until the file system has no byte left.
    void Fill();
    // Removes the filler.
    void Free();

private:
    std::string m_folder;
    bool m_bMounted = false;
};

// A fresh home, the system locale of Japan and the Tokyo zone; the profile is made on
// first use, so that a test can pick another locale or prepare files first.
class BusinessTest : public TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_pLocale = std::make_unique<ScopedSystemLocale>("ja_JP.UTF-8", "Asia/Tokyo");
    }
    void TearDown() override {
        m_pProfile.reset();
        m_pLocale.reset();
        TestWithTemporaryHome::TearDown();
    }
    void UseLocale(const char* locale) {
        m_pLocale.reset();
        m_pLocale = std::make_unique<ScopedSystemLocale>(locale, "Asia/Tokyo");
    }
    LProfile& Profile() {
        if (!m_pProfile)
            m_pProfile = std::make_unique<LProfile>();
        return *m_pProfile;
    }
    // The default business folder ("Shared" of the user data folder).
    std::string SharedFolder() const { return Home().Path(".local/share/Tallion/Shared"); }
    FieldList Fields(const char* list, const char* key) {
        return ReadRecordFields(Profile(), list, key);
    }
    // One stored field; "(none)" when the record lacks it.
    std::string Field(const char* list, const char* key, const char* name) {
        for (const auto& [field, value] : Fields(list, key))
            if (field == name)
                return value;
        return "(none)";
    }

private:
    std::unique_ptr<ScopedSystemLocale> m_pLocale;
    std::unique_ptr<LProfile> m_pProfile;
};

} // namespace tallion_test
