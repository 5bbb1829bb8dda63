// A restore under pages opened before it: the backup holds another history of the customer
// at the revision such a page holds, whose save must find the customer changed; a record
// restored as it was keeps its revision, and one ahead of every page keeps its own.
#include "app/data/LRecordEdit.h"
#include "app/import/LVerifiedFolderCopy.h"
#include "tests/app/import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using tallion_test::ImportTest;

class RestoredRevisionsTest : public ImportTest {
protected:
    void SetRecord(const char* list, const char* key, const char* field, const char* value,
                   long long revision) {
        MakeRecord(list, key, {{field, value}, {"Revision", std::to_string(revision)}});
    }
};

TEST_F(RestoredRevisionsTest, PagesOpenedBeforeARestoreFindItsRecordsChanged) {
    // The backup: 山田商店 at revision 3 with its phone B; an item far ahead at revision 9.
    SetRecord("Customers", "山田商店", "Phone", "B", 3);
    SetRecord("Items", "A1", "Description", "部品", 9);
    SetRecord("Customers", "佐藤商店", "Phone", "S", 2);
    const std::string backup = Home().Path("backup");
    std::filesystem::copy(SharedFolder(), backup, std::filesystem::copy_options::recursive);
    // Since then: the item deleted; 山田商店 deleted and made again, at revision 3 with its
    // phone A, and a page opened on it; a customer of revision 5 elsewhere.
    ASSERT_TRUE(List("Items").Delete("A1"));
    ASSERT_TRUE(List("Customers").Delete("山田商店"));
    SetRecord("Customers", "山田商店", "Phone", "A", 3);
    SetRecord("Customers", "鈴木商店", "Phone", "C", 5);
    const LDocumentVersion opened = LRecordEditVersionOf(Profile(), kLListCustomers, "山田商店");
    ASSERT_EQ(opened.revision, 3);

    LRestoreCopyJob job;
    utf8strlcpy(job.source, backup.c_str(), sizeof job.source);
    utf8strlcpy(job.target, SharedFolder().c_str(), sizeof job.target);
    tallion_test::RecordingProcess process;
    ASSERT_EQ(Process(process, job), kLProcessDone);
    Profile().Reload();

    // The restored contents, each record that is not as it was above every revision a page
    // could hold (5).
    EXPECT_EQ(Field("Customers", "山田商店", "Phone"), "B");
    EXPECT_EQ(Field("Customers", "山田商店", "Revision"), "6");
    EXPECT_EQ(Field("Customers", "佐藤商店", "Revision"), "2");
    EXPECT_EQ(Field("Customers", "鈴木商店", "Phone"), "(none)");
    EXPECT_EQ(Field("Items", "A1", "Revision"), "9");
    LRecordEdit edit(Profile(), kLListCustomers, "山田商店", "山田商店");
    EXPECT_EQ(edit.Check(opened), LClaimState::kChanged);
}

} // namespace
