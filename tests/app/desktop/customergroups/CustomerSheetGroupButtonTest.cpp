// The customer sheet's group button: the group list opens as a selector, and the group
// added and chosen there lands in the sheet's group field and on the customer.
#include "app/desktop/LCustomerGroupListTables.h"
#include "llib/qt/LStockDialogs.h"
#include "tests/app/desktop/customers/CustomerSheetTestSupport.h"

#include <algorithm>
#include <vector>

namespace tallion_test {
namespace {

TEST_F(CustomerSheetTest, GroupButtonChoosesAGroup) {
    MakeRecord("Customers", "Acme", {{"Group", "Retail"}});
    MakeRecord("CustomerGroups", "Retail", {{"Type", "0"}});
    Kit().When("新規グループ名を入力", [](UserSteps& prompt) {
        prompt.Type(kIdStockTextInput, "卸売");
        prompt.Press(kCmOk);
    });
    Kit().When(kLCustomerGroupListCaptionText, [](UserSteps& list) {
        list.Key(Qt::Key_N, Qt::ControlModifier);
        list.Key(Qt::Key_Return);
    });
    char key[kLFixedBufferSize] = "Acme";
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        UserSteps other = Tab(sheet, kOtherTab);
        other.Press(kIdCustomerGroupList);
        EXPECT_EQ(other.Text(kIdCustomerGroup), "卸売");
        std::vector<std::string> entries = other.Entries(kIdCustomerGroup);
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (std::vector<std::string>{"Retail", "デフォルト", "卸売"}));
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field(key, "Group"), "卸売");
}

} // namespace
} // namespace tallion_test
