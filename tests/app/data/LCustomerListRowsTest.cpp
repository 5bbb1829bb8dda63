#include "app/data/LCustomerListRows.h"
#include "app/data/LDocumentClaim.h"

#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LCustomerListRowsTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeRecord("CustomerGroups", "Retail", {{"Name", "Retail"}});
        MakeRecord("Customers", "Acme", {{"Balance", "-1500"}, {"Group", "retail"}});
        MakeRecord("Customers", "Beta", {{"Balance", "70000"}, {"Active", "0"}});
        MakeRecord("Customers", "Gamma", {{"Group", "デフォルト"}});
        MakeRecord("Customers", "Delta", {{"Group", "Retail"}, {"Active", "0"}});
    }
    std::vector<std::string> Names(const std::string& group, bool showInactive) {
        std::vector<std::string> names;
        for (const LCustomerListRow& row : LCustomerListQueryRows(Profile(), group, showInactive))
            names.push_back(row.texts[kLCustomerListColName]);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Groups compare ignoring letter case; "デフォルト" is the group of a customer naming
// none, so it filters like any other group; inactive customers only when asked for.
TEST_F(LCustomerListRowsTest, GroupAndInactiveFilters) {
    struct Case {
        const char* group;
        bool showInactive;
        std::vector<std::string> names;
    } cases[] = {
        {"全て", false, {"Acme", "Gamma"}},
        {"全て", true, {"Acme", "Beta", "Delta", "Gamma"}},
        {"RETAIL", false, {"Acme"}},
        {"Retail", true, {"Acme", "Delta"}},
        {"デフォルト", true, {"Beta", "Gamma"}},
        {"Wholesale", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(c.group, c.showInactive), c.names) << c.group << c.showInactive;
}

TEST_F(LCustomerListRowsTest, RowTextsAndChoices) {
    for (const LCustomerListRow& row : LCustomerListQueryRows(Profile(), "全て", true)) {
        const std::string& name = row.texts[kLCustomerListColName];
        if (name == "Acme") {
            EXPECT_EQ(row.texts[kLCustomerListColBalance], "-￥1,500 ");
        }
        if (name == "Beta") {
            EXPECT_EQ(row.texts[kLCustomerListColBalance], "￥70,000 ");
            EXPECT_EQ(row.texts[kLCustomerListColGroup], "デフォルト");
            EXPECT_FALSE(row.active);
        }
    }
    EXPECT_EQ(LCustomerListGroupFilters(Profile()), (std::vector<std::string>{"全て", "Retail"}));
    EXPECT_EQ(LCustomerListGroupChoices(Profile()),
              (std::vector<std::string>{"デフォルト", "Retail"}));
    EXPECT_EQ(LCustomerListSalesPersonChoices(Profile()), std::vector<std::string>{""});
}

// A customer deleted meanwhile is not made again by a change of its cells; the balance of
// a missing customer is 0, so deleting it asks nothing.
TEST_F(LCustomerListRowsTest, ChangesNeverCreateACustomer) {
    EXPECT_TRUE(LCustomerListSetGroup(Profile(), "Acme", "Retail"));
    EXPECT_TRUE(LCustomerListSetSalesPerson(Profile(), "Acme", "佐藤"));
    EXPECT_FALSE(LCustomerListSetGroup(Profile(), "Gone", "Retail"));
    EXPECT_FALSE(List("Customers").TestRecordExists("Gone"));
    EXPECT_EQ(LCustomerListBalance(Profile(), "Beta"), 70000);
    EXPECT_EQ(LCustomerListBalance(Profile(), "Gone"), 0);
    {
        // Another process's change holds the customer: nothing is deleted, and the caller is
        // told.
        LFileLockSetWaitDivisor(100);
        tallion_test::HeldByChild change([&] {
            static LDocumentClaim* claim = new LDocumentClaim(Profile(), kLListCustomers, "Beta");
            return claim->IsHeld();
        });
        EXPECT_FALSE(LCustomerListDelete(Profile(), "Beta"));
        EXPECT_TRUE(List("Customers").TestRecordExists("Beta"));
        LFileLockSetWaitDivisor(1);
    }
    EXPECT_TRUE(LCustomerListDelete(Profile(), "Beta"));
    EXPECT_FALSE(List("Customers").TestRecordExists("Beta"));
    // Deleted meanwhile, as by a second press: as wanted.
    EXPECT_TRUE(LCustomerListDelete(Profile(), "Beta"));
}

// The last invoice tells whether a cancelled editor renamed the customer.
TEST_F(LCustomerListRowsTest, RenamedSinceTheLastInvoice) {
    MakeRecord("Invoices", "1001", {{"Customer", "ACME"}});
    MakeRecord("Invoices", "1002", {{"Customer", "Acme Ltd"}});
    EXPECT_FALSE(LCustomerListRenamedSince(Profile(), "Acme", "1001"));
    EXPECT_TRUE(LCustomerListRenamedSince(Profile(), "Acme", "1002"));
    EXPECT_FALSE(LCustomerListRenamedSince(Profile(), "Acme", "9999"));
    EXPECT_FALSE(LCustomerListRenamedSince(Profile(), "Acme", ""));
}

} // namespace
