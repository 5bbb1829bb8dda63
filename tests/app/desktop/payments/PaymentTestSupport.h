#pragma once
// The fixture of the payment dialog tests: the window-test fixture in yen with customer A,
// who owes three recorded invoices (I1 2,000 due first, I2 2,000, I3 3,000), customer B
// with one invoice (J1 1,500) and customer C in credit by 5,000.

#include "app/desktop/LPaymentDialog.h"
#include "app/layouts/DlgGendlgPAYMENT.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <string>
#include <utility>

namespace tallion_test {

class PaymentTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        MakeCustomer("A", 7000);
        MakeCustomer("B", 1500);
        MakeCustomer("C", -5000);
        MakeInvoice("I1", "A", "2026-01-10", 2000);
        MakeInvoice("I2", "A", "2026-02-10", 2000);
        MakeInvoice("I3", "A", "2026-03-10", 3000);
        MakeInvoice("J1", "B", "2026-02-01", 1500);
    }
    void MakeInvoice(const char* key, const char* customer, const char* date, long long total,
                     long long paid = 0) {
        List("Invoices").Delete(key);
        MakeRecord("Invoices", key,
                   {{"Customer", customer},
                    {"Date", date},
                    {"Total", std::to_string(total)},
                    {"AmountPaid", std::to_string(paid)}});
    }
    // A's stored payment PAY of 3,000: 2,000 on I1 and 1,000 on I2; A then owes 4,000.
    void MakeStoredPayment() {
        MakeInvoice("I1", "A", "2026-01-10", 2000, 2000);
        MakeInvoice("I2", "A", "2026-02-10", 2000, 1000);
        MakeRecord("Payments", "PAY",
                   {{"Customer", "A"},
                    {"Date", "2026-03-01"},
                    {"Amount", "3000"},
                    {"IsRefund", "0"},
                    {"PaymentMethod", "現金"},
                    {"InvoiceNumber", "I1,I2"},
                    {"InvoiceAmounts", "\"2000\",\"1000\""}});
        List("Customers").Delete("A");
        MakeCustomer("A", 4000);
    }
    // The record action already chosen once.
    void PassFirstUse() { SetOption("Payment", "FirstTimeUse", "0"); }
    std::string Paid(const char* invoice) { return Stored("Invoices", invoice).Get("AmountPaid"); }
    std::string Balance(const char* customer) {
        return Stored("Customers", customer).Get("Balance");
    }
    // Runs the dialog on key (in and out) with the steps; answers whether it recorded.
    bool RunPayment(char* key, const char* customer, const char* invoices, bool refund,
                    DesktopKit::Script steps) {
        Kit().When(refund ? kPaymentRefundCaption : kDlgGendlgPAYMENTCaption, std::move(steps));
        return Kit().Run([&] {
            return LOpenPaymentDialog(Kit().HostView(), Profile(), key, customer, invoices, refund);
        });
    }
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    }
};

} // namespace tallion_test
