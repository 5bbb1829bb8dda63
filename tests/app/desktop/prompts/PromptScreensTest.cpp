// The four recipient prompts grabbed for review with Japanese texts, the payment kind of
// the details prompt and a refused address showing its tip.
#include "app/desktop/LEmailDetailPromptDlg.h"
#include "app/desktop/LEmailMultiDlg.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"

#include "tests/app/desktop/prompts/PromptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tallion_test::kEmailCaption;
using tallion_test::kFaxCaption;
using tallion_test::kMultiCaption;
using tallion_test::PromptTest;
using tallion_test::UserSteps;

// Opens the four recipient prompts in turn, grabs them for viewing and cancels, which is why each
// RunPrompt is expected to answer false. Grab takes a picture only when ScreenshotPath gives a
// path; without one the steps still run and show that the prompts open, refuse and cancel. The two
// e-mail prompts share the address, flag and comment variables.
TEST_F(PromptTest, PromptScreens) {
    const auto Grab = [](UserSteps& user, const char* name) {
        // An empty path skips the picture, and the script goes on either way.
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    };
    char address[kLFixedBufferSize] = "keiri@example.test, tanaka@example.test";
    bool remember = true;
    bool attach = false;
    LStringLongTemplate<char> comment;
    EXPECT_FALSE(RunPrompt(
        kEmailCaption,
        [&](UserSteps& user) {
            user.Type(kIdEmailPromptComment, "いつもお世話になっております。");
            user.Key(Qt::Key_Return);
            user.TypeMore(kIdEmailPromptComment, "見積書をお送りします。");
            Grab(user, "email_prompt");
            // The same two addresses without their comma: OK refuses them, and the second picture
            // is taken while the tip is up.
            user.Type(kIdEmailPromptAddress, "keiri@example.test tanaka@example.test");
            user.Press(kCmOk);
            Grab(user, "email_prompt_refused");
            user.Press(kCmCancel);
        },
        [&] {
            return LPromptEmailAddress(Kit().HostView(), address, remember, comment, nullptr);
        }));

    char number[kLFixedBufferSize] = "0312345678";
    EXPECT_FALSE(RunPrompt(
        kFaxCaption,
        [&](UserSteps& user) {
            Grab(user, "fax_number");
            user.Press(kCmCancel);
        },
        [&] { return LPromptFaxNumber(Kit().HostView(), number, remember, nullptr); }));

    EXPECT_FALSE(RunPrompt(
        kEmailCaption,
        [&](UserSteps& user) {
            // The payment kind differs from the other prompt in its window, not in its caption, so
            // both scripts are registered under kEmailCaption.
            user.Type(kIdEmailDetailsComment, "入金を確認いたしました。");
            Grab(user, "email_details_payment");
            user.Press(kCmCancel);
        },
        [&] {
            return LInvoicePromptEmailDetails(Kit().HostView(), address, remember, attach, comment,
                                              nullptr, kEmailDetailPayment);
        }));

    LEmailMultiDlg multi;
    EXPECT_FALSE(RunPrompt(
        kMultiCaption,
        [&](UserSteps& user) {
            // Leaving the opening choice enables the missing-address group, so the picture shows
            // it live and the address greyed.
            user.Tick(kIdEmailMultiToCustomers);
            Grab(user, "email_multi");
            user.Press(kCmCancel);
        },
        [&] { return multi.Open(Kit().HostView()); }));
}

} // namespace
