// The payment dialog and the apply-credit-note dialog on a record that another session
// changed while they were open: nothing is recorded, the operator is told, and the apply
// dialog shows the credit note anew.
#include "tests/app/desktop/claims/ClaimTestSupport.h"

#include "app/data/LInvoicePayment.h"
#include "app/data/LPaymentForms.h"
#include "app/data/LPaymentRecording.h"
#include "app/desktop/LApplyCreditNoteDialog.h"
#include "app/desktop/LPaymentDialog.h"
#include "app/layouts/DlgGendlgPAYMENT.h"

namespace tallion_test {
namespace {

// The payment dialog on a payment that another session recorded again meanwhile: OK
// records nothing and says so; the payment and the balance stay as the other session left
// them.
TEST_F(EditorClaimTest, APaymentChangedMeanwhileIsNotRecorded) {
    const std::string invoice = RecordDocument(kLQVDocumentInvoice, 2);
    const auto pay = [&](const std::string& key, long long amount) {
        LProfile session;
        LPaymentRecordEntry entry;
        entry.key = key;
        entry.date = "2026-03-12";
        entry.customer = kYamada;
        entry.method = "現金";
        entry.amount = amount;
        EXPECT_EQ(LPaymentRecord(
                      session, entry, nullptr,
                      [&](const char* customer) { LPaymentRetotalQuietly(session, customer); }),
                  LPaymentRecordResult::kSavedAndMoved);
        return entry.key;
    };
    const std::string payment = pay("", 1000);
    char key[kLFixedBufferSize];
    snprintf(key, sizeof key, "%s", payment.c_str());
    Kit().When("入金", [&](UserSteps& dialog) {
        pay(payment, 1500);
        // Its amount is on no invoice: asked before the claim is.
        Kit().Answer("どの請求書にも割り当てられていません", kPaymentUnallocatedRecord);
        const std::string message = LClaimMessage(LClaimState::kChanged, "入金");
        Kit().Answer(message.substr(0, message.find("。")), "OK");
        dialog.Press(kCmOk);
        EXPECT_TRUE(dialog.IsOpen());
        dialog.Press(kCmCancel);
    });
    EXPECT_FALSE(Kit().Run(
        [&] { return LOpenPaymentDialog(Kit().HostView(), Profile(), key, "", "", false); }));
    EXPECT_EQ(Stored("Payments", payment).Get("Amount"), "1500");
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Payments").size(), 1u);
    ExpectBalanceFromRecords();
}

// The payment dialog sharing its amount over an invoice that another session paid
// meanwhile: OK records nothing and names the invoice, the dialog stays open with what was
// typed, and the books stay as the other session left them.
TEST_F(EditorClaimTest, APaymentOfAnInvoiceChangedMeanwhileIsNotRecorded) {
    const std::string invoice = RecordDocument(kLQVDocumentInvoice, 2);
    char key[kLFixedBufferSize] = {};
    Kit().When("入金", [&](UserSteps& dialog) {
        dialog.Type(kIdPaymentAmount, "1000");
        dialog.Focus(kIdPaymentMethod);
        {
            LProfile other;
            char paid[kLFixedBufferSize];
            ASSERT_EQ(LInvoicePayInFull(other, invoice.c_str(), kLPayNowMethodCash, "",
                                        LPaymentNewFormId(), paid),
                      LPayInFullResult::kRecorded);
        }
        Kit().Answer("請求書「" + invoice + "」は、表示した後にほかのユーザーが変更しました", "OK");
        dialog.Press(kCmOk);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_EQ(dialog.Text(kIdPaymentAmount), "￥1,000");
        dialog.Press(kCmCancel);
    });
    EXPECT_FALSE(Kit().Run([&] {
        return LOpenPaymentDialog(Kit().HostView(), Profile(), key, kYamada, invoice.c_str(),
                                  false);
    }));
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Payments").size(), 1u);
    ExpectBalanceFromRecords();
}

// The apply dialog on a credit note that another session changed meanwhile: OK applies
// nothing, says so and shows the credit note anew; the next OK applies it.
TEST_F(EditorClaimTest, TheApplyDialogShowsAChangedCreditNoteAnew) {
    const std::string invoice = RecordDocument(kLQVDocumentInvoice, 2);
    const std::string note = RecordDocument(kLQVDocumentCreditNote, 1);
    Kit().When("貸方票を割り当て", [&](UserSteps& dialog) {
        ChangeElsewhere(kLListCreditNotes, note);
        const std::string message = LClaimMessage(LClaimState::kChanged, "貸方票");
        Kit().Answer(message.substr(0, message.find("。")), "OK");
        dialog.Press(kCmOk);
        ASSERT_TRUE(dialog.IsOpen());
        EXPECT_FALSE(Stored("CreditNotes", note).Has("InvoiceNumbers"));
        dialog.Press(kCmOk);
        EXPECT_FALSE(dialog.IsOpen());
    });
    EXPECT_TRUE(Kit().Run(
        [&] { return LOpenApplyCreditNoteDialog(Kit().HostView(), Profile(), note.c_str(), ""); }));
    EXPECT_EQ(Stored("CreditNotes", note).Get("InvoiceNumbers"), invoice);
    EXPECT_EQ(Stored("Invoices", invoice).Get("AmountPaid"), "1100");
    EXPECT_EQ(Stored("CreditNotes", note).Get("Notes"), kOtherNotes);
    ExpectBalanceFromRecords();
}

} // namespace
} // namespace tallion_test
