// The customer group list in normal mode with a few groups, and the customer select
// dialog, grabbed for review with their Japanese texts.
#include "tests/app/desktop/customergroups/CustomerGroupsTestSupport.h"

namespace tallion_test {
namespace {

TEST_F(CustomerGroupsTest, CustomerGroupScreens) {
    for (const char* name : {"卸売", "小売店", "海外取引先"})
        ASSERT_EQ(LCustomerGroupAdd(Profile(), name), LCustomerGroupSaveResult::kSaved);
    Kit().When(kLCustomerGroupListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kGroupList, {RowOf(list, "卸売")});
        Grab(list, "customer_group_list");
        list.Key(Qt::Key_Escape);
    });
    ViewList();

    const LStringLongTemplate<char> names("ABC商事,伊藤商店,山田商店");
    char name[kLFixedBufferSize] = "ABC商事";
    Kit().When(kDlgGendlgCUSTOMERSELECTCaption, [&](UserSteps& dialog) {
        Grab(dialog, "customer_select");
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return LCustomerSelectDialogOpen(Kit().HostView(), name, names); });
}

} // namespace
} // namespace tallion_test
