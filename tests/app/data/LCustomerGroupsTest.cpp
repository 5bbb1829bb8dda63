// The customer group records: names that make a key, adding, renames that take the group's
// customers along, and deletes refused for the default group and for groups in use.
#include "app/data/LCustomerGroups.h"

#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Save = LCustomerGroupSaveResult;
using Removal = LCustomerGroupDeleteResult;

class LCustomerGroupsTest : public tallion_test::DocumentTest {
protected:
    std::vector<std::string> StoredFiles() {
        return tallion_test::ListFolder(SharedFolder() + "/CustomerGroups");
    }
    std::string Field(const char* list, const char* key, const char* field) {
        LRecord record;
        if (!List(list).Open(record, key))
            return "<missing>";
        char value[kLFixedBufferSize];
        record.GetString(field, "<none>", value);
        return value;
    }
};

TEST_F(LCustomerGroupsTest, NamesThatMakeAKey) {
    const std::pair<std::string, LCustomerGroupNameCheck> cases[] = {
        {"卸売", LCustomerGroupNameCheck::kOk},
        {"a/b", LCustomerGroupNameCheck::kOk}, // the key encoding keeps "/" out of the path
        {"..", LCustomerGroupNameCheck::kOk},
        {"", LCustomerGroupNameCheck::kEmpty},
        {std::string(100, 'g'), LCustomerGroupNameCheck::kOk},
        {std::string(259, 'g'), LCustomerGroupNameCheck::kTooLong}, // the path would not fit
        {std::string(300, 'g'), LCustomerGroupNameCheck::kTooLong},
    };
    for (const auto& [name, check] : cases)
        EXPECT_EQ(LCustomerGroupCheckName(Profile(), name.c_str()), check) << name;
}

TEST_F(LCustomerGroupsTest, AddWritesTypeAndNeverTakesOver) {
    EXPECT_EQ(LCustomerGroupAdd(Profile(), "卸売"), Save::kSaved);
    EXPECT_EQ(LCustomerGroupAdd(Profile(), "a/b"), Save::kSaved);
    EXPECT_EQ(LCustomerGroupAdd(Profile(), "卸売"), Save::kNameTaken);
    EXPECT_EQ(Field("CustomerGroups", "卸売", "Type"), "0");
    EXPECT_TRUE(LCustomerGroupExists(Profile(), "a/b"));
    EXPECT_EQ(StoredFiles().size(), 2u);
}

// A name that differs only in letter case is free unless a record holds it exactly: then
// it is another group and the rename is refused.
TEST_F(LCustomerGroupsTest, CaseOnlyRenameMovesTheFile) {
    ASSERT_EQ(LCustomerGroupAdd(Profile(), "retail"), Save::kSaved);
    ASSERT_EQ(LCustomerGroupAdd(Profile(), "Other"), Save::kSaved);
    ASSERT_EQ(LCustomerGroupAdd(Profile(), "OTHER"), Save::kSaved);
    EXPECT_FALSE(LCustomerGroupRenameTaken(Profile(), "retail", "Retail"));
    EXPECT_TRUE(LCustomerGroupRenameTaken(Profile(), "Other", "OTHER"));
    EXPECT_TRUE(LCustomerGroupRenameTaken(Profile(), "retail", "Other"));
    EXPECT_EQ(LCustomerGroupRename(Profile(), "retail", "Retail", false), Save::kSaved);
    EXPECT_EQ(LCustomerGroupRename(Profile(), "Other", "OTHER", false), Save::kNameTaken);
    EXPECT_EQ(LCustomerGroupRename(Profile(), "gone", "Kept", false), Save::kMissing);
    EXPECT_EQ(StoredFiles(), (std::vector<std::string>{"OTHER.dat", "Other.dat", "Retail.dat"}));
    EXPECT_EQ(Field("CustomerGroups", "Retail", "Type"), "0");
}

// Only customers spelled exactly like the old name move, and only when asked to.
TEST_F(LCustomerGroupsTest, RenameMovesTheCustomersWhenAsked) {
    ASSERT_EQ(LCustomerGroupAdd(Profile(), "卸売"), Save::kSaved);
    MakeRecord("Customers", "A", {{"Group", "卸売"}});
    MakeRecord("Customers", "B", {{"Group", "小売"}});
    EXPECT_EQ(LCustomerGroupRename(Profile(), "卸売", "問屋", false), Save::kSaved);
    EXPECT_EQ(Field("Customers", "A", "Group"), "卸売");
    EXPECT_EQ(LCustomerGroupRename(Profile(), "問屋", "卸売", false), Save::kSaved);
    EXPECT_EQ(LCustomerGroupRename(Profile(), "卸売", "大口", true), Save::kSaved);
    EXPECT_EQ(Field("Customers", "A", "Group"), "大口");
    EXPECT_EQ(Field("Customers", "B", "Group"), "小売");
    EXPECT_FALSE(LCustomerGroupExists(Profile(), "卸売"));
}

// The default group (which a customer without "Group" is in) and groups in use stay; a
// group used only in another letter case is unused.
TEST_F(LCustomerGroupsTest, DeleteRefusesDefaultAndUsedGroups) {
    for (const char* name : {"デフォルト", "Retail", "Export", "Spare"})
        ASSERT_EQ(LCustomerGroupAdd(Profile(), name), Save::kSaved);
    MakeRecord("Customers", "A", {{"Group", "Retail"}});
    MakeRecord("Customers", "B", {{"Group", "EXPORT"}});
    MakeRecord("Customers", "C", {{"Name", "C"}});
    EXPECT_TRUE(LCustomerGroupInUse(Profile(), "デフォルト"));
    EXPECT_FALSE(LCustomerGroupInUse(Profile(), "Export"));
    const std::pair<const char*, Removal> cases[] = {
        {"デフォルト", Removal::kDefaultGroup},
        {"Retail", Removal::kInUse},
        {"Export", Removal::kDeleted},
        {"Spare", Removal::kDeleted},
        {"Spare", Removal::kFailed},
    };
    for (const auto& [name, result] : cases)
        EXPECT_EQ(LCustomerGroupDelete(Profile(), name), result) << name;
    EXPECT_EQ(StoredFiles().size(), 2u);
}

} // namespace
