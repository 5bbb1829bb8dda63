// The credit-note editor over a business on disk, driven as a user drives it: a new credit
// note recorded and taken off the customer's balance once however often it is recorded,
// the stock of a credit note made from an invoice, and a credit note applied to invoices
// opening read-only.
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "tests/app/desktop/creditnotes/CreditNoteTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tallion_test::CreditNoteFixture;
using tallion_test::kCrnCustomer;
using tallion_test::kCrnNewCaption;
using tallion_test::Line;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

class CreditNoteDialogTest : public CreditNoteFixture {};

// A new credit note of 3,000 left on the customer's account: stored under its number with
// its line, the draft gone, the balance down by its total; recorded again unchanged, the
// balance does not move a second time.
TEST_F(CreditNoteDialogTest, RecordedOnceOnTheBalance) {
    MakeCustomer(kCrnCustomer, 7000);
    const std::string key = RecordCreditNote(0, nullptr);
    ASSERT_FALSE(key.empty());
    EXPECT_NE(key.rfind("DFT", 0), 0u) << key;
    EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "CreditNotesDrafts").empty());
    StoredRecord note = Stored("CreditNotes", key);
    ASSERT_TRUE(note.Exists());
    EXPECT_EQ(note.Get("Customer"), kCrnCustomer);
    EXPECT_EQ(note.Get("Total"), "3000");
    EXPECT_EQ(note.Get("IsDraft"), "0");
    EXPECT_EQ(note.Get("TaxRate"), "1");
    EXPECT_EQ(note.Get("Date"), "2026-03-13");
    EXPECT_EQ(note.Get("Item1Code"), "R");
    EXPECT_FALSE(note.Has("InvoiceNumbers") && !note.Get("InvoiceNumbers").empty());
    EXPECT_EQ(Balance(), "4000");

    LCreditNoteDialog again(Profile(), key.c_str(), "", false, false);
    AnswerApplyQuestion(0);
    EXPECT_TRUE(RunCreditNoteEditor(again, "貸方票を編集 [" + key + "]", [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdCrnCustomer), kCrnCustomer);
        user.Press(kCmOk);
        EXPECT_FALSE(user.IsOpen());
    }));
    EXPECT_EQ(again.GetCreditNoteKey(), key);
    EXPECT_EQ(Stored("CreditNotes", key).Get("Total"), "3000");
    EXPECT_EQ(Balance(), "4000");
}

// Stock comes back for the credit note's own stocked lines, and only when it is recorded:
// a draft moves nothing, a credit note copied from the invoice list (no source invoice)
// moves nothing, and one whose invoice was picked in the editor returns what its lines
// hold (2 of the invoice's 5).
TEST_F(CreditNoteDialogTest, StockReturnedForOwnLinesWhenRecorded) {
    MakeCustomer(kCrnCustomer, 5000);
    MakeItem("A", 10);
    MakeDocument("Invoices", "1003", {Line{.code = "A", .qty = 5, .unit = 1000, .tax = "消費税"}},
                 {{"Customer", kCrnCustomer},
                  {"Date", "2026-03-10"},
                  {"Total", "5000"},
                  {"Item1Description", "部品A"}});
    // The invoice picked through the create-from selector, its quantity lowered to 2.
    auto pickInvoice = [&](LCreditNoteDialog& dialog, UserSteps& user) {
        Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
            for (int row = 0; row < list.Rows(kLInvoiceListView); ++row)
                if (list.Cell(kLInvoiceListView, row, kLInvoiceListColNumber) == "1003")
                    list.SelectRows(kLInvoiceListView, {row});
            list.Key(Qt::Key_Return);
        });
        user.Press(kIdCrnSourceList);
        EXPECT_EQ(dialog.GetSourceInvoiceKey(), std::string("1003"));
        EXPECT_EQ(user.Text(kIdCrnInvoices), "1003");
        EXPECT_EQ(user.Text(kIdCrnCustomer), kCrnCustomer);
        UserSteps grid(Kit(), dialog.grid);
        grid.EditCell(kIdItemsList, 0, kLInvCellQty, "2");
        EXPECT_EQ(dialog.grid.GetItemQty(0), 2);
    };

    LCreditNoteDialog draft(Profile(), "", "", false, false);
    EXPECT_TRUE(RunCreditNoteEditor(draft, kCrnNewCaption, [&](UserSteps& user) {
        pickInvoice(draft, user);
        Kit().Answer("記録方法", "下書きとして保存");
        draft.Command(kCmCrnRecordMenu, 0);
        Kit().RunUntilIdle();
        EXPECT_FALSE(user.IsOpen());
    }));
    EXPECT_TRUE(Stored("CreditNotesDrafts", draft.GetCreditNoteKey()).Exists());
    EXPECT_EQ(Stock("A"), "10.000000") << "a draft returns nothing";

    LCreditNoteDialog copied(Profile(), "1003", kCrnCustomer, true, false);
    AnswerApplyQuestion(0);
    EXPECT_TRUE(RunCreditNoteEditor(copied, kCrnNewCaption, [&](UserSteps& user) {
        EXPECT_EQ(copied.grid.GetItemCount(), 1);
        EXPECT_EQ(user.Text(kIdCrnInvoices), "1003");
        user.Press(kCmOk);
        EXPECT_FALSE(user.IsOpen());
    }));
    EXPECT_EQ(Stored("CreditNotes", copied.GetCreditNoteKey()).Get("Item1Qty"), "5.000000");
    EXPECT_EQ(Stock("A"), "10.000000") << "a copy from the invoice list has no source invoice";

    LCreditNoteDialog recorded(Profile(), "", "", false, false);
    AnswerApplyQuestion(0);
    EXPECT_TRUE(RunCreditNoteEditor(recorded, kCrnNewCaption, [&](UserSteps& user) {
        pickInvoice(recorded, user);
        user.Press(kCmOk);
        EXPECT_FALSE(user.IsOpen());
    }));
    EXPECT_EQ(Stored("CreditNotes", recorded.GetCreditNoteKey()).Get("Item1Qty"), "2.000000");
    EXPECT_EQ(Stock("A"), "12.000000");
}

// Recording goes through even when its output then fails: the stock comes back and the
// apply question is asked then, and the editor cancelled afterwards keeps both.
TEST_F(CreditNoteDialogTest, StockReturnedWhenOutputFailsAfterRecording) {
    MakeCustomer(kCrnCustomer, 5000);
    MakeItem("A", 10);
    MakeDocument("Invoices", "1003", {Line{.code = "A", .qty = 5, .unit = 1000, .tax = "消費税"}},
                 {{"Customer", kCrnCustomer}, {"Total", "5000"}, {"Item1Description", "部品A"}});
    LCreditNoteDialog dialog(Profile(), "", "", false, false);
    dialog.recordMethod = kLCreditNoteRecordAndEmail;
    AnswerApplyQuestion(0);
    EXPECT_FALSE(RunCreditNoteEditor(dialog, kCrnNewCaption, [&](UserSteps& user) {
        Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
            list.SelectRows(kLInvoiceListView, {0});
            list.Key(Qt::Key_Return);
        });
        user.Press(kIdCrnSourceList);
        UserSteps(Kit(), dialog.grid).EditCell(kIdItemsList, 0, kLInvCellQty, "2");
        Kit().When("電子メールアドレス", [](UserSteps& address) { address.Press(kCmCancel); });
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_TRUE(Stored("CreditNotes", dialog.GetCreditNoteKey()).Exists());
        user.Press(kCmCancel);
        EXPECT_FALSE(user.IsOpen());
    }));
    EXPECT_EQ(Stock("A"), "12.000000");
}

// A credit note applied to an invoice opens read-only: every input and the record button
// are disabled, the invoices it is applied to are shown, and nothing is written.
TEST_F(CreditNoteDialogTest, AppliedCreditNoteOpensReadOnly) {
    MakeOpenInvoices();
    MakeDocument("CreditNotes", "CN1", {Line{.code = "R", .qty = 1, .unit = 3000}},
                 {{"Customer", kCrnCustomer},
                  {"Date", "2026-03-12"},
                  {"Total", "3000"},
                  {"TaxRate", "1"},
                  {"InvoiceNumbers", "1001"},
                  {"InvoiceAmounts", "2000"},
                  {"IsDraft", "0"}});
    const std::string before = Stored("CreditNotes", "CN1").Dump();
    LCreditNoteDialog dialog(Profile(), "CN1", "", false, false);
    EXPECT_FALSE(dialog.IsEditable());
    EXPECT_FALSE(RunCreditNoteEditor(dialog, "貸方票を編集 [CN1]", [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdCrnInvoices), "1001");
        for (int id : {int(kCmOk), kIdCrnCustomer, kIdCrnCustomerList, kIdCrnTax, kIdCrnDate,
                       kIdCrnSource, kIdCrnSourceList})
            EXPECT_FALSE(user.Enabled(id)) << id;
        UserSteps grid(Kit(), dialog.grid);
        EXPECT_FALSE(grid.Enabled(kIdItemsAdd));
        EXPECT_TRUE(dialog.CmOk()) << "OK closes without saving";
    }));
    EXPECT_EQ(Stored("CreditNotes", "CN1").Dump(), before);
    EXPECT_EQ(Balance(), "7000");
}

// The editor as the operator sees it, for review under an X server.
TEST_F(CreditNoteDialogTest, EditorScreens) {
    MakeOpenInvoices();
    MakeRecord("SalesPerson", "鈴木", {});
    MakeDocument("CreditNotesDrafts", "DFT7",
                 {Line{.code = "A", .qty = 2, .unit = 1000, .tax = "消費税"},
                  Line{.code = "B", .qty = 1, .unit = 500, .tax = "軽減"}},
                 {{"Customer", kCrnCustomer},
                  {"Date", "2026-03-12"},
                  {"SalesPerson", "鈴木"},
                  {"Address", "東京都千代田区1-1\nAcme 御中"},
                  {"Notes", "返品分の貸方票です。"},
                  {"IsDraft", "1"}});
    LCreditNoteDialog dialog(Profile(), "DFT7", "", false, false);
    RunCreditNoteEditor(dialog, "貸方票を編集 [DFT7]", [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kCmOk), "記録");
        const std::string path = ScreenshotPath("credit_note_editor");
        if (!path.empty())
            user.Grab(path);
        QWidget* top = user.Control(kCmOk)->window();
        for (int id : {int(kCmOk), int(kCmCancel), int(kCmHelp), kIdCrnTotals, kIdCrnTax,
                       kIdCrnInternalNotes, kIdCrnSaveCustomer, kIdCrnAddress}) {
            QWidget* control = user.Control(id);
            ASSERT_TRUE(control) << id;
            const QRect inWindow(control->mapTo(top, QPoint(0, 0)), control->size());
            EXPECT_TRUE(top->rect().contains(inWindow)) << id;
        }
    });
}

} // namespace
