// The not-yet-available message through the question seam: its text, its one button,
// the window it is asked over with the main menu held; and frame windows showing it for
// their platform-integration commands once their hooks use it.
#include "LMainMenuFixture.h"

#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LNotYetAvailable.h"

#include <gtest/gtest.h>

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

} // namespace
