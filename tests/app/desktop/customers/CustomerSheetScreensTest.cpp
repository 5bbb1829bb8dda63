// The three tabs of the customer sheet on an existing customer, and a new customer's
// placeholders, grabbed for review with their Japanese texts.
#include "tests/app/desktop/customers/CustomerSheetTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tallion_test {
namespace {

// Runs the sheet twice over stored records, first on a customer with two invoices and then on an
// empty key, and cancels both, so each run must answer false. On the first run every tab shown
// adds the window's client size to a shared list, which is compared once the sheet has closed.
// Grab writes nothing when no screenshot path is given; the sizes, the row count and the cancelled
// results are checked either way.
TEST_F(CustomerSheetTest, CustomerSheetScreens) {
    MakeRecord("SalesPerson", "鈴木 一郎", {{"Phone", "03-1234-0001"}});
    MakeRecord("CustomerGroups", "卸売", {{"Type", "0"}});
    // The figures agree with the invoices below: 50000 opening + 88000 + 44600 = 182600.
    // "UseForShipping" 0 lets the ship-to address differ from the bill-to one.
    MakeRecord("Customers", "株式会社山田商事",
               {{"Contact", "山田 太郎"},
                {"ContactFirst", "山田様"},
                {"FullAddress", "〒100-0005\n東京都千代田区丸の内1-1-1\n丸の内ビル12階"},
                {"UseForShipping", "0"},
                {"FullShipAddress", "〒530-0001\n大阪府大阪市北区梅田2-2-2"},
                {"CustomerVRN", "T1234567890123"},
                {"Phone", "03-1234-5678"},
                {"Fax", "03-1234-5679"},
                {"Email", "taro.yamada@example.co.jp"},
                {"AdditionalInfo", "登録番号：T1234567890123"},
                {"PreferredMethod", "2"},
                {"PaymentTerms", "2"},
                {"PaymentTermsDays", "30"},
                {"SalesPerson", "鈴木 一郎"},
                {"Notes", "月末締め翌月末払い。\n請求書は経理部宛て。"},
                {"Group", "卸売"},
                {"OpeningBalance", "50000"},
                {"Balance", "182600"},
                {"OldestDue", "2026-04-12"},
                {"LastInvoice", "10002"}});
    MakeRecord("Invoices", "10001",
               {{"Customer", "株式会社山田商事"},
                {"Date", "2026-02-10"},
                {"SalesPerson", "鈴木 一郎"},
                {"Total", "88000"}});
    MakeRecord("Invoices", "10002",
               {{"Customer", "株式会社山田商事"}, {"Date", "2026-03-12"}, {"Total", "44600"}});
    // Full-size because the sheet hands a name back in the same buffer.
    char key[kLFixedBufferSize] = "株式会社山田商事";
    // The sheet keeps one size whichever tab shows.
    std::vector<std::pair<int, int>> sizes;
    auto noteSize = [&](UserSteps& sheet) {
        int width = 0, height = 0;
        sheet.Window().GetClientSize(width, height);
        sizes.emplace_back(width, height);
    };
    EXPECT_FALSE(RunSheet(key, [&](UserSteps& sheet) {
        Tab(sheet, kMainTab);
        noteSize(sheet);
        Grab(sheet, "customer_sheet_main");
        Tab(sheet, kOtherTab);
        noteSize(sheet);
        Grab(sheet, "customer_sheet_other");
        UserSteps info = Tab(sheet, kInfoTab);
        // Pressed before the count and the grab, so that both see the invoices 10001 and 10002
        // listed.
        info.Press(kIdCustomerSearchInvoices);
        EXPECT_EQ(info.Rows(kIdCustomerInvoices), 2);
        noteSize(sheet);
        Grab(sheet, "customer_sheet_info");
        // Back to the first tab, to catch a size that changed on the way and stayed changed.
        Tab(sheet, kMainTab);
        noteSize(sheet);
        sheet.Press(kCmCancel);
    }));
    // One size per noteSize call; with an empty list the loop below would pass without comparing
    // anything.
    ASSERT_EQ(sizes.size(), 4u);
    for (const auto& size : sizes)
        EXPECT_EQ(size, sizes.front());
    char fresh[kLFixedBufferSize] = {};
    EXPECT_FALSE(RunSheet(fresh, [&](UserSteps& sheet) {
        Grab(sheet, "customer_sheet_new");
        sheet.Press(kCmCancel);
    }));
}

} // namespace
} // namespace tallion_test
