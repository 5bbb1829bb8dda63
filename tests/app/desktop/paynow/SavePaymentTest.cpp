// The payment taken after recording: the pay-now dialog over the editor, then the payment
// record, its allocation, the invoice's paid state and the customer's balance as they lie
// on disk; nothing at all for a cancel, a draft or an invoice that owes nothing.
#include "app/desktop/LInvoicePayNow.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LPaymentAllocation.h"
#include "app/desktop/LPayNowDlg.h"
#include "tests/app/desktop/paynow/PayNowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tallion_test::kPayNowCaption;
using tallion_test::kPayNowCustomer;
using tallion_test::kPayNowInvoice;
using tallion_test::kPayNowInvoiceDate;
using tallion_test::PayNowTest;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

// Each test lays out the invoice, payments and customer balance as stored records, runs
// SavePayment through Pay, then reads the records back. The fixture's makers write one record each
// and adjust no other, so a test that starts from a part-paid invoice must itself make AmountPaid,
// the earlier payment and the balance agree.
class SavePaymentTest : public PayNowTest {
protected:
    bool Pay(const char* key, const tallion_test::DesktopKit::Script& steps) {
        LInvoice invoice;
        EXPECT_TRUE(LInvoiceOpen(Profile(), invoice, key)) << key;
        // Null steps script no pay-now window, for the calls where none is expected to open.
        if (steps)
            Kit().When(kPayNowCaption, steps);
        return Kit().Run([&] { return SavePayment(Kit().HostView(), Profile(), invoice); });
    }
    std::vector<std::string> Payments() const {
        return StoredRecord::Keys(SharedFolder(), "Payments");
    }
    std::string Balance() const { return Stored("Customers", kPayNowCustomer).Get("Balance"); }
    // Opens the invoice afresh, so the status comes from the stored record and not from the object
    // Pay handed to SavePayment.
    int Status(const char* key) {
        LInvoice invoice;
        EXPECT_TRUE(LInvoiceOpen(Profile(), invoice, key));
        return LInvoiceGetStatus(invoice, Profile());
    }
};

TEST_F(SavePaymentTest, RecordsAPaymentByCashOrByCheque) {
    struct Case {
        bool cheque;
        const char* chequeNumber;
        const char* amount; // typed; null keeps what is offered
        std::string method, reference, paid;
        int status;
    } cases[] = {
        {false, nullptr, nullptr, "現金", "", "10800", kLInvoiceStatusPaid},
        {true, " 0042 ", "4000", "小切手", "0042", "4000", kLInvoiceStatusPartlyPaid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The cases share one fixture. Without this reset the second would find two payments, an
        // invoice already paid and a balance of 0.
        for (const std::string& key : Payments())
            List("Payments").Delete(key.c_str());
        MakeInvoice(kPayNowInvoice, 10800);
        List("Customers").Delete(kPayNowCustomer);
        MakeCustomer(kPayNowCustomer, 10800);
        // The list of shown windows grows across the cases, so its length here marks where this
        // case's windows begin.
        const size_t shown = Kit().ShownWindows().size();

        EXPECT_TRUE(Pay(kPayNowInvoice, [&](UserSteps& user) {
            EXPECT_EQ(user.Text(kIdPayNowAmount), "￥10,800");
            // Cash is already chosen, so the first case needs nothing but OK.
            EXPECT_TRUE(user.Checked(kIdPayNowCash));
            if (c.cheque) {
                user.Tick(kIdPayNowCheque);
                user.Type(kIdPayNowChequeNumber, c.chequeNumber);
            }
            if (c.amount)
                user.Type(kIdPayNowAmount, c.amount);
            user.Press(kCmOk);
        }));

        const std::vector<std::string> keys = Payments();
        ASSERT_EQ(keys.size(), 1u);
        const StoredRecord payment = Stored("Payments", keys[0]);
        // The payment bears the invoice's date, not the day the test runs.
        EXPECT_EQ(payment.Get("Date"), kPayNowInvoiceDate);
        EXPECT_EQ(payment.Get("Amount"), c.paid);
        EXPECT_EQ(payment.Get("PaymentMethod"), c.method);
        EXPECT_EQ(payment.Get("PayRefNumber"), c.reference);
        EXPECT_EQ(payment.Get("Customer"), kPayNowCustomer);
        EXPECT_EQ(payment.Get("InvoiceNumber"), kPayNowInvoice);
        // The allocation is stored in quotes: the cheque case gives "4000" with the quote marks as
        // part of the value.
        EXPECT_EQ(payment.Get("InvoiceAmounts"), "\"" + c.paid + "\"");
        EXPECT_EQ(Stored("Invoices", kPayNowInvoice).Get("AmountPaid"), c.paid);
        EXPECT_EQ(Status(kPayNowInvoice), c.status);
        // The balance falls by what was paid: 10800 - 10800 = 0 for cash, 10800 - 4000 = 6800 for
        // the cheque.
        EXPECT_EQ(Balance(), std::to_string(10800 - std::stoll(c.paid)));
        EXPECT_EQ(std::vector<std::string>(Kit().ShownWindows().begin() + shown,
                                           Kit().ShownWindows().end()),
                  (std::vector<std::string>{kPayNowCaption, kPayNowRetotalCaption}));
    }
}

// More than is owed is not applied beyond it: the earlier payment keeps its share of the
// invoice and the rest of the new one is the customer's credit.
TEST_F(SavePaymentTest, MoreThanIsOwedStaysOnThePaymentAsCredit) {
    // P-1 accounts for the 6800 already paid, which leaves 10800 - 6800 = 4000 owed on the invoice
    // and as the customer's balance.
    MakePayment("P-1", 6800, kPayNowInvoice);
    MakeInvoice(kPayNowInvoice, 10800, 6800);
    List("Customers").Delete(kPayNowCustomer);
    MakeCustomer(kPayNowCustomer, 4000);

    EXPECT_TRUE(Pay(kPayNowInvoice, [](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdPayNowAmount), "￥4,000");
        user.Type(kIdPayNowAmount, "5000");
        user.Press(kCmOk);
    }));

    const std::vector<std::string> keys = Payments();
    ASSERT_EQ(keys.size(), 2u);
    // The new payment's key is not known beforehand, and this takes either order of the two keys.
    const std::string added = keys[0] == "P-1" ? keys[1] : keys[0];
    EXPECT_EQ(Stored("Payments", added).Get("Amount"), "5000");
    // Of the 5000 typed, 4000 fills the invoice up to its total of 10800 and 1000 stays unapplied.
    EXPECT_EQ(Stored("Payments", added).Get("InvoiceAmounts"), "\"4000\"");
    EXPECT_EQ(Stored("Payments", "P-1").Get("InvoiceAmounts"), "\"6800\"");
    EXPECT_EQ(Stored("Invoices", kPayNowInvoice).Get("AmountPaid"), "10800");
    // The whole 5000 counts against the balance, 4000 - 5000 = -1000; a negative balance is
    // credit.
    EXPECT_EQ(Balance(), "-1000");
}

// Cancel, a refused amount left by cancel, a paid invoice and a draft write nothing; only
// the draft says why.
TEST_F(SavePaymentTest, NothingIsWrittenWithoutAPayment) {
    // The whole record is kept, so a change to any of its fields shows in the comparison at the
    // end.
    const StoredRecord invoiceBefore = Stored("Invoices", kPayNowInvoice);
    EXPECT_FALSE(Pay(kPayNowInvoice, [](UserSteps& user) { user.Press(kCmCancel); }));
    EXPECT_FALSE(Pay(kPayNowInvoice, [](UserSteps& user) {
        user.Type(kIdPayNowAmount, "-10800");
        user.Press(kCmOk);
        EXPECT_EQ(user.BubbleText(), kPayNowAmountRefused);
        user.Press(kCmCancel);
    }));

    // This payment backs the 500 marked as paid on invoice 10002, and is the only one that may
    // exist at the end.
    MakePayment("P-1", 500, "10002");
    MakeInvoice("10002", 500, 500);
    EXPECT_FALSE(Pay("10002", nullptr));
    MakeInvoice("DFT1", 800, 0, "", "InvoicesDrafts");
    // The answer must be in place before Pay runs, since the refusal comes up during the call.
    Kit().Answer(kPayNowDraftRefused, "OK");
    EXPECT_FALSE(Pay("DFT1", nullptr));

    EXPECT_EQ(Payments(), std::vector<std::string>{"P-1"});
    EXPECT_EQ(Stored("Invoices", kPayNowInvoice).Dump(), invoiceBefore.Dump());
    // Still the fixture's balance: making invoices 10002 and DFT1 did not touch the customer
    // record.
    EXPECT_EQ(Balance(), "10800");
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().Questions()[0].caption, kPayNowRefusedCaption);
    // The two windows belong to the two cancelled calls; the paid invoice and the draft opened
    // none.
    EXPECT_EQ(Kit().ShownWindows(), (std::vector<std::string>{kPayNowCaption, kPayNowCaption}));
}

} // namespace
