// The e-mail prompts driven as a user drives them: the typed address list trimmed,
// checked and never cut, in the recipient prompt and the details prompt alike; the
// comment, the send button and what Cancel gives back.
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LEmailDetailPromptDlg.h"

#include "tests/app/desktop/prompts/PromptTestSupport.h"

#include <gtest/gtest.h>

#include <QTextEdit>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tallion_test::kEmailCaption;
using tallion_test::PromptTest;
using tallion_test::UserSteps;

// Holds the recipient prompt and the details prompt to one table of typed address lists, so that
// both trim, check and limit the text alike. TypeAndConfirm carries the steps they share, and the
// caller's buffer is compared with the row's stored text after the prompt has returned. The
// remaining tests use the recipient prompt alone, for the comment, the flag that Cancel restores
// and a null address buffer.
constexpr const char* kRefused = "有効な電子メールアドレスを入力してください";
// The buffer is filled with this before each run of a row, so finding it there afterwards shows
// that the prompt stored nothing.
constexpr const char* kCallerAddress = "old@example.test";

// n addresses of 19 bytes joined by commas: 20 n - 1 bytes.
std::string AddressList(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) {
        char address[32];
        // Two digits keep each address at 19 bytes while i is below 100; with the comma and the
        // terminator that makes 21 of the 32 bytes.
        snprintf(address, sizeof address, "%suser%02d@example.test", i ? "," : "", i);
        list += address;
    }
    return list;
}

// One row serves both prompts, and stored is compared whether the list was accepted or refused.
struct AddressCase {
    std::string typed;
    bool accepted;
    // What the caller's buffer holds after OK was pressed once.
    std::string stored;
};

std::vector<AddressCase> AddressCases() {
    // 13 * 20 - 1 = 259 bytes, the longest list that is accepted here.
    const std::string longest = AddressList(13);
    // 263 bytes; cut to 259 it would end in another, valid domain.
    const std::string overLong = AddressList(12) + ",abcdefg@example.company";
    // A refused list still reaches the caller's buffer, trimmed, although the script then cancels:
    // four blanks are stored as an empty text. The 263-byte list is the exception and leaves the
    // caller's address in place.
    return {
        {"a@example.test,b@example.test", true, "a@example.test,b@example.test"},
        {"a@example.test , b@example.test", true, "a@example.test , b@example.test"},
        {"   a@example.test  ", true, "a@example.test"},
        {longest, true, longest},
        {"a@example.test b@example.test", false, "a@example.test b@example.test"},
        {"a@example.test,", false, "a@example.test,"},
        {"a@example", false, "a@example"},
        {"", false, ""},
        {"    ", false, ""},
        {overLong, false, kCallerAddress},
    };
}

// Types the list, presses OK and, when refused, checks the tip and cancels.
void TypeAndConfirm(UserSteps& user, int field, const AddressCase& c) {
    user.Type(field, c.typed);
    user.Press(kCmOk);
    // An accepted list closes the prompt at once, so the tip can be read only in the other branch.
    // Cancel there ends the prompt with false, which the caller compares with c.accepted.
    if (c.accepted) {
        EXPECT_FALSE(user.IsOpen()) << c.typed;
    } else {
        EXPECT_TRUE(user.IsOpen()) << c.typed;
        EXPECT_EQ(user.BubbleId(), field) << c.typed;
        EXPECT_EQ(user.BubbleText(), kRefused) << c.typed;
        user.Press(kCmCancel);
    }
}

TEST_F(PromptTest, AddressListsAreTrimmedCheckedAndNeverCut) {
    // The longest row tests the limit only while the generated list has exactly this length, so
    // the test stops here if it does not.
    ASSERT_EQ(AddressList(13).size(), 259u);
    for (const AddressCase& c : AddressCases()) {
        char address[kLFixedBufferSize];
        strcpy(address, kCallerAddress);
        bool remember = false;
        LStringLongTemplate<char> comment;
        EXPECT_EQ(RunPrompt(
                      kEmailCaption,
                      [&](UserSteps& user) {
                          // The prompt opens on the address it was passed, before the row's text
                          // replaces it.
                          EXPECT_EQ(user.Text(kIdEmailPromptAddress), kCallerAddress);
                          TypeAndConfirm(user, kIdEmailPromptAddress, c);
                      },
                      [&] {
                          return LPromptEmailAddress(Kit().HostView(), address, remember, comment,
                                                     nullptr);
                      }),
                  c.accepted)
            << c.typed;
        EXPECT_STREQ(address, c.stored.c_str()) << c.typed;

        // Without this refill the details prompt could store nothing and still pass on the text
        // that the first prompt left in the buffer.
        strcpy(address, kCallerAddress);
        bool attach = false;
        EXPECT_EQ(RunPrompt(
                      kEmailCaption,
                      [&](UserSteps& user) { TypeAndConfirm(user, kIdEmailDetailsAddress, c); },
                      [&] {
                          return LInvoicePromptEmailDetails(Kit().HostView(), address, remember,
                                                            attach, comment, nullptr,
                                                            kEmailDetailInvoice);
                      }),
                  c.accepted)
            << "details: " << c.typed;
        EXPECT_STREQ(address, c.stored.c_str()) << "details: " << c.typed;
    }
}

TEST_F(PromptTest, EmailPromptSendsTheCommentAndCancelGivesTheFlagBack) {
    char address[kLFixedBufferSize] = "a@example.test";
    bool remember = true;
    // The earlier comment is not shown: the script finds the edit empty, and the new text replaces
    // the old one in the caller's string.
    LStringLongTemplate<char> comment("前のコメント");
    EXPECT_TRUE(RunPrompt(
        kEmailCaption,
        [](UserSteps& user) {
            EXPECT_EQ(user.Text(kCmOk), "送信");
            EXPECT_EQ(user.Text(kIdEmailPromptLabel),
                      "送信先の電子メールアドレスを入力してください：");
            EXPECT_EQ(user.Control(kIdEmailPromptAddress)->toolTip().toStdString(),
                      kEmailPromptAddressTooltip);
            auto* edit = qobject_cast<QTextEdit*>(user.Control(kIdEmailPromptComment));
            // A failure here leaves the script only; the checks after RunPrompt still run.
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->placeholderText().toStdString(), "[電子メールの本文を入力（任意）]");
            EXPECT_EQ(user.Text(kIdEmailPromptComment), "");
            EXPECT_TRUE(user.Checked(kIdEmailPromptRemember));
            // Return inside the comment starts a new line; it does not send.
            user.Type(kIdEmailPromptComment, "いつもお世話になっております。");
            user.Key(Qt::Key_Return);
            EXPECT_TRUE(user.IsOpen());
            // TypeMore adds to the edit, where Type would replace the first line and the new line
            // after it.
            user.TypeMore(kIdEmailPromptComment, "請求書をお送りします。");
            user.Press(kCmOk);
        },
        [&] {
            return LPromptEmailAddress(Kit().HostView(), address, remember, comment, nullptr);
        }));
    EXPECT_STREQ(comment.c_str(), "いつもお世話になっております。\n請求書をお送りします。");
    EXPECT_TRUE(remember);

    // Cancel after unticking: the flag comes back as it was passed.
    EXPECT_FALSE(RunPrompt(
        kEmailCaption,
        [](UserSteps& user) {
            // The flag is true when passed in, so an unticked box that leaked out through Cancel
            // would show below.
            user.Tick(kIdEmailPromptRemember, false);
            user.Key(Qt::Key_Escape);
        },
        [&] {
            return LPromptEmailAddress(Kit().HostView(), address, remember, comment, nullptr);
        }));
    EXPECT_TRUE(remember);
}

TEST_F(PromptTest, WithoutAnAddressBufferTheFieldIsNeitherFilledNorChecked) {
    bool remember = false;
    LStringLongTemplate<char> comment;
    EXPECT_TRUE(RunPrompt(
        kEmailCaption,
        [](UserSteps& user) {
            EXPECT_EQ(user.Text(kIdEmailPromptAddress), "");
            user.Type(kIdEmailPromptComment, "本文");
            // An empty address is refused when there is a buffer, as the table's empty row shows;
            // with a null one the same OK closes the prompt.
            user.Press(kCmOk);
        },
        [&] {
            return LPromptEmailAddress(Kit().HostView(), nullptr, remember, comment, nullptr);
        }));
    EXPECT_STREQ(comment.c_str(), "本文");
}

} // namespace
