// Every command of the main window's menu, tool bar, explorer bar, diagram, tray menu and
// key map reaching its handler.
#include "MainDialogTestSupport.h"

#include "app/desktop/LStartupTables.h"
#include "app/desktop/MainDialogRules.h"
#include "app/desktop/MainDialogTables.h"
#include "llib/qt/LCocoaToolbarImpl.h"
#include "tests/llib/platform/PlatformStandIns.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

namespace tallion_test {
namespace {

// These tests send command ids straight to the started main window and check what each one makes
// visible. Effect is the shared probe: it empties the recorded questions, hides the info bar, runs
// one command and gathers questions, bar and opened windows into one list of strings that can be
// compared whole. The tests rely on the scripted asker to answer prompts, so a script must be set
// before the command that needs it. Other tests bypass Effect and read the asker, the window or
// the stored settings directly.
class MainDialogCommandsTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        Start();
        // Questions recorded while the window started must not be counted with those of the first
        // command under test.
        asker.questions.clear();
    }
    // What the command made visible: the questions asked and the info bar's message.
    std::vector<std::string> Effect(int id) {
        // Questions and the info bar are reset before the command, but the shown windows only
        // after it, so a window opened earlier by a direct Command call would appear in the next
        // result.
        asker.questions.clear();
        window->infoBar.Hide();
        window->Command(id, 0);
        // The list is grouped by kind, not by time: questions first, then the info bar, then
        // windows. Command 1306 therefore gives "info bar" before "window|品目", whichever came
        // first.
        std::vector<std::string> effect;
        for (const AskedQuestion& asked : asker.questions)
            effect.push_back(asked.caption + "|" + asked.text);
        if (window->infoBar.IsVisible())
            effect.push_back("info bar");
        for (const std::string& caption : windows.shown)
            effect.push_back("window|" + caption);
        windows.shown.clear();
        return effect;
    }
};

TEST_F(MainDialogCommandsTest, EveryIdOfMenuToolBarExplorerAndDiagramReachesAHandler) {
    // Ids that do not form a run are listed by hand; the runs are appended below. An id that
    // reaches no handler would show up as an empty effect.
    std::vector<int> ids = {103,  1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1011,
                            1012, 1013, 1015, 1101, 1103, 1104, 1311, 1401, 1402, 1403, 1404,
                            1405, 1406, 1407, 1408, 1410, 1413, 1603, 1604, 3000};
    // Adds 1201 to 1214 without 1210, which makes 13 ids.
    for (int id = 1201; id <= 1214; ++id)
        if (id != 1210)
            ids.push_back(id);
    // Adds 1301 to 1310, then 1313 on its own, because 1312 is expected to have no effect in the
    // test of unknown ids.
    for (int id = 1301; id <= 1310; ++id)
        ids.push_back(id);
    ids.push_back(1313);
    for (int id = 1501; id <= 1505; ++id)
        ids.push_back(id);
    for (int id : ids) {
        EXPECT_FALSE(Effect(id).empty()) << id;
        // One window serves the whole loop, so a command that destroyed it would spoil every later
        // id; checking here names the id that did it.
        EXPECT_TRUE(window->IsWindowValid()) << id;
    }
    // The CSV imports open their wizard.
    for (int id = 1501; id <= 1505; ++id)
        EXPECT_EQ(Effect(id), std::vector<std::string>{"window|CSVインポートウィザード"}) << id;
    // Comparing the whole list also proves that the command asked no question and left the info
    // bar hidden.
    EXPECT_EQ(Effect(1310), std::vector<std::string>{"window|営業担当者"});
    EXPECT_EQ(Effect(1309), std::vector<std::string>{"window|貸方票"});
    EXPECT_EQ(Effect(1305), std::vector<std::string>{"window|入金"});
    EXPECT_EQ(Effect(1313), std::vector<std::string>{"window|返金"});
    EXPECT_EQ(Effect(1009), std::vector<std::string>{"window|返品/返金"});
    EXPECT_EQ(Effect(1304), std::vector<std::string>{"window|取引先"});
    EXPECT_EQ(Effect(1307), std::vector<std::string>{"window|定期請求"});
    EXPECT_EQ(Effect(1308), std::vector<std::string>{"window|定期注文"});
    for (int id : {1015, 1410})
        EXPECT_EQ(Effect(id), std::vector<std::string>{"window|Tallionの環境設定"}) << id;
    // The reports ask for their options first.
    const std::pair<int, const char*> prompts[] = {
        {1201, "並べ替えの基準値を選択"}, {1202, "報告書用を作成する取引先と期間を選択"},
        {1206, "報告書用の期間を選択"},   {1208, "並べ替えの基準値を選択"},
        {1211, "取引先別品目報告書"},     {1214, "報告書用の期間を選択"}};
    // The ids here already ran in the loop above, so this second run also shows that a report's
    // prompt opens again after it was closed.
    for (const auto& [id, caption] : prompts)
        EXPECT_EQ(Effect(id), std::vector<std::string>{std::string("window|") + caption}) << id;
    // Closing the business chooser keeps the business and writes no working folder.
    EXPECT_EQ(Effect(1007), std::vector<std::string>{"window|複数の会社"});
    EXPECT_EQ(Effect(1008), std::vector<std::string>{"window|複数の通貨"});
    EXPECT_FALSE(LUserSettingTestExists("MultipleBusiness", "WorkingFolder"));
}

TEST_F(MainDialogCommandsTest, CompanionProgramsStartWhenTheUserSetThemUp) {
    // None set up: the launch job says which is missing.
    for (int id : {1101, 1103, 1104})
        EXPECT_EQ(Effect(id),
                  std::vector<std::string>{std::string(MainCompanionProgramName(id)) +
                                           "を実行します|" + MainCompanionProgramName(id) +
                                           "がインストールされていません。"})
            << id;
    // Set up: started once, without arguments.
    const std::string program = Home().Path("bin/accounting");
    const std::string record = Home().Path("started");
    platform_test::WriteStandIn(program, record);
    ASSERT_TRUE(LUserSettingSetString("Companions", "TallionAccounting", program.c_str()));
    EXPECT_TRUE(Effect(1101).empty());
    // An empty argument list is expected here, since the command passes nothing on to the program.
    EXPECT_EQ(platform_test::ReadRecordedArguments(record), std::vector<std::string>{});
    // Only the program behind 1101 was set up, so 1104 must still report a missing program; one
    // setting does not count for the others.
    EXPECT_FALSE(Effect(1104).empty());
}

TEST_F(MainDialogCommandsTest, AliasesDoWhatTheirOriginalsDo) {
    const std::pair<int, int> aliases[] = {{1603, 1001}, {1013, 1001}, {1604, 1003},
                                           {1404, 1401}, {1405, 1402}, {1406, 1403}};
    // The alias runs first and the original second, so the equality also needs the first run to
    // leave nothing behind that changes the second one. 1603 and 1013 both stand for 1001.
    for (const auto& [alias, original] : aliases)
        EXPECT_EQ(Effect(alias), Effect(original)) << alias;
}

TEST_F(MainDialogCommandsTest, PopupsOfferTheReportsAndTheLists) {
    window->Command(kCmMainReportPopup, 0);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].kind, LGuiQuestionKind::kPopupMenu);
    // The row count is asserted before row 8 is read, because indexing past the end of choices
    // would be undefined.
    ASSERT_EQ(asker.questions[0].choices.size(), kMainDialogReportMenuRows);
    EXPECT_EQ(asker.questions[0].choices[8], "在庫");

    // The chosen item comes back as its command.
    asker.questions.clear();
    // Script answers are zero-based rows, so 8 picks "在庫", the row checked just above, whose
    // command is 1208.
    asker.script = {8};
    const std::vector<std::string> chosen = Effect(kCmMainReportPopup);
    // Clearing the script keeps a leftover answer from being used by the direct run of 1208.
    asker.script.clear();
    std::vector<std::string> direct = Effect(1208);
    // The popup itself is recorded as a question, so the chosen run has one entry more than the
    // direct one. Copying that first entry to the front of the direct list leaves only the effect
    // of the report to compare.
    direct.insert(direct.begin(), chosen.front());
    EXPECT_EQ(chosen, direct);

    // The tool-bar button opens the same menu from the keyboard.
    QToolButton* reports = nullptr;
    // The button is found by its label, and the assertion after the loop stops the test before a
    // null pointer is used.
    for (QToolButton* button : window->pCocoaToolbar->buttons())
        if (button->text() == QString::fromUtf8("報告書"))
            reports = button;
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->focusPolicy(), Qt::TabFocus);
    asker.questions.clear();
    // Alt+Down is sent to the button itself, so the menu must open without a mouse click.
    QTest::keyClick(reports, Qt::Key_Down, Qt::AltModifier);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].kind, LGuiQuestionKind::kPopupMenu);
    EXPECT_EQ(asker.questions[0].choices.size(), kMainDialogReportMenuRows);

    asker.questions.clear();
    window->Command(kCmMainListPopup, 0);
    ASSERT_EQ(asker.questions.size(), 1u);
    ASSERT_EQ(asker.questions[0].choices.size(), 11u);
    EXPECT_EQ(asker.questions[0].choices.front(), "請求書");
    EXPECT_EQ(asker.questions[0].choices.back(), "営業担当者 ");
}

TEST_F(MainDialogCommandsTest, TrayMenuHidesOrQuits) {
    // Separators count as rows: the empty string at 1 is one, which puts hiding to the tray at 2
    // and quitting at 3.
    asker.script = {2}; // "終了 (トレイにしまう)"
    window->EvNotifyIconContextMenu();
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].choices,
              (std::vector<std::string>{"Tallion 請求書作成ソフトを起動 ", "",
                                        "終了 (トレイにしまう)", "終了（切にする）"}));
    EXPECT_FALSE(window->IsWindowVisible());
    // Hiding must not end the program; the count rises to 1 only with the last choice of this
    // test.
    EXPECT_EQ(window->terminations, 0);

    asker.script = {0}; // brings it back
    window->EvNotifyIconContextMenu();
    EXPECT_TRUE(window->IsWindowVisible());

    asker.script = {3}; // "終了（切にする）"
    window->EvNotifyIconContextMenu();
    EXPECT_EQ(window->terminations, 1);
}

TEST_F(MainDialogCommandsTest, UnknownIdsReachTheLibraryWindow) {
    // The tutorial link (9021) has no page without its address; the catalogue (98) and the
    // related programs (9036) exist no more.
    for (int id : {1010, 1312, 9021, 9039, 98, 9036})
        EXPECT_TRUE(Effect(id).empty()) << id;
    // Checked before Cancel is sent, so that the hidden window afterwards can only come from
    // Cancel.
    EXPECT_TRUE(window->IsWindowVisible());
    // The library window's Cancel hides the window.
    window->Command(kCmCancel, 0);
    EXPECT_FALSE(window->IsWindowVisible());
}

// The tutorial without an address says why it cannot open and is not taken as watched.
TEST_F(MainDialogCommandsTest, LogoAnswerIsRememberedAndTheTutorialSaysWhyItCannotOpen) {
    window->Command(kCmMainNoLogo, 0);
    EXPECT_EQ(Field("Misc", "Company", "LogoImage"), "1");
    asker.questions.clear();
    // Asks for the tutorial with no address set; the one question is the explanation, and the
    // setting that marks the tutorial as watched must stay empty.
    window->Command(1412, 0);
    ASSERT_EQ(asker.questions.size(), 1u);
    char value[kLFixedBufferSize] = {};
    _LUserSettingGetString("Settings", "WebTutorial", "", value);
    EXPECT_STREQ(value, "");
}

TEST_F(MainDialogCommandsTest, EveryKeyOfTheKeyMapSendsItsCommand) {
    for (const LKeyToCommandMap& row : MainDialogKeyMap) {
        // Each row starts from a visible window with no bar, question or recorded window, because
        // the hide row leaves the window hidden and any leftover would let the next key pass
        // without doing anything.
        window->ShowWindow(true);
        window->infoBar.Hide();
        asker.questions.clear();
        windows.shown.clear();
        // The return value shows only that the key was taken; the checks below show that its
        // command had a visible result.
        EXPECT_TRUE(window->EvKeyDown(row.key)) << row.iCommand;
        if (row.iCommand == kCmMainDialogHide)
            EXPECT_FALSE(window->IsWindowVisible());
        else
            EXPECT_TRUE(!asker.questions.empty() || window->infoBar.IsVisible() ||
                        !windows.shown.empty())
                << row.iCommand;
    }
}

// The item command opens the item list, which keeps its window state under "ItemList".
TEST_F(MainDialogCommandsTest, ItemCommandOpensTheItemList) {
    EXPECT_EQ(Effect(1306), (std::vector<std::string>{"info bar", "window|品目"}));
    // The stored width shows that the item list saved its window state under its own section, not
    // that of the main window.
    EXPECT_TRUE(LUserSettingTestExists("ItemList", "Width"));
}

} // namespace
} // namespace tallion_test
