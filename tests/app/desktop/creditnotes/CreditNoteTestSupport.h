#pragma once
// The fixture of the credit-note tests: the invoice editor's business (yen, two taxes),
// a customer who owes two recorded invoices, the credit-note editor run over the kit's
// host with a script, and the record-menu and apply-question answers.
#include "app/data/LCreditNoteRecordMethods.h"
#include "app/desktop/LApplyCreditNoteDialog.h"
#include "app/desktop/LCreditNoteDialog.h"
#include "llib/qt/LDialogMenu.h"
#include "tests/app/desktop/editors/InvoiceEditorTestSupport.h"

#include <QTest>

#include <functional>
#include <string>

namespace tallion_test {

inline constexpr const char* kCrnNewCaption = "新規貸方票";
inline constexpr const char* kCrnDraftQuestion = "この貸方票を下書きとして保存しますか？";
inline constexpr const char* kCrnApplyCaption = "貸方票を割り当て";
inline constexpr const char* kCrnApplyQuestion = "クレジットを適用する";
inline constexpr const char* kCrnCustomer = "Acme";

class CreditNoteFixture : public InvoiceEditorFixture {
protected:
    void SetUp() override {
        InvoiceEditorFixture::SetUp();
        SetOption("CreditNote", "FirstTimeUse", "0");
    }
    // Acme owes 2,000 on invoice 1001 and 5,000 on invoice 1002; its balance as given.
    void MakeOpenInvoices(long long balance = 7000) {
        MakeCustomer(kCrnCustomer, balance);
        MakeInvoice("1001", "2026-03-01", 2000);
        MakeInvoice("1002", "2026-03-05", 5000);
    }
    void MakeInvoice(const char* key, const char* date, long long total) {
        MakeRecord("Invoices", key,
                   {{"Customer", kCrnCustomer},
                    {"Date", date},
                    {"Total", std::to_string(total)},
                    {"PaymentTerms", "2"},
                    {"PaymentTermsDays", "30"}});
    }
    // Opens the editor, takes the steps and, when it is still open, cancels it (throwing
    // a new credit note with lines away). Answers what the editor's run answered.
    bool RunCreditNoteEditor(LCreditNoteDialog& dialog, const std::string& caption,
                             const std::function<void(UserSteps&)>& steps) {
        Kit().When(caption, [&](UserSteps& user) {
            steps(user);
            if (!user.IsOpen())
                return;
            if (dialog.IsNewCreditNote() && dialog.grid.GetItemCount() > 0)
                Kit().Answer(kCrnDraftQuestion, "破棄");
            user.Press(kCmCancel);
        });
        return Kit().Run([&] { return dialog.Open(Kit().HostView()); });
    }
    // A tax-exempt credit note of one line of qty of code at price for Acme.
    void FillCreditNote(LCreditNoteDialog& dialog, UserSteps& user, const char* qty,
                        const char* code, const char* price) {
        user.Type(kIdCrnCustomer, kCrnCustomer);
        user.Choose(kIdCrnTax, "非課税");
        AddGridLine(dialog.grid, qty, code, "消費税", price);
    }
    // The question after recording answered with its entry (0 the customer, 1 invoices).
    void AnswerApplyQuestion(int entry) {
        Kit().When(kCrnApplyQuestion, [this, entry](UserSteps& menu) { ClickLink(menu, entry); });
    }
    // Clicks the link of a choice dialog, counted from the top.
    void ClickLink(UserSteps& menu, int index) {
        QWidget* link = menu.Control(kIdDialogMenuFirstLink + index);
        ASSERT_TRUE(link);
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
        Kit().AfterStep();
    }
    // A credit note of 3,000 for Acme recorded through the editor; the apply question is
    // answered with entry, and apply (when set) runs in the apply dialog. Answers its key.
    std::string RecordCreditNote(int entry, const std::function<void(UserSteps&)>& apply,
                                 const char* price = "3,000", const char* code = "R") {
        LCreditNoteDialog dialog(Profile(), "", "", false, false);
        AnswerApplyQuestion(entry);
        if (apply)
            Kit().When(kCrnApplyCaption, apply);
        EXPECT_TRUE(RunCreditNoteEditor(dialog, kCrnNewCaption, [&](UserSteps& user) {
            FillCreditNote(dialog, user, "1", code, price);
            user.Press(kCmOk);
            EXPECT_FALSE(user.IsOpen());
        }));
        return dialog.GetCreditNoteKey();
    }
    std::string Paid(const char* invoice) { return Stored("Invoices", invoice).Get("AmountPaid"); }
    std::string Balance() { return Stored("Customers", kCrnCustomer).Get("Balance"); }
    std::string Stock(const char* code) { return Stored("Items", code).Get("Quantity"); }
    static std::vector<std::string> Row(UserSteps& user, int row) {
        std::vector<std::string> cells;
        for (int column = kApcColInvoice; column <= kApcColApplied; ++column)
            cells.push_back(user.Cell(kIdApcInvoices, row, column));
        return cells;
    }
};

} // namespace tallion_test
