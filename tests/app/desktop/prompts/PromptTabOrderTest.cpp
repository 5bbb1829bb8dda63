// The recipient prompts typed through with Tab as a typist goes through them: the number or
// address, the box that remembers it (ticked with the space bar), the sending form and the
// comment, each text landing where it was meant to go.
#include "app/desktop/LEmailDetailPromptDlg.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "tests/app/desktop/kit/TabWalk.h"
#include "tests/app/desktop/prompts/PromptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tallion_test {
namespace {

// Types through three prompts by keyboard alone and checks what reaches the caller's variables. A
// row lists the stops in the expected tab order with the text meant for each, so a field out of
// order sends a text to the wrong place and the stored values differ. The rows run one after
// another on shared variables: open runs the prompt, and check reads them after it has returned.
TEST_F(PromptTest, TabFollowsTheFieldsAsLaidOut) {
    char number[kLFixedBufferSize] = {};
    char address[kLFixedBufferSize] = {};
    bool remember = false;
    bool attach = false;
    LStringLongTemplate<char> comment;
    // The lambdas capture the locals by reference, so both e-mail prompts work on the same
    // address, flag and comment.
    const struct {
        const char* caption;
        std::vector<TabWalkStop> stops;
        std::function<bool()> open;
        std::function<void()> check;
    } prompts[] = {
        {kFaxCaption,
         {{kIdFaxPromptNumber, "03-1234-5678"}, {kIdFaxPromptRemember, " "}},
         [&] { return LPromptFaxNumber(Kit().HostView(), number, remember, nullptr); },
         [&] { EXPECT_STREQ(number, "0312345678"); }},
        {kEmailCaption,
         {{kIdEmailPromptAddress, "a@example.test, b@example.test"},
          {kIdEmailPromptRemember, " "},
          {kIdEmailPromptComment, "いつもお世話になっております。"}},
         [&] { return LPromptEmailAddress(Kit().HostView(), address, remember, comment, nullptr); },
         [&] {
             EXPECT_STREQ(address, "a@example.test, b@example.test");
             EXPECT_STREQ(comment.c_str(), "いつもお世話になっております。");
         }},
        {kEmailCaption,
         {{kIdEmailDetailsAddress, "c@example.test"},
          {kIdEmailDetailsRemember, " "},
          {kIdEmailDetailsAttachPDF, ""},
          {kIdEmailDetailsComment, "請求書 1001 をお送りします。"}},
         [&] {
             return LInvoicePromptEmailDetails(Kit().HostView(), address, remember, attach, comment,
                                               nullptr, kEmailDetailInvoice);
         },
         [&] {
             // The previous prompt left its two addresses in this buffer; the text typed now has
             // to replace them, not join them.
             EXPECT_STREQ(address, "c@example.test");
             // No space is given for this stop and attach went in as false, so the true comes from
             // the prompt and not from a key.
             EXPECT_TRUE(attach);
             EXPECT_STREQ(comment.c_str(), "請求書 1001 をお送りします。");
         }},
    };
    for (const auto& prompt : prompts) {
        // Two rows share a caption, so the trace names the first text typed, which differs in
        // each.
        SCOPED_TRACE(prompt.stops.front().text);
        // The space bar toggles the box: left true by the previous prompt, the flag would open
        // ticked and be unticked.
        remember = false;
        EXPECT_TRUE(RunPrompt(
            prompt.caption,
            [&](UserSteps& user) {
                TypeThroughWithTab(Kit(), user, prompt.stops);
                user.Press(kCmOk);
            },
            prompt.open));
        prompt.check();
        EXPECT_TRUE(remember) << "the space bar ticked the box";
    }
}

} // namespace
} // namespace tallion_test
