// The credit-note list driven as a user drives it: rows, columns and status lines under
// the filters, the selectors of the editor and the apply dialog, which of apply and take
// back the amount left allows, and taking back a credit note applied to two invoices.
#include "app/data/LPaymentAllocation.h"
#include "tests/app/desktop/creditnotelist/CreditNoteListTestSupport.h"

namespace tallion_test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(LCreditNoteListTest, RowsFollowTypeCustomerAndPeriod) {
    OpenList([&](UserSteps& list) {
        EXPECT_EQ(Keys(list), (Strings{"3", "1", "2"})) << "recorded credit notes by date";
        EXPECT_EQ(list.Text(kLListIdTypeLabel), "表示する書類：");
        EXPECT_EQ(list.Entries(kLListIdSearch), (Strings{"全て", "ACME Corp", "山田商店"}));
        const int first = RowOf(list, "1");
        EXPECT_EQ(list.Cell(kList, first, kLCreditNoteListColInvoices), "10001,10002");
        EXPECT_EQ(list.Cell(kList, first, kLCreditNoteListColSalesPerson), "佐藤");
        EXPECT_EQ(list.Cell(kList, first, kLCreditNoteListColAmount), "￥3,000 ");
        EXPECT_EQ(list.Cell(kList, first, kLCreditNoteListColRemaining), "￥0 ");
        EXPECT_EQ(list.Cell(kList, RowOf(list, "2"), kLCreditNoteListColRemaining), "￥3,500 ");
        EXPECT_EQ(Status(list), "3通の貸方票。合計金額：￥8,700");

        list.Choose(kLListIdType, "全て");
        EXPECT_EQ(Keys(list).size(), 4u);
        list.Choose(kLListIdSearch, "ACME Corp");
        EXPECT_EQ(Keys(list), (Strings{"3", "1", "DFT1"}));
        list.SelectRows(kList, {0, 1});
        EXPECT_EQ(Status(list), "2通の貸方票を選択しました　　合計：￥3,700");
        list.Choose(kLListIdPeriod, "今月");
        EXPECT_EQ(Keys(list), (Strings{"1", "DFT1"}));
    });
    // The filters are found again on reopening.
    EXPECT_EQ(Stored("Misc", "Options").Get("CreditNoteListFilterCustomer"), "ACME Corp");
    OpenList([&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdSearch), "ACME Corp");
        EXPECT_EQ(list.Text(kLListIdType), "全て");
        EXPECT_EQ(Keys(list), (Strings{"1", "DFT1"}));
    });
}

// Apply needs an amount left, take back an amount applied; a draft's amount left is its
// total, so apply is offered and then refused, while taking it back does nothing.
TEST_F(LCreditNoteListTest, ApplyAndTakeBackFollowTheAmountLeft) {
    struct Case {
        const char* key;
        bool apply;
        bool takeBack;
    };
    const Case cases[] = {
        {"3", true, false}, {"2", true, true}, {"1", false, true}, {"DFT1", true, false}};
    Kit().Answer("下書きの貸方票を請求書に適用することはできません。", "OK");
    Kit().Answer("この貸方票は既に全て割り当て済みです。", "OK");
    OpenList([&](UserSteps& list) {
        list.Choose(kLListIdType, "全て");
        for (const Case& c : cases) {
            list.SelectRows(kList, {RowOf(list, c.key)});
            EXPECT_EQ(ToolEnabled(list, kLCreditNoteListCmApply), c.apply) << c.key;
            EXPECT_EQ(ToolEnabled(list, kLCreditNoteListCmTakeBack), c.takeBack) << c.key;
            EXPECT_TRUE(ToolEnabled(list, kLCreditNoteListCmPreview)) << c.key;
        }
        list.SelectRows(kList, {RowOf(list, "DFT1")});
        list.Window().SendCommand(kLCreditNoteListCmApply);
        list.Window().SendCommand(kLCreditNoteListCmTakeBack);
        list.SelectRows(kList, {RowOf(list, "1")});
        list.Window().SendCommand(kLCreditNoteListCmApply);

        list.SelectRows(kList, {0, 1});
        EXPECT_FALSE(ToolEnabled(list, kLCreditNoteListCmApply));
        EXPECT_FALSE(ToolEnabled(list, kLCreditNoteListCmTakeBack));
        EXPECT_FALSE(ToolEnabled(list, kLListCmEdit));
        EXPECT_TRUE(ToolEnabled(list, kLListCmDelete));
        EXPECT_TRUE(ToolEnabled(list, kLCreditNoteListCmSavePDF));
    });
    ASSERT_EQ(Kit().Questions().size(), 2u) << "no question for taking back a draft";
    for (const AskedQuestion& asked : Kit().Questions())
        EXPECT_EQ(asked.caption, "貸方票を割り当てられません");
}

// The apply dialog's selector: recorded credit notes with an amount left. The editor's:
// drafts without the one being edited. A fixed customer closes the customer pull-down
// on it, whatever filter was stored.
TEST_F(LCreditNoteListTest, SelectorsListWhatTheirDialogCanUse) {
    MakeCreditNote("CreditNotesDrafts", "DFT2", "2026-03-13", "山田商店", "100", "", "");
    SetOption("Options", "CreditNoteListFilterType", "全て");
    Kit().When(kCaption, [&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdType), "記録済み");
        EXPECT_FALSE(list.Enabled(kLListIdType));
        EXPECT_EQ(Keys(list), (Strings{"3", "2"}));
        list.SelectRows(kList, {1});
        list.Key(Qt::Key_Return);
    });
    EXPECT_EQ(Kit().Run([&] { return LSelectOpenCreditNote(Kit().HostView(), Profile(), ""); }), "2");

    Kit().When(kCaption, [&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdType), "下書き");
        EXPECT_EQ(Keys(list), Strings{"DFT2"});
        list.SelectRows(kList, {0});
        list.Key(Qt::Key_Return);
    });
    EXPECT_EQ(
        Kit().Run([&] { return LSelectDraftCreditNote(Kit().HostView(), Profile(), "DFT1"); }),
        "DFT2");

    SetOption("Options", "CreditNoteListFilterCustomer", "ACME Corp");
    Kit().When(kCaption, [&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdSearch), "山田商店");
        EXPECT_FALSE(list.Enabled(kLListIdSearch));
        EXPECT_EQ(Keys(list), (Strings{"2", "DFT2"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] {
        LCreditNoteListWindow window(Profile(), false, kLListTypeRecorded, false, false, false,
                                     "山田商店", "");
        window.Open(Kit().HostView());
    });
}

// A credit note of 3,000 recorded for a customer owing 2,000 and 5,000 and applied to
// both; taken back from the list it is off both invoices again, while the balance it
// lowered when recorded stays lowered. Cancelling the question changes nothing.
TEST_F(LCreditNoteListTest, TakingBackAnApplicationToTwoInvoices) {
    MakeCustomer("北商事", 7000);
    for (const auto& [key, total] : {std::pair{"10011", "2000"}, std::pair{"10012", "5000"}})
        MakeRecord("Invoices", key,
                   {{"Customer", "北商事"},
                    {"Date", "2026-03-01"},
                    {"Total", total},
                    {"AmountPaid", "0"},
                    {"AmountRefunded", "0"}});
    MakeCreditNote("CreditNotes", "5", "2026-03-10", "北商事", "3000", "", "");
    {
        LCreditNote creditNote;
        LInvoice first, second;
        ASSERT_TRUE(List("CreditNotes").Open(creditNote, "5"));
        ASSERT_TRUE(List("Invoices").Open(first, "10011"));
        ASSERT_TRUE(List("Invoices").Open(second, "10012"));
        LCoreDataCreditNoteApply(Profile(), creditNote, 1);
        EXPECT_EQ(LCreditNoteApplyToInvoice(creditNote, first, 2000, Profile()), 2000);
        EXPECT_EQ(LCreditNoteApplyToInvoice(creditNote, second, 1000, Profile()), 1000);
    }
    ASSERT_EQ(Stored("CreditNotes", "5").Get("InvoiceNumbers"), "10011,10012");
    ASSERT_EQ(Stored("Invoices", "10011").Get("AmountPaid"), "2000");
    ASSERT_EQ(Stored("Invoices", "10012").Get("AmountPaid"), "1000");
    const std::string balance = Stored("Customers", "北商事").Get("Balance");
    EXPECT_EQ(balance, "4000");

    const char* question = "選択した貸方票の割り当てを取り消します。よろしいですか？ ";
    Kit().Answer(question, "キャンセル");
    Kit().Answer(question, "取り消し");
    OpenList([&](UserSteps& list) {
        list.SelectRows(kList, {RowOf(list, "5")});
        EXPECT_FALSE(ToolEnabled(list, kLCreditNoteListCmApply));
        EXPECT_TRUE(ToolEnabled(list, kLCreditNoteListCmTakeBack));
        list.Window().SendCommand(kLCreditNoteListCmTakeBack);
        EXPECT_EQ(Stored("CreditNotes", "5").Get("InvoiceNumbers"), "10011,10012");
        list.Window().SendCommand(kLCreditNoteListCmTakeBack);
        const int row = RowOf(list, "5");
        EXPECT_EQ(list.Cell(kList, row, kLCreditNoteListColInvoices), "");
        EXPECT_EQ(list.Cell(kList, row, kLCreditNoteListColRemaining), "￥3,000 ");
    });
    ASSERT_EQ(Kit().Questions().size(), 2u);
    EXPECT_EQ(Kit().Questions()[1].caption, "貸方票の取り消し");
    EXPECT_EQ(Kit().Questions()[1].text, question);
    const StoredRecord creditNote = Stored("CreditNotes", "5");
    EXPECT_EQ(creditNote.Get("InvoiceNumbers"), "");
    EXPECT_EQ(creditNote.Get("InvoiceAmounts"), "");
    EXPECT_EQ(Stored("Invoices", "10011").Get("AmountPaid"), "0");
    EXPECT_EQ(Stored("Invoices", "10012").Get("AmountPaid"), "0");
    EXPECT_EQ(Stored("Customers", "北商事").Get("Balance"), balance);
}

// Deleting asks once for the selection; a recorded credit note goes with its file.
TEST_F(LCreditNoteListTest, DeleteAsksOnceForTheSelection) {
    Kit().Answer("選択した2通の貸方票を削除します。よろしいですか？", "削除");
    OpenList([&](UserSteps& list) {
        list.SelectRows(kList, {RowOf(list, "3"), RowOf(list, "2")});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Keys(list), Strings{"1"});
    });
    EXPECT_EQ(Kit().Questions().at(0).caption, "貸方票を削除");
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "CreditNotes"), Strings{"1"});
}

} // namespace
} // namespace tallion_test
