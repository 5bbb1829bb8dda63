// The payment and refund lists driven as a user drives them: which records each shows
// under the shared filters, the state of the tool bar, and deleting a payment, which
// takes it off its invoices and gives the customer's balance back.
#include "tests/app/desktop/paymentlist/PaymentListTestSupport.h"

namespace tallion_test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(LPaymentListTest, EachListShowsItsKindUnderTheSharedFilters) {
    std::string banner;
    OpenList(false, [&](UserSteps& list) {
        EXPECT_EQ(Keys(list), (Strings{"1", "2"}));
        EXPECT_EQ(list.Cell(kPaymentList, 0, kLPaymentListColCustomer), "ACME Corp");
        EXPECT_EQ(list.Cell(kPaymentList, 0, kLPaymentListColMethod), "現金");
        EXPECT_EQ(list.Cell(kPaymentList, 0, kLPaymentListColAmount), "￥5,000 ");
        EXPECT_EQ(list.Cell(kPaymentList, 0, kLPaymentListColInvoices), "10001,10002");
        EXPECT_EQ(list.Cell(kPaymentList, 0, kLPaymentListColReference), "R-1");
        EXPECT_EQ(list.Entries(kLListIdSearch), (Strings{"全て", "ACME Corp", "山田商店"}));
        banner = Status(list);
        EXPECT_EQ(banner.rfind("Tallion ", 0), 0u) << "no total line: " << banner;
        list.Choose(kLListIdSearch, "ACME Corp");
        EXPECT_EQ(Keys(list), Strings{"1"});
        list.SelectRows(kPaymentList, {0});
        EXPECT_EQ(Status(list), banner);
    });
    EXPECT_EQ(Stored("Misc", "Options").Get("PaymentListFilterCustomer"), "ACME Corp");
    OpenList(true, [&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdSearch), "ACME Corp");
        EXPECT_EQ(Keys(list), Strings{"3"});
        list.Choose(kLListIdSearch, "山田商店");
        EXPECT_EQ(Keys(list), Strings{});
        list.Choose(kLListIdSearch, "全て");
        list.Choose(kLListIdPeriod, "今日");
        EXPECT_EQ(Keys(list), Strings{}) << "nothing dated today";
        list.Choose(kLListIdPeriod, "今月");
        EXPECT_EQ(Keys(list), Strings{"3"});
    });
    // The stored "全て" selects no customer.
    OpenList(false, [&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdSearch), "全て");
        EXPECT_EQ(list.Text(kLListIdPeriod), "今月");
        EXPECT_EQ(Keys(list), (Strings{"1", "2"}));
    });
}

TEST_F(LPaymentListTest, ToolBarFollowsTheSelection) {
    struct Case {
        std::vector<int> rows;
        bool remove, edit, preview, print;
    };
    const Case cases[] = {
        {{}, false, false, false, false},
        {{0}, true, true, true, true},
        {{0, 1}, true, false, false, true},
    };
    OpenList(false, [&](UserSteps& list) {
        for (const Case& c : cases) {
            if (!c.rows.empty())
                list.SelectRows(kPaymentList, c.rows);
            const size_t count = c.rows.size();
            EXPECT_EQ(ToolEnabled(list, kLListCmDelete), c.remove) << count;
            EXPECT_EQ(ToolEnabled(list, kLListCmEdit), c.edit) << count;
            EXPECT_EQ(ToolEnabled(list, kLSalesListCmPreview), c.preview) << count;
            EXPECT_EQ(ToolEnabled(list, kLSalesListCmPrint), c.print) << count;
            EXPECT_EQ(ToolEnabled(list, kLSalesListCmSavePDF), c.print) << count;
        }
        // Return does nothing.
        list.Key(Qt::Key_Return);
        EXPECT_TRUE(list.IsOpen());
    });
}

// Deleting the payment of 5,000 applied to two invoices, after a cancelled question: both
// invoices are unpaid again and the customer owes the 5,000 again.
TEST_F(LPaymentListTest, DeleteReversesTheAllocation) {
    const char* question = "選択した入金を取り消し削除します。よろしいですか？ ";
    Kit().Answer(question, "キャンセル");
    Kit().Answer(question, "削除");
    OpenList(false, [&](UserSteps& list) {
        list.SelectRows(kPaymentList, {0});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Keys(list), (Strings{"1", "2"})) << "cancelled";
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Keys(list), Strings{"2"});
    });
    EXPECT_EQ(Kit().Questions().at(1).caption, "入金を削除");
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Payments"), (Strings{"2", "3"}));
    EXPECT_EQ(Stored("Invoices", "10001").Get("AmountPaid"), "0");
    EXPECT_EQ(Stored("Invoices", "10002").Get("AmountPaid"), "0");
    EXPECT_EQ(Stored("Customers", "ACME Corp").Get("Balance"), "7000");
}

} // namespace
} // namespace tallion_test
