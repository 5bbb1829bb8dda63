// The fax prompt driven as a user drives it: digits only once hyphens and spaces are taken
// out, trimmed, never cut; and with no fax gateway configured, the fax settings first, the
// prompt staying open until they are confirmed.
#include "app/desktop/LFaxNumberDlg.h"
#include "app/desktop/LFaxSettingsDlg.h"

#include "tests/app/desktop/prompts/PromptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tallion_test::kFaxCaption;
using tallion_test::PromptTest;
using tallion_test::UserSteps;

constexpr const char* kCallerNumber = "0311112222";

TEST_F(PromptTest, FaxNumbersAreDigitsOnlyTrimmedAndNeverCut) {
    struct Case {
        std::string typed;
        const char* refusal; // null: accepted
        std::string stored;
    } cases[] = {
        {"0312345678", nullptr, "0312345678"},
        {"  0312345678 ", nullptr, "0312345678"},
        {std::string(259, '9'), nullptr, std::string(259, '9')},
        {"03-1234-5678", nullptr, "0312345678"},
        {"03 1234 5678", nullptr, "0312345678"},
        {"０３－１２３４　５６７８", kFaxPromptDigitsOnly, "０３１２３４５６７８"},
        {"03－1234　5678", nullptr, "0312345678"},
        {"+81312345678", kFaxPromptDigitsOnly, "+81312345678"},
        {" - - ", kFaxPromptNumberMissing, ""},
        {"(03)12345678", kFaxPromptDigitsOnly, "(03)12345678"},
        {"０３１２３４５６７８", kFaxPromptDigitsOnly, "０３１２３４５６７８"},
        {"", kFaxPromptNumberMissing, ""},
        {"   ", kFaxPromptNumberMissing, ""},
        {std::string(260, '9'), kFaxPromptNumberTooLong, kCallerNumber},
    };
    for (const Case& c : cases) {
        char number[kLFixedBufferSize];
        strcpy(number, kCallerNumber);
        bool remember = false;
        EXPECT_EQ(
            RunPrompt(
                kFaxCaption,
                [&](UserSteps& user) {
                    EXPECT_EQ(user.Text(kIdFaxPromptNumber), kCallerNumber);
                    user.Type(kIdFaxPromptNumber, c.typed);
                    user.Press(kCmOk);
                    EXPECT_EQ(user.IsOpen(), c.refusal != nullptr) << c.typed;
                    if (!c.refusal)
                        return;
                    EXPECT_EQ(user.BubbleId(), kIdFaxPromptNumber) << c.typed;
                    EXPECT_EQ(user.BubbleText(), c.refusal) << c.typed;
                    user.Press(kCmCancel);
                },
                [&] { return LPromptFaxNumber(Kit().HostView(), number, remember, nullptr); }),
            c.refusal == nullptr)
            << c.typed;
        EXPECT_EQ(std::string(number), c.stored) << c.typed;
    }
}

// What the fax settings dialog answers, in order, and how often it was opened.
std::vector<bool> gSettingsAnswers;
int gSettingsOpened = 0;
bool ScriptedFaxSettings(QWidget*) {
    const bool confirmed = gSettingsAnswers.at(gSettingsOpened);
    ++gSettingsOpened;
    if (confirmed)
        LUserSettingSetString("Fax", "Gateway", tallion_test::kFaxGateway);
    return confirmed;
}

TEST_F(PromptTest, WithoutAGatewayTheFaxSettingsComeFirst) {
    LUserSettingSetString("Fax", "Gateway", "");
    char number[kLFixedBufferSize] = "";
    bool remember = false;

    // The fax settings come first: cancelled, the prompt stays open with the number; a
    // gateway given there lets it close.
    Kit().When("Fax設定", [](UserSteps& settings) { settings.Press(kCmCancel); });
    Kit().When("Fax設定", [](UserSteps& settings) {
        settings.Type(kIdFaxSettingsGateway, "@fax.example.com");
        settings.Press(kCmOk);
    });
    EXPECT_TRUE(RunPrompt(
        kFaxCaption,
        [](UserSteps& user) {
            user.Type(kIdFaxPromptNumber, "0312345678");
            user.Press(kCmOk);
            EXPECT_TRUE(user.IsOpen());
            EXPECT_EQ(user.Text(kIdFaxPromptNumber), "0312345678");
            user.Press(kCmOk);
        },
        [&] { return LPromptFaxNumber(Kit().HostView(), number, remember, nullptr); }));
    char gateway[kLFixedBufferSize];
    LUserSettingGetString("Fax", "Gateway", "", gateway);
    EXPECT_STREQ(gateway, "fax.example.com");
    EXPECT_TRUE(Kit().Questions().empty());
    LUserSettingSetString("Fax", "Gateway", "");

    // Cancelled settings keep the prompt open with the number; confirmed ones close it.
    LFax::SetSettingsDialogHook(ScriptedFaxSettings);
    gSettingsAnswers = {false, true};
    gSettingsOpened = 0;
    EXPECT_TRUE(RunPrompt(
        kFaxCaption,
        [](UserSteps& user) {
            user.Type(kIdFaxPromptNumber, "0312345678");
            user.Tick(kIdFaxPromptRemember);
            user.Press(kCmOk);
            EXPECT_TRUE(user.IsOpen());
            EXPECT_EQ(user.Text(kIdFaxPromptNumber), "0312345678");
            user.Press(kCmOk);
        },
        [&] { return LPromptFaxNumber(Kit().HostView(), number, remember, nullptr); }));
    EXPECT_EQ(gSettingsOpened, 2);
    EXPECT_STREQ(number, "0312345678");
    EXPECT_TRUE(remember);
    EXPECT_TRUE(Kit().Questions().empty());
}

} // namespace
