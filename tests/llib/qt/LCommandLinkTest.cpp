// Command links on real widgets on the offscreen platform: the texts they paint, the
// note's width and the command a click posts.
#include "LControlTestWindow.h"
#include "llib/qt/LCommandLinkButton.h"
#include "tests/llib/qt/LColorLinkSampleFamily.h"
#include "tests/llib/qt/LPaintRecorder.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>

using paint_test::LPaintRecorder;

namespace {

constexpr int kLinkId = 320;

class CommandLinkTest : public ::testing::Test {
protected:
    void SetUp() override { window.Open(700, 400); }

    // A link sized as it measures itself.
    LCommandLinkButton* Make(const char* title, const char* note) {
        // The link is measured by its ID, so it must be in the window before its size is known.
        // Only then is it moved to its final rectangle.
        view = AddCommandLink(window, kLinkId, title, note);
        int w = 0, h = 0;
        LCommandLinkButton::MeasureCommandLinkButtonSizePixels(window, kLinkId, w, h);
        window.MoveControlPixels(kLinkId, 10, 10, w, h);
        Settle();
        return view->cmdLinkBtn();
    }

    LControlTestWindow window;
    LCocoaCommandLinkButton* view = nullptr;
};

} // namespace

TEST_F(CommandLinkTest, TextsAreShownWithoutAccelerators) {
    // "(&N)" disappears with its brackets, a single "&" is dropped while its letter stays, and
    // "&&" becomes one "&". The third title combines the rules: "A(&B) && C" gives "A & C".
    struct Case {
        const char* title;
        const char* shownTitle;
        const char* note;
        const char* shownNote;
    } cases[] = {
        {"新規作成(&N)", "新規作成", "新しい請求書を作ります", "新しい請求書を作ります"},
        {"&Open", "Open", "Save && close", "Save & close"},
        {"A(&B) && C", "A & C", "&x", "x"},
    };
    for (const Case& c : cases) {
        LCommandLinkButton* link = Make(c.title, c.note);
        LPaintRecorder recorder(link->width, link->height);
        recorder.Paint(*link);
        auto texts = recorder.Texts();
        ASSERT_EQ(texts.size(), 2u) << c.title;
        EXPECT_EQ(texts[0].text, c.shownTitle);
        EXPECT_EQ(texts[1].text, c.shownNote);
        // Title 1.25 and note 0.85 times the control font.
        EXPECT_NEAR(texts[0].pointSize / texts[1].pointSize, 1.25 / 0.85, 0.05);
        // The next round adds a link under the same ID, so this one is removed first. The link
        // pointer came from this view and is not used after it.
        delete view;
    }
}

TEST_F(CommandLinkTest, LongNoteWrapsAtSixtyTwoCharacters) {
    // Adding 0.5 before the cut rounds to the nearest pixel: at 7.3 pixels per character, 452.6
    // becomes 453.
    int cap = int(62 * window.fCharWidthPixels + 0.5f);
    LCommandLinkButton* link = Make("長い説明", std::string(300, 'x').c_str());
    int w = 0, h = 0;
    link->MeasureCommandLinkButtonSizePixels(w, h);
    LPaintRecorder recorder(w, h);
    recorder.Paint(*link);
    auto texts = recorder.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].width, cap);
    // The measured height must have room for the whole wrapped note, not just its first line.
    EXPECT_LE(texts[1].y + texts[1].height, h);

    LCommandLinkButton* shortLink = Make("短い", "x");
    LPaintRecorder shortRecorder(shortLink->width, shortLink->height);
    shortRecorder.Paint(*shortLink);
    auto shortTexts = shortRecorder.Texts();
    ASSERT_EQ(shortTexts.size(), 2u);
    EXPECT_LT(shortTexts[1].width, cap);
    // 300 characters at 62 per line would be about five lines. Three are demanded, because an "x"
    // need not be as wide as the average character.
    EXPECT_GE(texts[1].height, 3 * shortTexts[1].height);
}

TEST_F(CommandLinkTest, AClickInsidePostsItsIdOnce) {
    Make("保存(&S)", "変更を保存します");
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(5, 5));
    // The command is posted, not sent during the release, so it arrives only when Settle() lets
    // events run.
    EXPECT_TRUE(window.commands.empty());
    Settle();
    EXPECT_EQ(window.commands, std::vector<int>{kLinkId});

    window.commands.clear();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
    // The release lies 20 pixels to the right of the link, so the press is abandoned and nothing
    // is posted even after events have run.
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() + 20, 5));
    Settle();
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(CommandLinkTest, MeasuringAnythingButALinkAnswersNothing) {
    window.Add(
        new LCocoaPaintControlImpl(QRect(0, 0, 50, 50), kLinkId + 1, &window, window.hWindow),
        kLinkId + 1);
    // The sizes start at -1 to show that a control that is no link sets both to 0 instead of
    // leaving them untouched.
    int w = -1, h = -1;
    LCommandLinkButton::MeasureCommandLinkButtonSizePixels(window, kLinkId + 1, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0, 0));
    LCommandLinkButton unbound;
    unbound.MeasureCommandLinkButtonSizePixels(w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0, 0));
}

TEST_F(CommandLinkTest, SampleFamilyStacksTwoLinksOverASwatch) {
    AddColorLinkSampleFamily(window, 10, 10);
    int y = 10;
    // These repeat the IDs that are private to the sample family's source file, so a change there
    // has to be made here too. They are listed in the order from top to bottom.
    for (int id : {340, 341, 342}) {
        int x = 0, top = 0, w = 0, h = 0;
        window.GetControlPixels(id, x, top, w, h);
        EXPECT_EQ(x, 10) << id;
        // y holds the lower edge of the control before, so this fails if two of them overlap.
        EXPECT_GE(top, y) << id;
        EXPECT_GT(w, 0) << id;
        EXPECT_GT(h, 0) << id;
        y = top + h;
    }
}

TEST_F(CommandLinkTest, HoverShadesAndUnderlinesThePressedShadesDarker) {
    struct Case {
        bool hover;
        bool pressed;
        int shade; // 0: no shading
        bool underlined;
    } cases[] = {{false, false, 0, false}, {true, false, 225, true}, {true, true, 200, true}};
    // One link serves all cases: its state is set directly in the fields and painted anew, without
    // mouse events.
    LCommandLinkButton* link = Make("保存", "変更を保存します");
    for (const Case& c : cases) {
        link->bHover = c.hover;
        link->bPressed = c.pressed;
        LPaintRecorder recorder(link->width, link->height);
        recorder.Paint(*link);
        // Both start at 0, so a paint without a filled rectangle or a level line counts as
        // unshaded and not underlined.
        int shaded = 0, lines = 0;
        for (const auto& fill : recorder.Fills())
            if (fill.rectangle) {
                shaded = fill.red;
                // The shading must be a neutral grey, so one component is enough to tell the
                // shades apart.
                EXPECT_TRUE(fill.HasColour(shaded, shaded, shaded));
            }
        // An underline is a stroke without height; other strokes the link paints are not counted.
        for (const auto& stroke : recorder.Strokes())
            lines += stroke.height == 0 ? 1 : 0;
        EXPECT_EQ(shaded, c.shade) << c.hover << c.pressed;
        EXPECT_EQ(lines, c.underlined ? 1 : 0) << c.hover << c.pressed;
    }
}
