// Edit sliders: the field and the track bar following each other over the 0.1 to 3.0
// range, the clamp when the field is left, and what the host hears.
#include "LControlTestWindow.h"
#include "LEditSliderSampleFamily.h"

#include "llib/qt/LCocoaInputUpDown.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LEditSlider.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <algorithm>

namespace {

constexpr int kSlider = 300;
constexpr int kOther = 301;

class HostWindow : public LControlTestWindow {
public:
    // Counting in the handler shows that a help command was carried out by the host and not just
    // recorded.
    void CmHelp() override { ++helps; }
    int helps = 0;
};

class EditSliderTest : public ::testing::Test {
protected:
    // The second input exists to take the focus away from the slider. Init replaces the
    // placeholder made on the line before it, and the commands are cleared so that a test counts
    // its own notices. The range stays at its default.
    void SetUp() override {
        host.Open(500, 300);
        host.AddInput(kOther, LInputFlags(), 10, 100, 120);
        host.AddEditSlider(kSlider, 10, 40, 300);
        slider.Init(host, kSlider);
        host.commands.clear();
    }
    // Commands from other controls, such as the kOther input, are left out of the count.
    int Notices() const {
        return int(std::count(host.commands.begin(), host.commands.end(), kSlider));
    }
    QString FieldText() const {
        return static_cast<QLineEdit*>(slider.GetControl(kEditSliderField))->text();
    }
    int Position() const { return slider.TBGetPosition(kEditSliderTrackBar); }

    // The host is declared first and so destroyed last; the slider goes while its host still
    // exists.
    HostWindow host;
    LEditSliderDouble slider;
};

TEST_F(EditSliderTest, TakesPlaceholdersPlace) {
    EXPECT_EQ(host.GetControl(kSlider), nullptr) << "the placeholder is gone";
    EXPECT_EQ(slider.hWindow->geometry(), QRect(10, 40, 300, 25));
    // The field is 12 characters wide, rounded to a pixel. With 5 pixels at both ends and between
    // the parts, a field of 96 would put the track bar at 106 with a width of 189, ending at 295
    // of 300.
    const int fieldWidth = int(12 * slider.fCharWidthPixels + 0.5);
    EXPECT_EQ(slider.GetControl(kEditSliderUpDown)->geometry().topLeft(), QPoint(5, 0));
    EXPECT_EQ(slider.GetControl(kEditSliderUpDown)->width(), fieldWidth);
    EXPECT_EQ(slider.GetControl(kEditSliderTrackBar)->geometry(),
              QRect(fieldWidth + 10, 0, 300 - 15 - fieldWidth, 25));

    // Without a placeholder the slider is still made, where the embedded window starts.
    LEditSliderDouble loose;
    // No control has the id 999, so there is no place to take over.
    loose.Init(host, 999);
    ASSERT_NE(loose.hWindow, nullptr);
    EXPECT_NE(loose.GetControl(kEditSliderTrackBar), nullptr);
    EXPECT_EQ(loose.hWindow->pos(), QPoint(0, 0));
}

TEST_F(EditSliderTest, ValueMapsOntoTrackBar) {
    // The range is 2.9 wide, so 1.55 lies 1.45 above the minimum, which is half way and gives
    // position 50.
    struct Case {
        double value;
        int position;
    } cases[] = {{0.1, 0}, {3.0, 100}, {1.55, 50}};
    for (const Case& c : cases) {
        slider.SetValueDoubleNoNotify(c.value);
        EXPECT_EQ(Position(), c.position) << c.value;
        // Rounding to one decimal place can move the value by 0.05, so 1.55 may come back as 1.5
        // or 1.6.
        EXPECT_NEAR(slider.GetValueDouble(), c.value, 0.051) << "one decimal place shown";
    }
    EXPECT_EQ(Notices(), 0) << "the quiet setter tells nobody";

    slider.SetValueDouble(2.0);
    EXPECT_EQ(Notices(), 1) << "once, not again for the halves following each other";
    // A whole number is shown without a decimal part.
    EXPECT_EQ(FieldText(), "2");
}

TEST_F(EditSliderTest, TrackBarMovesTheField) {
    // A quarter of the range above the minimum is 0.1 + 0.25 * 2.9 = 0.825.
    static_cast<QSlider*>(slider.GetControl(kEditSliderTrackBar))->setValue(25);
    // 0.825 shown with one decimal place.
    EXPECT_EQ(FieldText(), "0.8");
    // The shown 0.8 would map back to 24, since 0.7 / 2.9 is about 0.241, so a position of 25
    // proves that the field's change was not sent back.
    EXPECT_EQ(Position(), 25) << "the track bar is not moved back by the field";
    EXPECT_EQ(Notices(), 1);
}

TEST_F(EditSliderTest, TypedValueOutsideRangeIsClampedOnLeaving) {
    auto* field = static_cast<QLineEdit*>(slider.GetControl(kEditSliderField));
    field->setFocus(Qt::MouseFocusReason);
    // With the old text selected, the typed 5 replaces it instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, "5");
    EXPECT_EQ(Position(), 100) << "the track bar follows the clamped value";
    EXPECT_GE(Notices(), 1);

    // The notices from typing are dropped, so the count below covers just the change made when the
    // focus leaves.
    host.commands.clear();
    host.SetFocus(kOther);
    EXPECT_EQ(FieldText().toDouble(), 3.0);
    EXPECT_EQ(Notices(), 0) << "leaving the field tells the host nothing";
}

TEST_F(EditSliderTest, EmptiedFieldShowsNumbersOnlyTipAndFollowsMinimum) {
    slider.SetValueDoubleNoNotify(2.0);
    auto* field = static_cast<QLineEdit*>(slider.GetControl(kEditSliderField));
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // An assertion is used because the next line follows the pointer, which is null until a tip
    // has been made.
    ASSERT_NE(slider.bubbleTip.pPanel, nullptr);
    EXPECT_EQ(slider.bubbleTip.pPanel->text(), QString::fromUtf8(kEditSliderNumbersOnly));
    // A field without a number counts as the minimum, so the track bar falls from the place of 2.0
    // to 0.
    EXPECT_EQ(Position(), 0);
    EXPECT_GE(Notices(), 1) << "the host hears of it anyway";
}

TEST_F(EditSliderTest, HelpGoesToHost) {
    slider.SendCommand(kCmHelp);
    // The host gets the help id itself, not the slider's id as it does for a change of value.
    EXPECT_EQ(host.commands, std::vector<int>{kCmHelp});
    EXPECT_EQ(host.helps, 1) << "sent at once";
}

TEST(EditSliderSample, FamilyBuildsAndGoesWithItsWindow) {
    LControlTestWindow host;
    host.Open(500, 120);
    AddEditSliderSampleFamily(host, 10, 20, 400);
    EXPECT_EQ(host.GetControl(kEditSliderSampleSlider), nullptr);
    ASSERT_EQ(host.listDeleteChildSafe.GetCount(), 1u);
    // Destroying the window here and running the deferred deletes makes the slider's deletion part
    // of the test. The window's destructor does the same work only if hWindow is still set.
    host.DestroyCommon();
    Settle();
}

} // namespace
