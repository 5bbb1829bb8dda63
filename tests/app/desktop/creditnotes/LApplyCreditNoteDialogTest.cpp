// The apply-credit-note dialog over a customer who owes 2,000 and 5,000: a credit note of
// 3,000 spread from the editor and taken back, cell edits refused and served in priority
// order, opening from an invoice (a credit note made there offered at once), the rule that
// a credit large enough to clear everything clears everything, a balance that never drops
// twice, an invoice deleted meanwhile, and the hand-over to the accounting program.
#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LSalesListRows.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "app/desktop/LListWindowBase.h"
#include "llib/platform/LCompanionPrograms.h"
#include "tests/app/data/LStoredFiguresCheck.h"
#include "tests/app/desktop/creditnotes/CreditNoteTestSupport.h"
#include "tests/app/desktop/kit/TabWalk.h"
#include "tests/app/desktop/kit/TextFit.h"
#include "tests/app/desktop/payments/AccountingStandIn.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using tallion_test::CreditNoteFixture;
using tallion_test::kCrnApplyCaption;
using tallion_test::kCrnCustomer;
using tallion_test::Line;
using tallion_test::UserSteps;

using Cells = std::vector<std::string>;

class ApplyCreditNoteDialogTest : public CreditNoteFixture {
protected:
    // A recorded credit note of that total for Acme, nothing applied, its total already
    // taken off the balance.
    void MakeCreditNote(const char* key, long long total) {
        MakeDocument("CreditNotes", key, {Line{.code = "R", .qty = 1, .unit = total}},
                     {{"Customer", kCrnCustomer},
                      {"Date", "2026-03-12"},
                      {"Total", std::to_string(total)},
                      {"TaxRate", "1"},
                      {"IsDraft", "0"}});
    }
    bool RunApply(const char* creditNote, const char* invoice,
                  const std::function<void(UserSteps&)>& steps) {
        Kit().When(kCrnApplyCaption, steps);
        return Kit().Run([&] {
            return LOpenApplyCreditNoteDialog(Kit().HostView(), Profile(), creditNote, invoice);
        });
    }
};

// Recorded, applied from its own editor and recorded again from it (its e-mail cancelled
// each time): the editor's own application is no one else's change, so the second
// recording goes on to its output.
TEST_F(ApplyCreditNoteDialogTest, AnEditorRecordsAgainAfterItsOwnApplication) {
    MakeOpenInvoices();
    LCreditNoteDialog dialog(Profile(), "", "", false, false);
    dialog.recordMethod = kLCreditNoteRecordAndEmail;
    AnswerApplyQuestion(1);
    Kit().When(kCrnApplyCaption, [](UserSteps& apply) { apply.Press(kCmOk); });
    int asked = 0;
    EXPECT_FALSE(RunCreditNoteEditor(dialog, tallion_test::kCrnNewCaption, [&](UserSteps& user) {
        FillCreditNote(dialog, user, "1", "R", "3,000");
        for (int round = 0; round < 2; ++round) {
            Kit().When("電子メールアドレス", [&](UserSteps& address) {
                ++asked;
                address.Press(kCmCancel);
            });
            user.Press(kCmOk);
            EXPECT_TRUE(user.IsOpen());
        }
        user.Press(kCmCancel);
    }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Stored("CreditNotes", dialog.GetCreditNoteKey()).Get("InvoiceNumbers"), "1001,1002");
    EXPECT_EQ(Balance(), "4000");
}

// Recorded in the editor and applied at once: the credit goes to the invoices in list
// order, both sides of the allocation are stored and the balance keeps the one reduction;
// taken back with the list's operation everything is as before the application.
TEST_F(ApplyCreditNoteDialogTest, AppliedFromTheCreditNoteAndTakenBack) {
    MakeOpenInvoices();
    const std::string key = RecordCreditNote(1, [&](UserSteps& apply) {
        EXPECT_EQ(apply.Text(kIdApcCustomer), kCrnCustomer);
        EXPECT_EQ(apply.Text(kIdApcAmount), "￥3,000");
        EXPECT_EQ(apply.Text(kIdApcLeft), "未割当額：￥0");
        ASSERT_EQ(apply.Rows(kIdApcInvoices), 2);
        EXPECT_EQ(Row(apply, 0),
                  (Cells{"1001", "2026-03-01", "2026-03-31", "￥2,000", "￥2,000", "￥2,000"}));
        EXPECT_EQ(Row(apply, 1),
                  (Cells{"1002", "2026-03-05", "2026-04-04", "￥5,000", "￥5,000", "￥1,000"}));
        EXPECT_FALSE(apply.Enabled(kIdApcUpdateAccounts));
        EXPECT_FALSE(apply.Checked(kIdApcUpdateAccounts));
        EXPECT_EQ(apply.Text(kIdApcUpdateAccounts), "Tallion 会計ソフトをアップデート");
        apply.Press(kCmOk);
        EXPECT_FALSE(apply.IsOpen());
    });
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(Stored("CreditNotes", key).Get("InvoiceNumbers"), "1001,1002");
    EXPECT_EQ(Stored("CreditNotes", key).Get("InvoiceAmounts"), "\"2000\",\"1000\"");
    EXPECT_EQ(Paid("1001"), "2000");
    EXPECT_EQ(Paid("1002"), "1000");
    EXPECT_EQ(Balance(), "4000");

    LCreditNote creditNote;
    ASSERT_TRUE(Profile().GetCreditNotes().Open(creditNote, key.c_str()));
    LCreditNoteUnapply(creditNote, Profile());
    EXPECT_EQ(Stored("CreditNotes", key).Get("InvoiceNumbers"), "");
    EXPECT_EQ(Stored("CreditNotes", key).Get("InvoiceAmounts"), "");
    EXPECT_EQ(Paid("1001"), "0");
    EXPECT_EQ(Paid("1002"), "0");
    EXPECT_EQ(Balance(), "4000");
}

// Amounts typed into the second row: the refusals keep the allocation; an accepted one
// leads and the first row gives up what no longer fits. Recording stores those shares.
TEST_F(ApplyCreditNoteDialogTest, CellEditsRefusedOrServedInPriorityOrder) {
    MakeOpenInvoices();
    MakeCreditNote("CN1", 3000);
    struct Refusal {
        const char* typed;
        const char* message;
    };
    const Refusal refusals[] = {
        {"6000", "請求金額より大きい金額で入金処理を行うことはできません。"},
        {"-1", "マイナスの金額での入金処理はできません。"},
        {"4000", "実勢の入金額より大きい金額で入金処理を行うことはできません。"},
    };
    EXPECT_TRUE(RunApply("CN1", "", [&](UserSteps& apply) {
        for (const Refusal& refusal : refusals) {
            Kit().Answer(refusal.message, "OK");
            apply.EditCell(kIdApcInvoices, 1, kApcColApplied, refusal.typed);
            EXPECT_EQ(apply.Cell(kIdApcInvoices, 0, kApcColApplied), "￥2,000") << refusal.typed;
            EXPECT_EQ(apply.Cell(kIdApcInvoices, 1, kApcColApplied), "￥1,000") << refusal.typed;
        }
        apply.EditCell(kIdApcInvoices, 1, kApcColApplied, "2,500");
        EXPECT_EQ(apply.Cell(kIdApcInvoices, 1, kApcColApplied), "￥2,500");
        EXPECT_EQ(apply.Cell(kIdApcInvoices, 0, kApcColApplied), "￥500");
        EXPECT_EQ(apply.Text(kIdApcLeft), "未割当額：￥0");
        apply.Press(kCmOk);
    }));
    EXPECT_EQ(Stored("CreditNotes", "CN1").Get("InvoiceNumbers"), "1001,1002");
    EXPECT_EQ(Stored("CreditNotes", "CN1").Get("InvoiceAmounts"), "\"500\",\"2500\"");
    EXPECT_EQ(Paid("1001"), "500");
    EXPECT_EQ(Paid("1002"), "2500");
}

// Opened from an invoice: the customer's first credit note with credit left is chosen and
// that invoice alone gets what it owes, at most the credit.
TEST_F(ApplyCreditNoteDialogTest, OpenedFromAnInvoice) {
    MakeOpenInvoices();
    MakeCustomer("Other", 0);
    MakeDocument("CreditNotes", "CN0", {Line{.code = "R", .qty = 1, .unit = 900}},
                 {{"Customer", "Other"}, {"Total", "900"}, {"IsDraft", "0"}});
    MakeCreditNote("CN1", 3000);
    EXPECT_TRUE(RunApply("", "1002", [&](UserSteps& apply) {
        EXPECT_EQ(apply.Text(kIdApcCreditNote), "CN1");
        EXPECT_EQ(apply.Cell(kIdApcInvoices, 0, kApcColApplied), "￥0");
        EXPECT_EQ(apply.Cell(kIdApcInvoices, 1, kApcColApplied), "￥3,000");
        apply.Press(kCmOk);
    }));
    EXPECT_EQ(Stored("CreditNotes", "CN1").Get("InvoiceNumbers"), "1002");
    EXPECT_EQ(Paid("1001"), "(none)") << "an invoice given nothing is not touched";
    EXPECT_EQ(Paid("1002"), "3000");
}

// Typed through with Tab as a typist goes through it: the date's parts, the credit note and
// its two buttons, the customer and amount it shows, the invoices, then the box under
// them; the credit is applied as the list shows it.
TEST_F(ApplyCreditNoteDialogTest, TabFollowsTheFieldsAsLaidOut) {
    MakeOpenInvoices();
    MakeCreditNote("CN1", 3000);
    const std::vector<tallion_test::TabWalkStop> stops = {
        {kIdApcDate, ""},       {kIdApcDate, ""},           {kIdApcDate, ""},
        {kIdApcCreditNote, ""}, {kIdApcCreditNoteList, ""}, {kIdApcEditCreditNote, ""},
        {kIdApcCustomer, ""},   {kIdApcAmount, ""},         {kIdApcInvoices, ""},
        {kIdApcShowPaid, ""},
    };
    EXPECT_TRUE(RunApply("CN1", "", [&](UserSteps& apply) {
        tallion_test::TypeThroughWithTab(Kit(), apply, stops);
        apply.Press(kCmOk);
    }));
    EXPECT_EQ(Paid("1001"), "2000");
    EXPECT_EQ(Paid("1002"), "1000");
}

// Opened from an invoice with no credit note to apply: one made from the picker's 新規
// starts with the invoice's customer, is offered by the picker the moment it is recorded,
// and once chosen is the dialog's credit note, also in its drop-down.
TEST_F(ApplyCreditNoteDialogTest, ACreditNoteMadeFromThePickerIsOfferedAtOnce) {
    MakeOpenInvoices();
    constexpr int kPickerList = 121;
    std::string made;
    EXPECT_TRUE(RunApply("", "1002", [&](UserSteps& apply) {
        EXPECT_EQ(apply.Entries(kIdApcCreditNote), std::vector<std::string>{kApcCreditNotePrompt});
        Kit().When("貸方票", [&](UserSteps& picker) {
            EXPECT_EQ(picker.Rows(kPickerList), 0);
            Kit().When(tallion_test::kCrnNewCaption, [&](UserSteps& editor) {
                EXPECT_EQ(editor.Text(kIdCrnCustomer), tallion_test::kCrnCustomer);
                auto& dialog = static_cast<LCreditNoteDialog&>(editor.Window());
                editor.Choose(kIdCrnTax, "非課税");
                AddGridLine(dialog.grid, "1", "R", "消費税", "1,500");
                // Recorded from a chooser, the credit note is previewed, not applied.
                Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
                editor.Press(kCmOk);
                EXPECT_FALSE(editor.IsOpen());
                made = dialog.GetCreditNoteKey();
            });
            picker.Window().SendCommand(kLListCmNew);
            ASSERT_EQ(picker.Rows(kPickerList), 1);
            EXPECT_EQ(picker.Cell(kPickerList, 0, kLCreditNoteListColNumber), made);
            picker.SelectRows(kPickerList, {0});
            picker.Window().SendCommand(kLListCmChoose);
        });
        apply.Press(kIdApcCreditNoteList);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(apply.Text(kIdApcCreditNote), made);
        EXPECT_EQ(apply.Entries(kIdApcCreditNote),
                  (std::vector<std::string>{kApcCreditNotePrompt, made}));
        EXPECT_EQ(apply.Text(kIdApcCustomer), tallion_test::kCrnCustomer);
        apply.Press(kCmOk);
    }));
    EXPECT_EQ(Paid("1002"), "1500");
}

// A credit of 8,000 against 7,000 owed can only be recorded when it clears both invoices;
// with no credit note chosen OK asks for one.
TEST_F(ApplyCreditNoteDialogTest, CreditThatClearsEverythingMustClearEverything) {
    MakeOpenInvoices();
    MakeCreditNote("CN1", 8000);
    EXPECT_FALSE(RunApply("CN1", "", [&](UserSteps& apply) {
        EXPECT_EQ(apply.Text(kIdApcLeft), "未割当額：￥1,000");
        apply.EditCell(kIdApcInvoices, 1, kApcColApplied, "4000");
        apply.Press(kCmOk);
        ASSERT_TRUE(apply.IsOpen());
        EXPECT_EQ(apply.BubbleId(), kIdApcInvoices);
        EXPECT_EQ(apply.BubbleText(),
                  "未回収売掛金は、未回収または一部回収済みの請求書に対して入金されます。");
        apply.Choose(kIdApcCreditNote, kApcCreditNotePrompt);
        apply.Press(kCmOk);
        ASSERT_TRUE(apply.IsOpen());
        EXPECT_EQ(apply.BubbleId(), kIdApcCreditNote);
        apply.Press(kCmCancel);
    }));
    EXPECT_EQ(Paid("1002"), "(none)");
}

// The credit note fully applied elsewhere while the dialog is open: recording replaces the
// shares but the customer's balance, reduced once when the credit note was recorded, does
// not drop again.
TEST_F(ApplyCreditNoteDialogTest, BalanceNeverDropsTwice) {
    MakeOpenInvoices(4000);
    MakeCreditNote("CN1", 3000);
    EXPECT_TRUE(RunApply("CN1", "", [&](UserSteps& apply) {
        LCreditNote creditNote;
        LInvoice invoice;
        ASSERT_TRUE(Profile().GetCreditNotes().Open(creditNote, "CN1"));
        ASSERT_TRUE(Profile().GetInvoices().Open(invoice, "1002"));
        LCreditNoteApplyToInvoice(creditNote, invoice, 3000, Profile());
        apply.Press(kCmOk);
    }));
    EXPECT_EQ(Balance(), "4000");
    EXPECT_EQ(Stored("CreditNotes", "CN1").Get("InvoiceAmounts"), "\"2000\",\"1000\"");
}

// An invoice deleted by another session while the dialog shows its share: OK applies
// nothing, to it or to the other invoice, says so once by the invoice's number and keeps
// the dialog open with the shares as typed; the stored figures stay what the documents give.
TEST_F(ApplyCreditNoteDialogTest, AnInvoiceDeletedMeanwhileAppliesNothing) {
    MakeOpenInvoices(4000);
    MakeCreditNote("CN1", 3000);
    const std::string deleted = LClaimInvoiceDeletedMessage("1002", "貸方票");
    EXPECT_FALSE(RunApply("CN1", "", [&](UserSteps& apply) {
        apply.EditCell(kIdApcInvoices, 1, kApcColApplied, "2500");
        LProfile other;
        ASSERT_TRUE(LInvoiceDelete(other, "1002"));
        Kit().Answer(deleted, "OK");
        apply.Press(kCmOk);
        ASSERT_TRUE(apply.IsOpen());
        EXPECT_EQ(Row(apply, 0)[kApcColApplied], "￥500");
        EXPECT_EQ(Row(apply, 1)[kApcColApplied], "￥2,500");
        apply.Press(kCmCancel);
    }));
    int told = 0;
    for (const tallion_test::AskedQuestion& question : Kit().Questions())
        told += question.text == deleted;
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(Stored("CreditNotes", "CN1").Has("InvoiceNumbers"));
    EXPECT_EQ(Paid("1001"), "(none)");
    EXPECT_FALSE(Stored("Invoices", "1002").Has("Customer"));
    tallion_test::ExpectStoredFiguresFromRecords(Profile());
}

// The invoice list's credit commands: applying a credit note to the selected invoice
// opens the dialog for it; writing a credit note from a paid invoice opens the editor
// with the invoice's customer and lines, and records nothing when cancelled.
TEST_F(ApplyCreditNoteDialogTest, FromTheInvoiceList) {
    MakeOpenInvoices();
    MakeDocument("Invoices", "1000", {Line{.code = "R", .qty = 1, .unit = 800}},
                 {{"Customer", kCrnCustomer},
                  {"Date", "2026-02-01"},
                  {"Total", "800"},
                  {"AmountPaid", "800"}});
    MakeCreditNote("CN1", 3000);
    auto selectInvoice = [](UserSteps& list, const char* key) {
        for (int row = 0; row < list.Rows(kLInvoiceListView); ++row)
            if (list.Cell(kLInvoiceListView, row, kLInvoiceListColNumber) == key)
                list.SelectRows(kLInvoiceListView, {row});
    };
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        selectInvoice(list, "1002");
        Kit().When(kCrnApplyCaption, [&](UserSteps& apply) {
            EXPECT_EQ(apply.Text(kIdApcCreditNote), "CN1");
            EXPECT_EQ(apply.Cell(kIdApcInvoices, 1, kApcColApplied), "￥3,000");
            apply.Press(kCmCancel);
        });
        list.Window().SendCommand(kLInvoiceListCmApplyCreditNote);
        selectInvoice(list, "1000");
        Kit().When(tallion_test::kCrnNewCaption, [&](UserSteps& editor) {
            EXPECT_EQ(editor.Text(kIdCrnCustomer), kCrnCustomer);
            EXPECT_EQ(editor.Text(kIdCrnInvoices), "1000");
            Kit().Answer(tallion_test::kCrnDraftQuestion, "破棄");
            editor.Press(kCmCancel);
        });
        list.Window().SendCommand(kLInvoiceListCmCreateCreditNote);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    EXPECT_EQ(Paid("1002"), "(none)");
    EXPECT_TRUE(tallion_test::StoredRecord::Keys(SharedFolder(), "CreditNotesDrafts").empty());
}

// The dialog as the operator sees it, for review under an X server: within the screen, and
// on one of 1024 pixels or more wide enough for whole dates and twelve-digit amounts in
// every column, without a horizontal scroll bar.
TEST_F(ApplyCreditNoteDialogTest, ApplyScreens) {
    MakeOpenInvoices();
    MakeInvoice("1000", "2026-02-01", 1200);
    MakeInvoice("1003", "2026-02-28", 999999999999);
    MakeRecord("Invoices", "0999",
               {{"Customer", kCrnCustomer},
                {"Date", "2026-01-10"},
                {"Total", "800"},
                {"AmountPaid", "800"}});
    MakeCreditNote("CN1", 3000);
    RunApply("CN1", "", [&](UserSteps& apply) {
        const std::string path = ScreenshotPath("apply_credit_note");
        if (!path.empty())
            apply.Grab(path);
        QWidget* top = apply.Control(kIdApcInvoices)->window();
        EXPECT_GE(apply.Rows(kIdApcInvoices), 4);
        if (tallion_test::ScreenWidthOf(top) >= 1024)
            for (const std::string& cut : tallion_test::CutCellsIn(top))
                ADD_FAILURE() << cut;
        EXPECT_LE(top->frameGeometry().width(), top->screen()->availableGeometry().width());
        apply.Press(kCmCancel);
    });
}

// With the accounting program installed the box is enabled; ticked, the applied credit
// note's date and total go to the program, and the choice is remembered.
TEST_F(ApplyCreditNoteDialogTest, TheTickedBoxHandsTheCreditNoteToTheAccountingProgram) {
    MakeOpenInvoices();
    MakeCreditNote("CN1", 3000);
    tallion_test::InstallAccountingStandIn(Home().Path(""));
    EXPECT_TRUE(RunApply("CN1", "", [&](UserSteps& apply) {
        EXPECT_TRUE(apply.Enabled(kIdApcUpdateAccounts));
        EXPECT_FALSE(apply.Checked(kIdApcUpdateAccounts));
        apply.Tick(kIdApcUpdateAccounts);
        apply.Press(kCmOk);
    }));
    EXPECT_EQ(tallion_test::AccountingImported(Home().Path("")),
              tallion_test::TransactionFile("2026-03-12", "3000.00"));
    char update[kLFixedBufferSize];
    LUserSettingGetString(kLCompanionAccounting, "UpdateAccounts", "", update);
    EXPECT_STREQ(update, "1");
}

} // namespace
