// The not-yet-available message through the question seam: its text, its one button,
// the window it is asked over with the main menu held; and frame windows showing it for
// their platform-integration commands once their hooks use it.
#include "LMainMenuFixture.h"

#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LNotYetAvailable.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <string>
#include <vector>

namespace {

struct Asked {
    LMacWindow* parent;
    std::string caption;
    std::string text;
    std::vector<std::string> choices;
    int style;
    unsigned menuHolds;
};

class RecordingAsker : public LGuiQuestionAsker {
public:
    LGuiAnswer Ask(LMacWindow* parent, const LGuiQuestion& q) override {
        Asked a{parent, q.caption.c_str(), q.text.c_str(), {}, q.alertStyle, LMainMenu::uRefCount};
        for (size_t i = 0; i < q.choices.GetCount(); ++i)
            a.choices.push_back(q.choices[i]);
        asked.push_back(a);
        LGuiAnswer answer;
        answer.choice = 0;
        return answer;
    }
    std::vector<Asked> asked;
};

class NotYetAvailableTest : public LMainMenuFixture {
protected:
    void SetUp() override {
        LMainMenuFixture::SetUp();
        LGuiSetQuestionAsker(&asker);
    }
    void TearDown() override {
        LGuiSetQuestionAsker(nullptr);
        LFrameWindowSetHooks({});
        LMainMenuFixture::TearDown();
    }
    RecordingAsker asker;
};

TEST_F(NotYetAvailableTest, AsksOneOkAlertOverTheViewsWindow) {
    const unsigned holdsBefore = LMainMenu::uRefCount;
    LShowNotYetAvailable(owner.hWindow);
    LShowNotYetAvailable(nullptr);
    ASSERT_EQ(asker.asked.size(), 2u);
    for (const Asked& a : asker.asked) {
        EXPECT_EQ(a.text, "この機能はまだ使用できません。");
        EXPECT_EQ(a.caption, "Tallion");
        EXPECT_EQ(a.choices, std::vector<std::string>{"OK"});
        EXPECT_EQ(a.style, 1) << "informational";
        EXPECT_EQ(a.menuHolds, holdsBefore + 1) << "main menu held while it is asked";
    }
    EXPECT_EQ(asker.asked[0].parent, &owner);
    EXPECT_EQ(asker.asked[1].parent, nullptr);
    EXPECT_EQ(LMainMenu::uRefCount, holdsBefore);
}

class Frame : public LFrameWindow {
public:
    void InitDialog() override {
        AddInput(300, LInputFlags());
        layoutTable.StartTable(layoutWindow);
        layoutTable.AddRowControl(300, LGUILayoutAttributes(100, 20, 100, 100, 0, 0));
        layoutTable.EndTable(layoutWindow);
        QTimer::singleShot(0, [this] {
            for (int id : commandsToSend)
                SendCommand(id);
            SendCommand(kCmFrameClose);
        });
    }
    std::vector<int> commandsToSend;
};

// The catalogue (98) and the related programs (9002) show the message over the frame;
// the about box keeps the hook it had, and nothing is shown before the hooks are set.
TEST_F(NotYetAvailableTest, FrameWindowCommandsShowTheMessageOnceHooked) {
    static int aboutBoxes = 0;
    aboutBoxes = 0;
    LFrameWindowHooks hooks;
    hooks.openAboutBox = [](QWidget*) { ++aboutBoxes; };
    LFrameWindowSetHooks(hooks);

    Frame before;
    before.commandsToSend = {kCmFrameSuiteCatalogue};
    before.Open(owner.hWindow, "", 60, 20, 40, 15);
    EXPECT_TRUE(asker.asked.empty());

    LFrameWindowHooksUseNotYetAvailable();
    Frame frame;
    frame.commandsToSend = {kCmFrameSuiteCatalogue, kCmFrameRelatedPrograms, kCmFrameAbout};
    frame.Open(owner.hWindow, "", 60, 20, 40, 15);
    ASSERT_EQ(asker.asked.size(), 2u);
    for (const Asked& a : asker.asked) {
        EXPECT_EQ(a.text, kLNotYetAvailableText);
        EXPECT_EQ(a.parent, static_cast<LMacWindow*>(&frame));
    }
    EXPECT_EQ(aboutBoxes, 1);
}

} // namespace
