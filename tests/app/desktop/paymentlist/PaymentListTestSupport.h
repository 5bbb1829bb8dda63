/*
 * Seeds a small set of customer, invoice and payment records before each test and drives the
 * payment list window over them. Tests pass their steps to OpenList, which opens the list in
 * payment or refund mode and closes it with Escape. Inside those steps the static helpers read
 * rows, status text and tool states from the open window.
 */
#pragma once
// The payment list's and the refunds dialog's tests: a business of two customers, their
// invoices, two payments (one applied to two invoices) and a refund.
#include "app/data/LPaymentListRows.h"
#include "app/desktop/LPaymentListWindow.h"
#include "llib/qt/LStatusBar.h"
#include "llib/qt/LToolBar.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallion_test {

constexpr int kPaymentList = 101;

class LPaymentListTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // Owes 7,000 of which 5,000 were paid.
        MakeCustomer("ACME Corp", 2000);
        // The minus is credit: it matches payment 2 below, 1,200 applied to no invoice.
        MakeCustomer("山田商店", -1200);
        MakeInvoice("10001", "ACME Corp", "2026-03-01", "5000", "3000");
        MakeInvoice("10002", "ACME Corp", "2026-03-01", "2000", "2000");
        // The two lists pair by position: 3,000 goes to 10001 and 2,000 to 10002, together the
        // 5,000 paid and equal to each invoice's paid figure above.
        MakePayment("1", "2026-03-02", "ACME Corp", "5000", "10001,10002", "\"3000\",\"2000\"",
                    false);
        MakePayment("2", "2026-03-05", "山田商店", "1200", "", "", false);
        MakePayment("3", "2026-03-06", "ACME Corp", "400", "", "", true);
    }
    // The paid figure is stored as passed, not worked out from payments, so change it together
    // with the matching MakePayment call.
    void MakeInvoice(const char* key, const char* customer, const char* date, const char* total,
                     const char* paid) {
        MakeRecord("Invoices", key,
                   {{"Customer", customer},
                    {"Date", date},
                    {"Total", total},
                    {"AmountPaid", paid},
                    {"AmountRefunded", "0"}});
    }
    void MakePayment(const char* key, const char* date, const char* customer, const char* amount,
                     const char* invoices, const char* amounts, bool refund) {
        MakeRecord("Payments", key,
                   {{"Date", date},
                    {"Customer", customer},
                    {"Amount", amount},
                    {"PaymentMethod", "現金"},
                    {"PayRefNumber", std::string("R-") + key},
                    {"IsRefund", refund ? "1" : "0"},
                    {"InvoiceNumber", invoices},
                    {"InvoiceAmounts", amounts}});
    }
    // Keys come in the order the rows are shown, so a comparison also checks sorting.
    static std::vector<std::string> Keys(UserSteps& user) {
        std::vector<std::string> keys;
        for (int row = 0; row < user.Rows(kPaymentList); ++row)
            keys.push_back(user.Cell(kPaymentList, row, kLPaymentListColNumber));
        return keys;
    }
    // An empty result can also mean the window has no status bar.
    static std::string Status(UserSteps& user) {
        LStatusBar* bar = LStatusBar::FromView(user.Window().hWindow);
        return bar ? bar->GetPart(0).text : "";
    }
    // False also when the window is not a toolbar window.
    static bool ToolEnabled(UserSteps& user, int command) {
        auto* bar = dynamic_cast<LToolBar*>(&user.Window());
        return bar && bar->IsToolBarItemEnabled(command);
    }
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    }
    // The handler is registered before Run opens the window, and holds the steps by reference, so
    // it has to run before this returns.
    void OpenList(bool refund, const std::function<void(UserSteps&)>& steps) {
        Kit().When(refund ? "返金" : "入金", [&](UserSteps& list) {
            steps(list);
            list.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LOpenPaymentList(Kit().HostView(), Profile(), "", refund); });
    }
};

} // namespace tallion_test
