// The details prompt's two sending forms and the wording of each kind of document; the
// remember box of all three recipient prompts: its caption, hidden, and the flag it gives
// back; and the help topic of every prompt.
#include "app/desktop/LEmailDetailPromptDlg.h"
#include "app/desktop/LEmailMultiDlg.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "app/desktop/LRecipientPromptFields.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LHelpUnavailable.h"

#include "tests/app/desktop/prompts/PromptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tallion_test::AskedQuestion;
using tallion_test::kEmailCaption;
using tallion_test::kFaxCaption;
using tallion_test::kMultiCaption;
using tallion_test::PromptTest;
using tallion_test::UserSteps;

// Each prompt is run by RunPrompt, which takes the caption of the window, the steps a user takes
// in it and the call that opens it, and gives back whether it was confirmed. The address, the
// flags and the comment pass through the caller's variables, so they are compared after the prompt
// has closed, while wording and ticks are read by the steps while it is open. The help test puts a
// recorder in place of the shared help page function and takes it out again before it checks.
constexpr const char* kAddress = "a@example.test";

TEST_F(PromptTest, DetailsPromptOpensOnThePDFAttachmentAndAnswersTheFormChosen) {
    // The flag passed in does not decide how the prompt opens: the first row passes false, touches
    // nothing, confirms and gets true. A cancel gives false even though true was passed and the
    // PDF form was still chosen, as the last row shows.
    struct Case {
        bool attachPassed;
        int chosen; // 0: leave as it opened
        bool confirm;
        bool attachBack;
    } cases[] = {{false, 0, true, true},
                 {true, kIdEmailDetailsInBody, true, false},
                 {false, kIdEmailDetailsInBody, true, false},
                 {true, kIdEmailDetailsAttachPDF, true, true},
                 {true, 0, false, false}};
    for (const Case& c : cases) {
        char address[kLFixedBufferSize] = "a@example.test";
        bool remember = false;
        bool attach = c.attachPassed;
        LStringLongTemplate<char> comment;
        EXPECT_EQ(RunPrompt(
                      kEmailCaption,
                      [&](UserSteps& user) {
                          // Expected in every row, also where false was passed, and before the
                          // script chooses a form.
                          EXPECT_TRUE(user.Checked(kIdEmailDetailsAttachPDF));
                          EXPECT_FALSE(user.Checked(kIdEmailDetailsInBody));
                          if (c.chosen)
                              user.Tick(c.chosen);
                          // Typed in the cancelled row too, to show that a cancel drops the
                          // comment and leaves the caller's string empty.
                          user.Type(kIdEmailDetailsComment, "よろしくお願いします。");
                          user.Press(c.confirm ? kCmOk : kCmCancel);
                      },
                      [&] {
                          return LInvoicePromptEmailDetails(Kit().HostView(), address, remember,
                                                            attach, comment, nullptr,
                                                            kEmailDetailInvoice);
                      }),
                  c.confirm);
        // The passed flag and the chosen control are added to the message because they tell which
        // row failed.
        EXPECT_EQ(attach, c.attachBack) << c.attachPassed << " " << c.chosen;
        EXPECT_STREQ(comment.c_str(), c.confirm ? "よろしくお願いします。" : "");
    }
}

TEST_F(PromptTest, EachKindOfDocumentHasItsOwnWording) {
    // The values 7 and -1 are none of the three named kinds and fall back to the invoice wording.
    struct Case {
        int kind;
        const char* word;
    } cases[] = {{kEmailDetailInvoice, "請求書"},
                 {kEmailDetailPayment, "入金明細書"},
                 {kEmailDetailRefund, "返金明細書"},
                 {7, "請求書"},
                 {-1, "請求書"}};
    for (const Case& c : cases) {
        char address[kLFixedBufferSize] = "a@example.test";
        bool remember = false;
        bool attach = false;
        LStringLongTemplate<char> comment;
        // Made a std::string so that the expected captions can be built with +. The three labels
        // below begin with this word; the remember box and the send button read the same for every
        // kind.
        const std::string word = c.word;
        EXPECT_FALSE(RunPrompt(
            kEmailCaption,
            [&](UserSteps& user) {
                EXPECT_EQ(user.Text(kIdEmailDetailsLabel),
                          word + "の送信先となる電子メールアドレスを入力してください：");
                EXPECT_EQ(user.Text(kIdEmailDetailsAttachPDF),
                          word + "をPDF形式で電子メールに添付する。");
                EXPECT_EQ(user.Text(kIdEmailDetailsInBody), word + "を電子メール本文に挿入する。");
                EXPECT_EQ(user.Text(kIdEmailDetailsRemember),
                          "この取引先用にこの電子メールアドレスを保存する。");
                EXPECT_EQ(user.Text(kCmOk), "送信");
                EXPECT_EQ(user.Text(kIdEmailDetailsAddress), kAddress);
                EXPECT_EQ(user.Control(kIdEmailDetailsAddress)->toolTip().toStdString(),
                          kEmailPromptAddressTooltip);
                // The wording has been read by now, so a cancel is enough, and RunPrompt is
                // expected to give false.
                user.Press(kCmCancel);
            },
            [&] {
                return LInvoicePromptEmailDetails(Kit().HostView(), address, remember, attach,
                                                  comment, nullptr,
                                                  eEmailDetailPromptDlgType(c.kind));
            }))
            << c.kind;
    }
}

// The three prompts with their remember box, run once per remember text.
enum class Prompt { kEmail, kFax, kDetails };

// Three prompts by three texts make nine runs: null keeps the caption of the layout, an empty text
// hides the box, and any other text becomes its caption.
TEST_F(PromptTest, TheRememberTextNamesHidesOrKeepsTheBox) {
    struct PromptCase {
        Prompt prompt;
        const char* caption;
        const char* layoutText;
        const char* value;
    } prompts[] = {
        {Prompt::kEmail, kEmailCaption, "この電子メールアドレスを記憶する", kAddress},
        {Prompt::kFax, kFaxCaption, "このFax番号を記憶する", "0312345678"},
        {Prompt::kDetails, kEmailCaption, "この取引先用にこの電子メールアドレスを保存する。",
         kAddress},
    };
    const char* texts[] = {nullptr, "", "この取引先の連絡先に保存する"};
    for (const PromptCase& p : prompts) {
        for (const char* text : texts) {
            // Null and empty must be told apart here: null shows the box, "" hides it. Testing the
            // pointer first also keeps null from being dereferenced.
            const bool shown = !text || *text;
            // For the empty text this falls back to the layout's caption, which then serves only
            // in the failure message, as the box is hidden.
            const std::string caption = text && *text ? text : p.layoutText;
            char value[kLFixedBufferSize];
            strcpy(value, p.value);
            // Starts true so that the two outcomes differ: a shown box is unticked by the script
            // and gives false, a hidden one cannot be touched and leaves true.
            bool remember = true;
            bool attach = false;
            LStringLongTemplate<char> comment;
            const bool confirmed = RunPrompt(
                p.caption,
                [&](UserSteps& user) {
                    EXPECT_EQ(user.Visible(kIdPromptRememberBox), shown) << caption;
                    if (shown) {
                        EXPECT_EQ(user.Text(kIdPromptRememberBox), caption);
                        EXPECT_TRUE(user.Checked(kIdPromptRememberBox));
                        // Only a shown box is unticked; the flag coming back false then proves
                        // that the prompt read the box on OK.
                        user.Tick(kIdPromptRememberBox, false);
                    }
                    user.Press(kCmOk);
                },
                [&] {
                    QWidget* view = Kit().HostView();
                    switch (p.prompt) {
                    case Prompt::kEmail:
                        return LPromptEmailAddress(view, value, remember, comment, text);
                    case Prompt::kFax:
                        return LPromptFaxNumber(view, value, remember, text);
                    case Prompt::kDetails:
                        // The details prompt is opened after the switch, so the lambda returns a
                        // value on every path.
                        break;
                    }
                    return LInvoicePromptEmailDetails(view, value, remember, attach, comment, text,
                                                      kEmailDetailInvoice);
                });
            EXPECT_TRUE(confirmed) << p.layoutText;
            // A hidden box gives the flag back as it was passed.
            EXPECT_EQ(remember, !shown) << p.layoutText << " / " << (text ? text : "null");
        }
    }
}

// Kept outside the test because the recorder is a plain function and can capture nothing; the test
// empties it before use.
std::vector<std::string> gHelpPages;

void RecordHelpPage(char* out, const char* pageName, bool) {
    gHelpPages.push_back(pageName);
    // No page address is given back, so the prompt shows the no-help message that the test answers
    // and counts.
    out[0] = 0;
}

// Without a help page for it, each says why.
TEST_F(PromptTest, EachPromptOpensItsOwnHelpTopic) {
    LHelpSetOnlineHelpPageURLFunction(RecordHelpPage);
    gHelpPages.clear();
    const auto helpThenCancel = [this](UserSteps& user) {
        // Registered before the help button is pressed, because the message comes up during that
        // press.
        Kit().Answer(kLNoHelpText, "OK");
        user.Press(kCmHelp);
        // Help must not end the prompt, which is still there to be cancelled.
        EXPECT_TRUE(user.IsOpen());
        user.Press(kCmCancel);
    };
    char value[kLFixedBufferSize] = "";
    bool remember = false;
    bool attach = false;
    LStringLongTemplate<char> comment;
    QWidget* view = Kit().HostView();
    RunPrompt(kEmailCaption, helpThenCancel,
              [&] { return LPromptEmailAddress(view, value, remember, comment, nullptr); });
    RunPrompt(kFaxCaption, helpThenCancel,
              [&] { return LPromptFaxNumber(view, value, remember, nullptr); });
    // Kinds 0, 1 and 2 lead to the topics for details, payment and refund; 7 is no named kind and
    // gets the topic of kind 0, which is why "emaildetails" stands twice in the expected list.
    for (int kind : {0, 1, 2, 7})
        RunPrompt(kEmailCaption, helpThenCancel, [&] {
            return LInvoicePromptEmailDetails(view, value, remember, attach, comment, nullptr,
                                              eEmailDetailPromptDlgType(kind));
        });
    LEmailMultiDlg multi;
    RunPrompt(kMultiCaption, helpThenCancel, [&] { return multi.Open(view); });
    // Taken out before the checks, since a failing ASSERT leaves the test at once and would keep
    // the recorder installed for later tests.
    LHelpSetOnlineHelpPageURLFunction(nullptr);
    // The topics stand in the order the prompts were opened: e-mail, fax, four details prompts,
    // then the one for several recipients.
    EXPECT_EQ(gHelpPages, (std::vector<std::string>{"emailprompt", "faxnumber", "emaildetails",
                                                    "paymentemaildetails", "refundemaildetails",
                                                    "emaildetails", "emailmulti"}));
    // Seven topics asked for must have brought seven messages, one for each press of help.
    ASSERT_EQ(Kit().Questions().size(), gHelpPages.size());
    for (const AskedQuestion& question : Kit().Questions())
        EXPECT_EQ(question.caption, kLNoHelpCaption);
}

} // namespace
