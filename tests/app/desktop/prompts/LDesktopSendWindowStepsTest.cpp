// The desktop's send window steps as a send function reaches them: installed by the kit
// as by the program, a job run under the progress window, alerts answered by button,
// the PDF save panel, and the settings windows a failed send opens.
#include "app/desktop/LDesktopSendWindowSteps.h"

#include "app/desktop/LSettingsSheet.h"
#include "app/net/LSendWindowSteps.h"
#include "llib/qt/LEmbeddedSheet.h"
#include "llib/qt/LProgressDialog.h"
#include "tests/app/desktop/prompts/PromptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using tallion_test::PromptTest;
using tallion_test::UserSteps;

// Each test calls one step through the installed send window steps, which Steps() expects to be
// the desktop's single instance. Answers and dialog scripts are registered first, because the
// windows they serve come up while Kit().Run is still inside the step. What happened is then read
// from the return value, the caller's buffers and the kit's lists of shown windows and asked
// questions.
LSendWindowSteps& Steps() {
    LSendWindowSteps* steps = LSendGetWindowSteps();
    EXPECT_EQ(steps, &LDesktopSendWindowStepsInstance());
    return *steps;
}

TEST_F(PromptTest, AJobRunsUnderTheProgressWindowAndGivesItsResult) {
    // The job's result must come back unchanged for each outcome, and the job must run once, not
    // again after a stop or a failure.
    for (LProcessResult wanted : {kLProcessDone, kLProcessStopped, kLProcessFailed}) {
        int runs = 0;
        const LProcessResult result = Kit().Run([&] {
            return Steps().RunWithProgress(
                Kit().HostView(), "電子メールを送信中", [&](LProcessInterface& process) {
                    ++runs;
                    // The job is handed only the interface; the cast shows that the Qt progress
                    // window stands behind it.
                    EXPECT_NE(dynamic_cast<LProgressDialog*>(&process), nullptr);
                    return wanted;
                });
        });
        EXPECT_EQ(result, wanted);
        EXPECT_EQ(runs, 1);
    }
    // The list grows over the loop: three runs, one window each, so three equal captions.
    EXPECT_EQ(Kit().ShownWindows(), std::vector<std::string>(3, "電子メールを送信中"));

    // A failure the job tells is captioned as one, not as the sending under way.
    Kit().Answer("接続できませんでした", "続行する");
    EXPECT_EQ(Kit().Run([&] {
        return Steps().RunWithProgress(Kit().HostView(), "送信中", [](LProcessInterface& process) {
            // The answer registered above names only a fragment of this text, which is enough to
            // match it.
            process.SetError("メールサーバーに接続できませんでした。");
            return kLProcessFailed;
        });
    }),
              kLProcessFailed);
    // Checked with ASSERT because back() on an empty list is undefined.
    ASSERT_FALSE(Kit().Questions().empty());
    EXPECT_EQ(Kit().Questions().back().caption, "送信できませんでした");
}

TEST_F(PromptTest, AlertsAnswerTheFirstButtonOrTheOther) {
    // The answer is the button's position: 1 for the first, 2 for the second. A null second label
    // leaves one button, and two nulls leave a single OK.
    struct Case {
        const char* first;
        const char* second;
        const char* chosen;
        int answer;
        std::vector<std::string> buttons;
    } cases[] = {
        {"設定を開く", "キャンセル", "設定を開く", 1, {"設定を開く", "キャンセル"}},
        {"設定を開く", "キャンセル", "キャンセル", 2, {"設定を開く", "キャンセル"}},
        {"OK", nullptr, "OK", 1, {"OK"}},
        {nullptr, nullptr, "OK", 1, {"OK"}},
    };
    for (const Case& c : cases) {
        Kit().Answer("送信できませんでした", c.chosen);
        EXPECT_EQ(Kit().Run([&] {
            return Steps().Alert(Kit().HostView(), "請求書を送信できませんでした。", "電子メール",
                                 c.first, c.second);
        }),
                  c.answer);
        const tallion_test::AskedQuestion& asked = Kit().Questions().back();
        EXPECT_EQ(asked.caption, "電子メール");
        EXPECT_EQ(asked.choices, c.buttons);
    }
}

TEST_F(PromptTest, ThePDFSavePanelProposesPDFFiles) {
    // The folder is made beforehand, while the chosen file does not exist yet, as is usual when
    // saving.
    const std::string documents = Home().Path("書類");
    std::filesystem::create_directories(documents);
    const std::string chosen = documents + "/株式会社テスト 請求書 1001.pdf";
    // Both buffers are read and written: path goes in as the proposed name and comes back as the
    // full chosen path, and folder goes in as the home folder and comes back as the one holding
    // the chosen file.
    char path[kLFixedBufferSize] = "株式会社テスト 請求書 1001";
    char folder[kLFixedBufferSize];
    strcpy(folder, Home().Path("").c_str());
    Kit().AnswerPath("PDFとして保存", chosen);
    EXPECT_TRUE(Kit().Run([&] { return Steps().BrowseSavePDF(Kit().HostView(), path, folder); }));
    EXPECT_EQ(std::string(path), chosen);
    EXPECT_EQ(std::string(folder), documents);
    const tallion_test::AskedQuestion& asked = Kit().Questions().back();
    EXPECT_EQ(asked.kind, LGuiQuestionKind::kSaveFile);
    EXPECT_EQ(asked.caption, "PDFとして保存");
    EXPECT_EQ(asked.choices, std::vector<std::string>{"PDF ファイル (*.pdf)"});
}

// Returns true without opening a window, so it can be told from the cancelled fax dialog, which
// gives false.
bool ConfirmedFaxSettings(QWidget*) {
    return true;
}

// The sheet opens on the page asked for; the fax settings are the fax dialog, or the one
// registered with the e-mail component when there is one.
TEST_F(PromptTest, SettingsWindowsOpenOnThePageAsked) {
    const struct {
        int page;
        const char* title;
    } pages[] = {{kSendSettingsPageEmail, "電子メール"}, {kSendSettingsPageOther, "その他"}};
    for (const auto& page : pages) {
        Kit().When("Tallionの環境設定", [&](UserSteps& sheet) {
            EXPECT_EQ(sheet.Text(LEmbeddedSheet::kIdTitle), page.title);
            sheet.Press(kCmCancel);
        });
        Kit().Run([&] { Steps().OpenSettingsPage(Kit().HostView(), Profile(), page.page); });
    }
    Kit().When("Fax設定", [](UserSteps& dialog) { dialog.Press(kCmCancel); });
    EXPECT_FALSE(Kit().Run([&] { return Steps().OpenFaxSettings(Kit().HostView()); }));
    EXPECT_TRUE(Kit().Questions().empty());

    // Registered only after the built-in dialog was tried, since from here on the hook answers in
    // its place.
    LFax::SetSettingsDialogHook(ConfirmedFaxSettings);
    EXPECT_TRUE(Kit().Run([&] { return Steps().OpenFaxSettings(Kit().HostView()); }));
}

} // namespace
