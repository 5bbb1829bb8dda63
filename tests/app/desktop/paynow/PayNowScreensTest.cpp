// The pay-now dialog with a cheque and a refused amount, and an invoice's log dialog,
// grabbed for review with their Japanese texts.
#include "app/desktop/LInvoiceLogDialog.h"
#include "app/desktop/LPayNowDlg.h"

#include "tests/app/desktop/paynow/PayNowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tallion_test::kInvoiceLogCaption;
using tallion_test::kPayNowCaption;
using tallion_test::kPayNowInvoice;
using tallion_test::PayNowTest;
using tallion_test::UserSteps;

// One script carries a single dialog through its three pictures, so each step starts from what the
// one before left in the fields. Grab skips the picture when ScreenshotPath gives an empty path,
// but the checks run either way.
TEST_F(PayNowTest, PayNowScreens) {
    LPayNowDlg dialog(Profile(), "小切手", 1080000);
    EXPECT_TRUE(RunWindow(
        kPayNowCaption,
        [&](UserSteps& user) {
            user.Type(kIdPayNowChequeNumber, "第0042号");
            Grab(user, "pay_now_cheque");
            // The refused -500 keeps the dialog open, which lets the same script go on to the cash
            // picture.
            user.Type(kIdPayNowAmount, "-500");
            user.Press(kCmOk);
            Grab(user, "pay_now_refused");
            user.Tick(kIdPayNowCash);
            user.Type(kIdPayNowAmount, "500000");
            // Leaving the field makes the dialog read the amount and show it as money, so the
            // picture has the formatted text.
            user.Focus(kIdPayNowCash);
            Grab(user, "pay_now_cash");
            user.Press(kCmOk);
        },
        [&] { return dialog.Open(Kit().HostView()); }));
    EXPECT_EQ(dialog.amount, 500000);

    std::string log;
    for (int day = 1; day <= 12; ++day) {
        const std::string date =
            "2026-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 09:30:00 ";
        // Days 4, 8 and 12 get the failure line and the other nine the success line.
        log += date + (day % 4 == 0 ? "請求書10001の印刷に失敗しました。\r\n"
                                    : "請求書10001が印刷されました。\r\n");
    }
    MakeInvoice(kPayNowInvoice, 10800, 0, log);
    EXPECT_FALSE(RunWindow(
        kInvoiceLogCaption,
        [&](UserSteps& user) {
            Grab(user, "invoice_log");
            user.Press(kCmCancel);
        },
        [&] { return LOpenInvoiceLog(Kit().HostView(), Profile(), kPayNowInvoice); }));
}

} // namespace
