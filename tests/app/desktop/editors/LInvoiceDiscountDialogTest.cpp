// The discount dialog driven as a user drives it: the radio texts of each document, the
// kind chosen last preselected, the amount checked and taken off, the rate kept within
// its range.
#include "app/desktop/LInvoiceDiscountDialog.h"

#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tallion_test::DesktopTest;
using tallion_test::UserSteps;

constexpr const char* kCaption = "割引を適用";

// Each test writes what the user does as a script and checks the dialog's public fields
// afterwards, once the window has closed.
class DiscountDialogTest : public DesktopTest {
protected:
    // Returns what Open answers: true after an accepted OK, false after Cancel. The steps are
    // registered under the caption before Open is called, as they have to act while the dialog is
    // still running.
    bool Run(LInvoiceDiscountDialog& dialog, const tallion_test::DesktopKit::Script& steps) {
        Kit().When(kCaption, steps);
        return Kit().Run([&] { return dialog.Open(Kit().HostView()); });
    }
};

TEST_F(DiscountDialogTest, NamesTheDocumentAndPreselectsTheKindChosenLast) {
    // The stored type decides the radio, whatever the document word: "0" the fixed amount, "1" the
    // whole rate, "2" per line. A value outside these, such as "7", falls back to the fixed
    // amount.
    struct Case {
        const char* word;
        const char* discountType;
        int checked;
    } cases[] = {{"請求書", "0", kIdDiscountDlgFixedAmount},
                 {"貸方票", "1", kIdDiscountDlgWholeRate},
                 {"注文書", "2", kIdDiscountDlgPerLine},
                 {"見積書", "7", kIdDiscountDlgFixedAmount},
                 {"現金売上", "2", kIdDiscountDlgPerLine}};
    for (const Case& c : cases) {
        SetOption("Invoice", "DiscountType", c.discountType);
        LInvoiceDiscountDialog dialog(Profile(), c.word);
        EXPECT_FALSE(Run(dialog, [&](UserSteps& user) {
            const std::string word = c.word;
            EXPECT_EQ(user.Text(kIdDiscountDlgFixedAmount), word + "全体から一定の金額を割引");
            EXPECT_EQ(user.Text(kIdDiscountDlgWholeRate), word + "全体に同率の割引を適用");
            EXPECT_EQ(user.Text(kIdDiscountDlgPerLine), "行ごとに異なる割引を適用");
            // Comparing every radio with the expected one also proves that the other two are off.
            for (int id :
                 {kIdDiscountDlgFixedAmount, kIdDiscountDlgWholeRate, kIdDiscountDlgPerLine})
                EXPECT_EQ(user.Checked(id), id == c.checked) << c.word << " " << id;
            // An input is enabled only with its own radio, so type "2" leaves both disabled.
            EXPECT_EQ(user.Enabled(kIdDiscountDlgAmount), c.checked == kIdDiscountDlgFixedAmount);
            EXPECT_EQ(user.Enabled(kIdDiscountDlgRate), c.checked == kIdDiscountDlgWholeRate);
            EXPECT_EQ(user.Text(kCmOk), "適用する");
            EXPECT_EQ(user.Text(kCmCancel), "戻る");
            user.Press(kCmCancel);
        })) << c.word;
    }
}

TEST_F(DiscountDialogTest, AFixedAmountIsCheckedAndTakenOff) {
    LInvoiceDiscountDialog dialog(Profile(), "請求書");
    EXPECT_TRUE(Run(dialog, [](UserSteps& user) {
        user.Tick(kIdDiscountDlgFixedAmount);
        user.Type(kIdDiscountDlgAmount, "千円");
        // This OK is refused and the dialog stays open with a bubble at the amount, which is why
        // the same script can correct the text and press OK again.
        user.Press(kCmOk);
        EXPECT_EQ(user.BubbleId(), kIdDiscountDlgAmount);
        EXPECT_EQ(user.BubbleText(), "有効な値を入力してください。");
        user.Type(kIdDiscountDlgAmount, "1,000");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(dialog.kind, kDiscountKindFixedAmount);
    // The grouping comma is accepted, and the amount is kept negative: "1,000" becomes -1000.
    EXPECT_EQ(dialog.amount, -1000);

    // A typed minus sign still takes the amount off.
    LInvoiceDiscountDialog negative(Profile(), "請求書");
    // No radio is ticked here, so typing relies on the fixed amount being preselected. The sign is
    // not turned twice: "-250" stays -250.
    EXPECT_TRUE(Run(negative, [](UserSteps& user) {
        user.Type(kIdDiscountDlgAmount, "-250");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(negative.amount, -250);
}

TEST_F(DiscountDialogTest, TheRateStaysWithinItsRangeAndPerLineNeedsNothing) {
    LInvoiceDiscountDialog dialog(Profile(), "請求書");
    EXPECT_TRUE(Run(dialog, [](UserSteps& user) {
        user.Tick(kIdDiscountDlgWholeRate);
        EXPECT_FALSE(user.Enabled(kIdDiscountDlgAmount));
        EXPECT_TRUE(user.Enabled(kIdDiscountDlgRate));
        // A step down must not take the rate below 0.
        user.Arrow(kIdDiscountDlgRate, false);
        EXPECT_EQ(user.Text(kIdDiscountDlgRate), "0");
        user.Type(kIdDiscountDlgRate, "100");
        user.Arrow(kIdDiscountDlgRate, true);
        EXPECT_EQ(user.Text(kIdDiscountDlgRate), "100");
        // One step down from the upper limit gives 99. Had the step up before it counted on unseen
        // to 101, this would end at 100.
        user.Arrow(kIdDiscountDlgRate, false);
        user.Press(kCmOk);
    }));
    EXPECT_EQ(dialog.kind, kDiscountKindWholeRate);
    EXPECT_DOUBLE_EQ(dialog.rate, 99);

    // With both inputs disabled, OK has nothing to check and closes at the first press.
    LInvoiceDiscountDialog perLine(Profile(), "見積書");
    EXPECT_TRUE(Run(perLine, [](UserSteps& user) {
        user.Tick(kIdDiscountDlgPerLine);
        EXPECT_FALSE(user.Enabled(kIdDiscountDlgAmount));
        EXPECT_FALSE(user.Enabled(kIdDiscountDlgRate));
        user.Press(kCmOk);
    }));
    EXPECT_EQ(perLine.kind, kDiscountKindPerLine);
}

TEST_F(DiscountDialogTest, Screens) {
    // Type "1" preselects the whole rate, so the rate can be typed without ticking its radio.
    SetOption("Invoice", "DiscountType", "1");
    LInvoiceDiscountDialog dialog(Profile(), "請求書");
    EXPECT_TRUE(Run(dialog, [&](UserSteps& user) {
        user.Type(kIdDiscountDlgRate, "10");
        // Without a path no picture is taken, and the test still checks the rate. The grab comes
        // before OK, while the dialog is open.
        const std::string path = ScreenshotPath("discount_dialog");
        if (!path.empty())
            user.Grab(path);
        user.Press(kCmOk);
    }));
    EXPECT_DOUBLE_EQ(dialog.rate, 10);
}

} // namespace
