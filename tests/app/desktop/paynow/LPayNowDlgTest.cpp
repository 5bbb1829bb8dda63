// The pay-now dialog driven as a user drives it: the amount offered and the method
// preselected, the cheque number only with a cheque, and the amount read from what the
// field shows, typed or pasted, refused unless it is a positive amount.
#include "app/desktop/LPayNowDlg.h"

#include "tests/app/desktop/paynow/PayNowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tallion_test::kPayNowCaption;
using tallion_test::PayNowTest;
using tallion_test::UserSteps;

class PayNowDlgTest : public PayNowTest {
protected:
    bool Run(LPayNowDlg& dialog, const tallion_test::DesktopKit::Script& steps) {
        return RunWindow(kPayNowCaption, steps, [&] { return dialog.Open(Kit().HostView()); });
    }
};

TEST_F(PayNowDlgTest, OffersTheAmountAndPreselectsTheMethod) {
    struct Case {
        const char* method;
        bool cheque;
    } cases[] = {
        {nullptr, false}, {"", false}, {"現金", false}, {"小切手", true}, {"カード", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method ? c.method : "(null)");
        LPayNowDlg dialog(Profile(), c.method, 123456);
        EXPECT_FALSE(Run(dialog, [&](UserSteps& user) {
            EXPECT_EQ(user.Text(kIdPayNowAmount), "￥123,456");
            EXPECT_EQ(user.Checked(kIdPayNowCash), !c.cheque);
            EXPECT_EQ(user.Checked(kIdPayNowCheque), c.cheque);
            EXPECT_EQ(user.Enabled(kIdPayNowChequeNumber), c.cheque);
            EXPECT_EQ(user.Text(kCmOk), "受領");
            user.Press(kCmCancel);
        }));
    }
}

// Cheque gives the trimmed number, or none when none was typed; cash gives no number even
// after one was typed while cheque was chosen.
TEST_F(PayNowDlgTest, TheChequeNumberComesOnlyWithACheque) {
    struct Case {
        bool cheque;
        const char* typed;
        const char* method;
        const char* number;
    } cases[] = {{true, "  A-1029  ", "小切手", "A-1029"},
                 {true, nullptr, "小切手", ""},
                 {false, "A-1029", "現金", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(none)");
        LPayNowDlg dialog(Profile(), "", 5000);
        EXPECT_TRUE(Run(dialog, [&](UserSteps& user) {
            user.Tick(kIdPayNowCheque);
            EXPECT_TRUE(user.Enabled(kIdPayNowChequeNumber));
            if (c.typed)
                user.Type(kIdPayNowChequeNumber, c.typed);
            if (!c.cheque) {
                user.Tick(kIdPayNowCash);
                EXPECT_FALSE(user.Enabled(kIdPayNowChequeNumber));
            }
            user.Press(kCmOk);
        }));
        EXPECT_STREQ(dialog.szMethod, c.method);
        EXPECT_STREQ(dialog.szChequeNumber, c.number);
        EXPECT_EQ(dialog.amount, 5000);
    }
}

// The field is read when it loses the focus and shown back as money; full-width digits
// count as digits; text with letters is never read as a number.
TEST_F(PayNowDlgTest, TheAmountIsReadWhenTheFieldLosesTheFocus) {
    struct Case {
        const char* typed;
        const char* shown;
        long long amount;
        bool refused;
    } cases[] = {
        {"8000", "￥8,000", 8000, false},
        {"￥ 1,234", "￥1,234", 1234, false},
        {"１２，０００", "￥12,000", 12000, false},
        {"12abc", "12abc", 10800, true},
        {"一万円", "一万円", 10800, true},
        {"", "", 10800, true},
        {"99999999999999", "99999999999999", 10800, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LPayNowDlg dialog(Profile(), "", 10800);
        EXPECT_FALSE(Run(dialog, [&](UserSteps& user) {
            user.Type(kIdPayNowAmount, c.typed);
            EXPECT_EQ(dialog.amount, 10800) << "taken before the field lost the focus";
            user.Focus(kIdPayNowCash);
            EXPECT_EQ(user.Text(kIdPayNowAmount), c.shown);
            EXPECT_EQ(dialog.amount, c.amount);
            EXPECT_EQ(user.BubbleId(), c.refused ? kIdPayNowAmount : -1);
            if (c.refused) {
                EXPECT_EQ(user.BubbleText(), kPayNowAmountRefused);
            }
            user.Press(kCmCancel);
        }));
    }
}

// OK keeps the dialog open on an amount that is not above 0 or not an amount; what the
// field shows when Return is pressed in it is what is paid.
TEST_F(PayNowDlgTest, OkTakesOnlyAPositiveAmount) {
    LPayNowDlg dialog(Profile(), "", 10800);
    EXPECT_TRUE(Run(dialog, [&](UserSteps& user) {
        for (const char* refused : {"-500", "0", "12abc"}) {
            SCOPED_TRACE(refused);
            user.Type(kIdPayNowAmount, refused);
            user.Press(kCmOk);
            ASSERT_TRUE(user.IsOpen());
            EXPECT_EQ(user.BubbleId(), kIdPayNowAmount);
            EXPECT_EQ(user.BubbleText(), kPayNowAmountRefused);
        }
        user.Type(kIdPayNowAmount, "3500");
        user.Key(Qt::Key_Return);
    }));
    EXPECT_EQ(dialog.amount, 3500);
    EXPECT_STREQ(dialog.szMethod, "現金");
}

} // namespace
