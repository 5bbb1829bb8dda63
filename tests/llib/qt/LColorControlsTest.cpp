// The colour swatch, the picker control and the colour panel on real widgets on the
// offscreen platform; the panel is answered through the question seam.
#include "LControlTestWindow.h"
#include "llib/qt/LCocoaColorPicker.h"
#include "llib/qt/LColorPickerControl.h"
#include "llib/qt/LGuiQuestions.h"
#include "tests/llib/qt/LPaintRecorder.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

using paint_test::LPaintRecorder;

namespace {

constexpr int kSwatchId = 330;

// Keeps copies, because the question is only lent to Ask() for the duration of the call.
struct AskedColour {
    LGuiQuestionKind kind;
    LGuiColor colour;
    std::vector<LGuiColor> customColours;
};

// Answers the colour panel as scripted and keeps what it was asked.
class ScriptedPanel : public LGuiQuestionAsker {
public:
    LGuiAnswer Ask(LMacWindow*, const LGuiQuestion& question) override {
        asked.push_back({question.kind, question.colour, question.customColours});
        // Only the choice and the three colour components are taken from the script; the other
        // fields keep their defaults. The script itself stays unchanged for the next question.
        LGuiAnswer copy;
        copy.choice = answer.choice;
        copy.red = answer.red, copy.green = answer.green, copy.blue = answer.blue;
        return copy;
    }
    std::vector<AskedColour> asked;
    LGuiAnswer answer;
};

class ColorControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LGuiSetQuestionAsker(&panel);
        window.Open();
        view = window.Add(
            new LCocoaPaintControlImpl(QRect(10, 10, 30, 20), kSwatchId, &window, window.hWindow),
            kSwatchId);
        picker.Init(window, kSwatchId);
        picker.color = LGuiColor(10, 20, 30);
        Settle();
    }
    // The asker is registered globally by pointer, while the panel dies with the fixture. Without
    // this reset later questions would reach a destroyed object.
    void TearDown() override { LGuiSetQuestionAsker(nullptr); }

    // Press and release have separate points so that a click can begin inside the swatch and end
    // outside it.
    void Click(QPoint press, QPoint release) {
        QTest::mousePress(view, Qt::LeftButton, {}, press);
        QTest::mouseRelease(view, Qt::LeftButton, {}, release);
    }

    ScriptedPanel panel;
    LCocoaColorPanel colourPanel;
    // Members are destroyed in reverse order, so the picker goes before the window it was bound to
    // in SetUp().
    LControlTestWindow window;
    QWidget* view = nullptr;
    LColorPickerControl picker;
};

} // namespace

TEST_F(ColorControlsTest, SwatchIsItsColourInATwoPixelBorder) {
    picker.borderColor = LGuiColor(1, 2, 3);
    for (bool enabled : {true, false}) {
        view->setEnabled(enabled);
        // A disabled swatch shows the palette's base colour instead of its own, while the border
        // stays the same.
        QColor fill = enabled ? QColor(10, 20, 30) : view->palette().color(QPalette::Base);
        LPaintRecorder recorder(30, 20);
        recorder.Paint(picker);
        auto fills = recorder.Fills();
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_TRUE(fills[0].HasRect(0, 0, 30, 20));
        EXPECT_TRUE(fills[0].HasColour(fill.red(), fill.green(), fill.blue())) << enabled;
        EXPECT_EQ(fills[0].alpha, 255);
        auto strokes = recorder.Strokes();
        ASSERT_EQ(strokes.size(), 2u);
        // A line one pixel wide is centred on its path, so a path at 0.5 fills exactly the
        // outermost pixels of the 30 by 20 area. The second path lies one pixel further in, hence
        // 1.5 and a size smaller by 2.
        EXPECT_TRUE(strokes[0].HasRect(0.5, 0.5, 29, 19));
        EXPECT_TRUE(strokes[1].HasRect(1.5, 1.5, 27, 17));
        for (const auto& stroke : strokes) {
            EXPECT_TRUE(stroke.HasColour(1, 2, 3));
            EXPECT_EQ(stroke.lineWidth, 1);
        }
    }
}

TEST_F(ColorControlsTest, OnlyAClickCompletedInsideAnEnabledPickerOpensThePanel) {
    // The swatch is 30 pixels wide, so a release at x = 60 is outside and cancels the click.
    Click(QPoint(5, 5), QPoint(60, 5));
    EXPECT_TRUE(panel.asked.empty());
    view->setEnabled(false);
    Click(QPoint(5, 5), QPoint(5, 5));
    EXPECT_TRUE(panel.asked.empty());
    view->setEnabled(true);
    Click(QPoint(5, 5), QPoint(6, 6));
    ASSERT_EQ(panel.asked.size(), 1u);
    EXPECT_EQ(panel.asked[0].kind, LGuiQuestionKind::kColour);
    EXPECT_EQ(panel.asked[0].colour, LGuiColor(10, 20, 30));
    EXPECT_TRUE(panel.asked[0].customColours.empty());
}

TEST_F(ColorControlsTest, OkStoresThePickedColourCancelKeepsIt) {
    panel.answer.choice = 0;
    panel.answer.red = 1;
    panel.answer.green = 0.5;
    panel.answer.blue = 0;
    Click(QPoint(5, 5), QPoint(5, 5));
    // Components from 0 to 1 become 0 to 65535 with the fraction cut off: 0.5 gives 32767.5 and is
    // stored as 32767.
    EXPECT_EQ(picker.color.red, 65535);
    EXPECT_EQ(picker.color.green, 32767);
    EXPECT_EQ(picker.color.blue, 0);

    panel.answer.choice = -1;
    // Taken by mistake, this would be stored as 13107, so the unchanged 65535 shows that the
    // cancelled answer was ignored.
    panel.answer.red = 0.2;
    Click(QPoint(5, 5), QPoint(5, 5));
    EXPECT_EQ(picker.color.red, 65535);
    EXPECT_EQ(picker.color.green, 32767);
    EXPECT_EQ(panel.asked.size(), 2u);
}

TEST_F(ColorControlsTest, CustomColoursAreOfferedOnlyForOneToSixteen) {
    // A count of 17 offers no colours at all; it is not cut down to 16.
    struct Case {
        int count;
        size_t offered;
    } cases[] = {{0, 0}, {3, 3}, {16, 16}, {17, 0}};
    for (const Case& c : cases) {
        LCocoaColorPicker picker;
        picker.customColorCount = c.count;
        for (int i = 0; i < kLColorPickerMaxCustomColors; ++i)
            picker.customColors[i] = LGuiColor(uint8_t(i), 0, 0);
        LGuiColor colour(1, 2, 3);
        EXPECT_TRUE(picker.Open(view, colour));
        ASSERT_EQ(panel.asked.back().customColours.size(), c.offered) << c.count;
        // The smallest offered set that is not empty has 3 colours, so index 2 exists whenever
        // this runs. Its red value of 2 shows that the order was kept.
        if (c.offered) {
            EXPECT_EQ(panel.asked.back().customColours[2], LGuiColor(2, 0, 0));
        }
        // The picker holds the view only while the panel is open and drops the pointer afterwards.
        EXPECT_EQ(picker.view, nullptr);
    }
}
