// The customer sheet typed through with Tab as a user at full speed types it: each tab's
// fields in the order they stand, so that an address typed after the contact's surname
// lands in the address box and the box that shares it for shipping stays as it was.
#include "tests/app/desktop/customers/CustomerSheetTestSupport.h"
#include "tests/app/desktop/kit/TabWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallion_test {
namespace {

// The tab stops a page starts with, from its first field.
std::vector<int> FirstStops(DesktopKit& kit, UserSteps& page, int firstField, size_t count) {
    page.Focus(firstField);
    std::vector<int> stops = TabStops(kit);
    if (stops.size() > count)
        stops.resize(count);
    return stops;
}

TEST_F(CustomerSheetTest, TabFollowsTheFieldsAsLaidOut) {
    const std::vector<int> mainOrder = {
        kIdCustomerName,    kIdCustomerContact,        kIdCustomerContactFirst,
        kIdCustomerAddress, kIdCustomerUseForShipping, kIdCustomerVRN,
        kIdCustomerPhone,   kIdCustomerPhone2,         kIdCustomerFax,
        kIdCustomerEmail,   kIdCustomerSendEmail,      kIdCustomerAdditionalInfo,
        kIdCustomerActive};
    const std::vector<int> otherOrder = {
        kIdCustomerMethod,      kIdCustomerTaxExempt,
        kIdCustomerTerms,       kIdCustomerTermsDays + 1 /* the days' field beside its arrows */,
        kIdCustomerSalesPerson, kIdCustomerNotes,
        kIdCustomerGroup,       kIdCustomerGroupList};
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        UserSteps main = Tab(sheet, kMainTab);
        EXPECT_EQ(FirstStops(Kit(), main, kIdCustomerName, mainOrder.size()), mainOrder);
        UserSteps other = Tab(sheet, kOtherTab);
        EXPECT_EQ(FirstStops(Kit(), other, kIdCustomerMethod, otherOrder.size()), otherOrder);

        // Typed through from the name: every text in its own field.
        UserSteps typed = Tab(sheet, kMainTab);
        typed.Focus(kIdCustomerName);
        for (const char* text :
             {"山田商店", "山田 太郎", "山田", "東京都千代田区1-1 山田ビル 3F"}) {
            TypeIntoFocus(Kit(), text);
            typed.Key(Qt::Key_Tab);
        }
        typed.Key(Qt::Key_Tab);
        TypeIntoFocus(Kit(), "T1234567890123");
        typed.Key(Qt::Key_Tab);
        TypeIntoFocus(Kit(), "03-1234-5678");
        EXPECT_TRUE(typed.Checked(kIdCustomerUseForShipping));
        sheet.Press(kCmOk);
    }));
    EXPECT_STREQ(key, "山田商店");
    EXPECT_EQ(Field(key, "Contact"), "山田 太郎");
    EXPECT_EQ(Field(key, "ContactFirst"), "山田");
    EXPECT_EQ(Field(key, "FullAddress"), "東京都千代田区1-1 山田ビル 3F");
    EXPECT_EQ(Field(key, "FullShipAddress"), "東京都千代田区1-1 山田ビル 3F");
    EXPECT_EQ(Field(key, "Phone"), "03-1234-5678");
}

} // namespace
} // namespace tallion_test
