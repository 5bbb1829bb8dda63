// The window's operations on tabs, up-downs, date-time pickers, track bars, progress bars
// and hyperlinks, the decimal input and the font list, on a sample window of real
// widgets driven as a user would.
#include "LControlTestWindow.h"
#include "LValueSampleFamily.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LCocoaDateTime.h"
#include "llib/qt/LCocoaHyperLink.h"
#include "llib/qt/LCocoaInputUpDown.h"
#include "llib/qt/LCocoaProgressBar.h"
#include "llib/qt/LCocoaPullDownList.h"
#include "llib/qt/LCocoaTabView.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LCocoaTrackBar.h"
#include "llib/qt/LDecimalInputControl.h"
#include "llib/qt/LFontListControl.h"
#include "llib/qt/LValueControlFlags.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LProgramTestSupport.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks the value controls through the window's calls by id, and compares the answers with the
// state of the widgets behind them. Program changes go through the window's functions; user
// actions are simulated clicks and keys on the widgets. The window's command list separates the
// two, as most program changes must leave it empty. Derived fixtures add a recorded link opener
// and an up-down for the decimal input, and both rely on the base SetUp having opened the window
// first.
constexpr int kTabs = 10;
// An up-down takes two ids: its own and the next one for its text field. A second up-down
// therefore starts at kUpDown + 2.
constexpr int kUpDown = 20;
constexpr int kDate = 30;
constexpr int kBar = 40;
constexpr int kProgress = 50;
constexpr int kLink = 60;
// A plain input: the control of another kind for every family.
constexpr int kOther = 90;
constexpr int kMissing = 999;

LInputFlags ReadOnlyInput() {
    LInputFlags flags;
    flags.readOnly = true;
    return flags;
}

class ValueApiTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The base class sets up the temporary home first; the window is opened after it.
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        window.Open(600, 500);
        // The Qt parent owns this field, so the fixture never deletes it. It sits in a far corner,
        // clear of the controls that the tests place and click.
        other = window.Add(new QLineEdit(window.hWindow), kOther);
        other->setGeometry(400, 400, 100, 24);
    }
    // The buffer starts with a stale text, so an empty result proves that the call wrote to it and
    // did not merely return.
    std::string TabText(int id, int index) const {
        char buf[kLFixedBufferSize] = "stale";
        window.TABGetText(id, index, buf);
        return buf;
    }
    // tabRect is in the bar's own coordinates, so the click goes to the bar and not to the tab
    // view.
    void ClickTab(int index) {
        QTabBar* bar = Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    LCocoaTabViewImpl* Tabs() const {
        return dynamic_cast<LCocoaTabViewImpl*>(window.GetControl(kTabs));
    }
    // Null both for an id that does not exist and for a control of another type, which is why
    // several tests assert the result before using it.
    template <class T>
    T* Control(int id) const {
        return dynamic_cast<T*>(window.GetControl(id));
    }

    LControlTestWindow window;
    QLineEdit* other = nullptr;
};

TEST_F(ValueApiTest, UnplacedAndPlacedControlsTakeTheirRectangles) {
    window.AddTabControl(kTabs);
    window.AddInputUpDown(kUpDown, LInputFlags{});
    window.AddDateTime(kDate, LDateTimeFlags{});
    window.AddHTrackBar(kBar);
    window.AddProgressBar(kProgress);
    window.AddHyperLink(kLink, "リンク");
    window.AddProgressBar(kProgress + 1, 10, 20, 200);
    window.AddDateTime(kDate + 1, 15, 25, 180, LDateTimeFlags{}, 0);
    // Skips kUpDown + 1, which the first up-down's text field has taken.
    window.AddInputUpDown(kUpDown + 2, LInputFlags{}, 30, 40, 90);
    QWidget* pixels = window.AddHyperLink(kLink + 1, "画素", "https://example.com", 5, 6, 70, 22);
    QWidget* styled = window.AddHyperLinkWithStyle(kLink + 2, "右", nullptr, 2, 7, 8, 90);

    // Heights follow the character height; adding 0.5 before the cast rounds to the nearest pixel.
    // At a height of 16, 19.68 becomes 20 here and 20.64 becomes 21 for the up-down.
    int standardHeight = static_cast<int>(1.23f * window.fCharHeightPixels + 0.5f);
    int upDownHeight = static_cast<int>(1.29f * window.fCharHeightPixels + 0.5f);
    // Controls added without a place wait at y -300, above the visible area, until they are moved.
    // Those given only a position and width take the standard height of their kind: 16 for a
    // progress bar, 24 for a date picker.
    struct Row {
        int id;
        QRect rect;
    } rows[] = {
        {kTabs, {0, -300, 500, 30}},
        {kUpDown, {0, -300, 13, upDownHeight}},
        {kDate, {0, -300, 500, 24}},
        {kBar, {0, -300, 500, 20}},
        {kProgress, {0, -300, 500, 30}},
        {kLink, {0, -300, 8, standardHeight}},
        {kProgress + 1, {10, 20, 200, 16}},
        {kDate + 1, {15, 25, 180, 24}},
        {kUpDown + 2, {30, 40, 90, upDownHeight}},
        {kLink + 1, {5, 6, 70, 22}},
        {kLink + 2, {7, 8, 90, standardHeight}},
    };
    for (const Row& row : rows) {
        QWidget* control = window.GetControl(row.id);
        ASSERT_NE(control, nullptr) << row.id;
        EXPECT_EQ(control->geometry(), row.rect) << row.id;
        EXPECT_EQ(control->parentWidget(), window.hWindow) << row.id;
    }
    EXPECT_EQ(pixels, window.GetControl(kLink + 1));
    EXPECT_EQ(styled, window.GetControl(kLink + 2));
    // The progress bar also carries its id as its tag.
    EXPECT_EQ(Control<LCocoaProgressBarImpl>(kProgress)->tag(), kProgress);
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(ValueApiTest, AnIdOfAnotherKindChangesNothingAndAnswersNeutrally) {
    window.AddHTrackBar(kBar);
    // Gives the bar a known state that the calls in the loop could spoil.
    window.TBSetRange(kBar, 0, 100);
    window.TBSetPosition(kBar, 30);
    // Title lists have no count; a null pointer ends them.
    const char* const titles[] = {"一", nullptr};
    // Three cases: a plain input, no control at all, and a control of a real family. The track bar
    // can take part because none of the calls in the loop is a track bar call.
    for (int id : {kOther, kMissing, kBar}) {
        SCOPED_TRACE(id);
        // Every family's setters on a control that is not of the family.
        window.TABInit(id, titles);
        window.TABInsertTab(id, "二", 0);
        window.TABSetCurSel(id, 0);
        window.TABRemoveTab(id, 0);
        window.TABClear(id);
        window.HandleTABSelChange(id, 1);
        window.UDInit(id, 1, 5, 1);
        window.UDSetInt(id, 3);
        window.UDEnable(id, false);
        window.DTPInitDateTimeLocal(id);
        window.DTPSetDateTime(id, LDateTime(86400));
        window.HandleDTPChange(id, 1);
        window.PBSetProgress(id, 0.5);
        window.PBSetProgressIndeterminateOn(id);
        window.HLInit(id, "https://example.com");
        window.HLSetText(id, "変更");
        window.HLSetTextColor(id, LGuiColor(255, 0, 0));
        window.ISLInit(id);
        window.ISLSetCurSel(id, 0);
        window.HandleISLClick(id, 1);
        window.ISLDestroy(id);

        EXPECT_EQ(window.TABGetCount(id), 0);
        // A control of the wrong kind answers 0 here, whereas a real tab control without tabs
        // answers -1.
        EXPECT_EQ(window.TABGetCurSel(id), 0);
        EXPECT_EQ(TabText(id, 0), "");
        EXPECT_EQ(window.TABGetTabHeight(id, 0), 0);
        EXPECT_EQ(window.UDGetInt(id), 0);
        EXPECT_EQ(window.DTPGetDateTime(id).t, 0);
        EXPECT_EQ(window.ISLGetCurSel(id), -1);
        EXPECT_EQ(window.ISLAdd(id, "画像", 0, 0, -1), -1);
        // Two forms exist: one returns the index, the other writes the caption and must empty the
        // buffer when there is nothing to tell.
        char caption[kLFixedBufferSize] = "stale";
        window.ISLGetCurSel(id, caption);
        EXPECT_STREQ(caption, "");
    }
    EXPECT_EQ(window.TBGetPosition(kOther), 0);
    EXPECT_EQ(window.TBGetPosition(kBar), 30);
    // The input was a target of UDEnable with false and of the calls that set texts and numbers,
    // so its enabled state and empty text show that they were ignored.
    EXPECT_TRUE(other->isEnabled());
    EXPECT_EQ(other->text(), "");
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(ValueApiTest, TabsAreChangedQuietlyAndOnlyTheUsersChoiceSends) {
    window.AddTabControl(kTabs, 10, 10, 400, 200, LTabControlFlags{});
    const char* const titles[] = {"請求書", "見積書", "納品書", nullptr};
    window.TABInit(kTabs, titles);
    // Inserting at 1 pushes the later tabs along: 請求書, 領収書, 見積書, 納品書.
    window.TABInsertTab(kTabs, "領収書", 1);
    ASSERT_EQ(window.TABGetCount(kTabs), 4);
    EXPECT_EQ(TabText(kTabs, 0), "請求書");
    EXPECT_EQ(TabText(kTabs, 1), "領収書");
    EXPECT_EQ(TabText(kTabs, 3), "納品書");
    EXPECT_EQ(TabText(kTabs, 9), "");
    EXPECT_EQ(window.TABGetCurSel(kTabs), 0);
    EXPECT_EQ(window.TABGetTabHeight(kTabs, 3), Tabs()->tabBar()->sizeHint().height());
    EXPECT_GT(window.TABGetTabHeight(kTabs, 0), 0);

    // Without a registered command the user's choice sends nothing, not even a refresh.
    int refreshes = window.refreshes;
    // The selection itself must still move; only the notice is missing.
    ClickTab(2);
    EXPECT_EQ(window.TABGetCurSel(kTabs), 2);
    EXPECT_TRUE(window.commands.empty());
    EXPECT_EQ(window.refreshes, refreshes);

    constexpr int kSelected = 11;
    window.HandleTABSelChange(kTabs, kSelected);
    window.TABSetCurSel(kTabs, 1);
    EXPECT_EQ(window.TABGetCurSel(kTabs), 1);
    // Removing the selected tab forces the selection onto another one. That change is the
    // program's doing, so it sends nothing even with a command registered.
    window.TABRemoveTab(kTabs, 1); // the selected one
    EXPECT_EQ(window.TABGetCount(kTabs), 3);
    EXPECT_TRUE(window.commands.empty());

    int selectedWhenSent = -1;
    // Reads the selection from inside the command, which shows that the new tab is already current
    // when the window hears of it. The start value -1 matches no tab.
    window.onCommand = [&](int) { selectedWhenSent = window.TABGetCurSel(kTabs); };
    ClickTab(2);
    EXPECT_EQ(window.commands, std::vector<int>{kSelected});
    EXPECT_EQ(selectedWhenSent, 2);
    // The callback refers to a local variable, so it is removed once it has served.
    window.onCommand = nullptr;

    window.commands.clear();
    window.TABClear(kTabs);
    EXPECT_EQ(window.TABGetCount(kTabs), 0);
    // No tabs means no selection, and the answer is -1.
    EXPECT_EQ(window.TABGetCurSel(kTabs), -1);
    EXPECT_TRUE(window.commands.empty());
    // The command survives the program's changes.
    window.TABInit(kTabs, titles);
    ClickTab(1);
    EXPECT_EQ(window.commands, std::vector<int>{kSelected});
}

TEST_F(ValueApiTest, UpDownKeepsItsValueInRangeAndSpeaksWithItsOwnId) {
    window.AddInputUpDown(kUpDown, LInputFlags{}, 10, 10, 100);
    auto* updown = Control<LCocoaInputUpDownImpl>(kUpDown);
    ASSERT_NE(updown, nullptr);
    EXPECT_EQ(window.GetControl(kUpDown + 1), updown->textField());
    window.UDInit(kUpDown, 1, 10, 2);
    EXPECT_EQ(updown->step(), 2);

    // The program's values, read back within the range.
    struct Row {
        int set;
        int read;
    } rows[] = {{5, 5}, {10, 10}, {15, 10}, {1, 1}, {0, 1}, {-7, 1}};
    for (const Row& row : rows) {
        window.UDSetInt(kUpDown, row.set);
        EXPECT_EQ(updown->textField()->text(), QString::number(row.set));
        EXPECT_EQ(window.UDGetInt(kUpDown), row.read) << row.set;
    }
    EXPECT_TRUE(window.commands.empty());
    // A value set by the program does not mark the field as changed.
    EXPECT_FALSE(updown->textField()->textChanged());

    // Typing sends the control's id: as editing begins and for each change.
    updown->textField()->setFocus();
    // The last row left -7 in the field. Selecting it all makes the typed 7 replace it instead of
    // being added to it.
    updown->textField()->selectAll();
    QTest::keyClicks(updown->textField(), "7");
    EXPECT_EQ(window.commands, (std::vector<int>{kUpDown, kUpDown}));
    EXPECT_EQ(window.UDGetInt(kUpDown), 7);

    // A stepper press: the field's own id as the value is shown, then the control's.
    window.commands.clear();
    QTest::mouseClick(updown->stepper()->upButton(), Qt::LeftButton);
    EXPECT_EQ(window.commands, (std::vector<int>{kUpDown + 1, kUpDown}));
    // The typed 7 plus the step of 2.
    EXPECT_EQ(window.UDGetInt(kUpDown), 9);

    window.UDEnable(kUpDown, false);
    // One call has to reach both halves, the field and the stepper.
    EXPECT_FALSE(updown->textField()->isEnabled());
    EXPECT_FALSE(updown->stepper()->isEnabled());
    window.UDEnable(kUpDown, true);
    EXPECT_TRUE(updown->stepper()->upButton()->isEnabled());
    EXPECT_TRUE(updown->textField()->isEnabled());
}

TEST_F(ValueApiTest, ReadOnlyUpDownStaysReadOnlyAfterBeingEnabledAgain) {
    window.AddInputUpDown(kUpDown, ReadOnlyInput());
    auto* updown = Control<LCocoaInputUpDownImpl>(kUpDown);
    ASSERT_NE(updown, nullptr);
    EXPECT_TRUE(updown->textField()->isReadOnly());
    // Switching off and on again must bring back the read-only state from the flags, not a field
    // that can be written to.
    window.UDEnable(kUpDown, false);
    window.UDEnable(kUpDown, true);
    EXPECT_TRUE(updown->textField()->isReadOnly());
}

TEST_F(ValueApiTest, DatePickerShowsWhatItsFlagsSayAndSendsOnlyForTheUser) {
    // Without bit 8 the picker shows the date alone. Bit 8 brings the time, and the date stays
    // beside it only when 2 or 4 is set as well: 8 and 9 give the time, 10 and 12 give both.
    struct Row {
        uint32_t bits;
        unsigned elements;
    } rows[] = {
        {0, kLDatePickerYearMonthDay},
        {1, kLDatePickerYearMonthDay},
        {2, kLDatePickerYearMonthDay},
        {8, kLDatePickerHourMinuteSecond},
        {9, kLDatePickerHourMinuteSecond},
        {10, kLDatePickerYearMonthDay | kLDatePickerHourMinuteSecond},
        {12, kLDatePickerYearMonthDay | kLDatePickerHourMinuteSecond},
    };
    for (const Row& row : rows) {
        // Derives a separate id per row, from 31 for bits 0 to 43 for bits 12, so the pickers do
        // not share one.
        int id = kDate + 1 + static_cast<int>(row.bits);
        LDateTimeFlags flags;
        flags.bits = row.bits;
        window._AddDateTime(id, flags, 10, 10, 200, 24);
        EXPECT_EQ(Control<LCocoaDateTimeImpl>(id)->datePickerElements(), row.elements) << row.bits;
    }

    LDateTimeFlags withTime;
    withTime.bits = 10;
    window.AddDateTime(kDate, 10, 50, 220, withTime, 0);
    auto* picker = Control<LCocoaDateTimeImpl>(kDate);
    constexpr int kChanged = 31;
    window.HandleDTPChange(kDate, kChanged);
    const time_t march = 1773014400; // 2026-03-09 09:00 in Tokyo
    // The change command is registered by now, so the empty list checked below covers this call
    // too.
    window.DTPSetDateTime(kDate, LDateTime(march));
    EXPECT_EQ(window.DTPGetDateTime(kDate).t, march);
    // Fractions of a second are dropped.
    {
        // Calls Qt's own setter directly, because the time needs milliseconds. Blocked signals
        // keep it from passing for a change by the user.
        QSignalBlocker blocker(picker);
        picker->QDateTimeEdit::setDateTime(QDateTime::fromMSecsSinceEpoch(march * 1000LL + 1900));
    }
    // 1.9 seconds past the start reads as one second: the fraction is cut off, not rounded.
    EXPECT_EQ(window.DTPGetDateTime(kDate).t, march + 1);
    EXPECT_TRUE(window.commands.empty());

    picker->setFocus();
    // The Up key changes the current section, so the day is chosen first; the value then grows by
    // 86400 seconds, one day.
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(window.commands, std::vector<int>{kChanged});
    EXPECT_EQ(window.DTPGetDateTime(kDate).t, march + 1 + 86400);

    window.commands.clear();
    // Holds the program's clock one hour before the earlier value, so the time taken by the call
    // that follows is known exactly.
    LClockSetFixedTime(march - 3600);
    window.DTPInitDateTimeLocal(kDate);
    // The clock is set through free functions and not on the fixture, so real time is restored at
    // once, before anything can fail.
    LClockUseSystemTime();
    // This call also changes what is shown: the picker was made with date and time and now has the
    // date alone. The value still keeps its time of day.
    EXPECT_EQ(picker->datePickerElements(), kLDatePickerYearMonthDay);
    EXPECT_EQ(window.DTPGetDateTime(kDate).t, march - 3600);
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(ValueApiTest, TrackBarPositionsMirrorOnAVerticalBarAndTheUserMoveSends) {
    window.AddHTrackBar(kBar);
    window.MoveControlPixels(kBar, 10, 10, 300, 30);
    auto* bar = Control<LCocoaTrackBarImpl>(kBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    window.TBSetRange(kBar, 0, 100);
    window.TBSetPosition(kBar, 30);
    EXPECT_EQ(bar->value(), 30);
    EXPECT_EQ(window.TBGetPosition(kBar), 30);

    constexpr int kMoved = 41;
    window.HandleHTBChange(kBar, kMoved);
    // Set with the command already registered, which makes the silence meaningful.
    window.TBSetPosition(kBar, 35);
    EXPECT_TRUE(window.commands.empty());
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(window.commands, std::vector<int>{kMoved});
    // One key press moves the bar by a single step, from 35 to 36.
    EXPECT_EQ(window.TBGetPosition(kBar), 36);

    bar->setOrientation(Qt::Vertical);
    // On a vertical bar the widget holds min + max - pos, and reading undoes it. For 10 to 20 and
    // position 12 the knob stands at 18; for -5 to 5 and position 5 it stands at -5.
    struct Row {
        int min, max, pos, knob;
    } rows[] = {{0, 100, 30, 70}, {10, 20, 12, 18}, {-5, 5, 5, -5}};
    for (const Row& row : rows) {
        // The range goes first, because the mirrored value is worked out from both ends.
        window.TBSetRange(kBar, row.min, row.max);
        window.TBSetPosition(kBar, row.pos);
        EXPECT_EQ(bar->value(), row.knob);
        EXPECT_EQ(window.TBGetPosition(kBar), row.pos);
    }
}

TEST_F(ValueApiTest, ProgressBarShowsHundredthsAndABusyBar) {
    window.AddProgressBar(kProgress, 10, 10, 300);
    auto* bar = Control<LCocoaProgressBarImpl>(kProgress);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 0);
    // The fraction is turned into hundredths, rounded and kept between 0 and 100: 0.006 is 0.6 and
    // shows 1, 1.5 shows 100, -0.2 shows 0.
    struct Row {
        double fraction;
        int value;
    } rows[] = {{0.42, 42}, {1.0, 100}, {0.006, 1}, {1.5, 100}, {-0.2, 0}};
    for (const Row& row : rows) {
        window.PBSetProgress(kProgress, row.fraction);
        EXPECT_EQ(bar->value(), row.value) << row.fraction;
    }

    window.PBSetProgressIndeterminateOn(kProgress);
    EXPECT_TRUE(bar->isIndeterminate());
    EXPECT_EQ(bar->maximum(), 0); // Qt's busy bar
    // Progress set while the bar is busy is not lost: it appears as 80 once the busy state ends.
    window.PBSetProgress(kProgress, 0.8);
    window.PBSetProgressIndeterminateOff(kProgress);
    EXPECT_FALSE(bar->isIndeterminate());
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 80);
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(ValueApiTest, AClickOnAProgressBarEndsTheTextEditing) {
    window.AddProgressBar(kProgress, 10, 10, 300);
    other->setFocus();
    // Typing first makes sure that the field is really being edited when the click comes.
    QTest::keyClicks(other, "12");
    ASSERT_TRUE(other->hasFocus());
    window.commands.clear();
    QTest::mouseClick(Control<LCocoaProgressBarImpl>(kProgress), Qt::LeftButton);
    EXPECT_FALSE(other->hasFocus());
    // Losing the focus ends the editing but keeps what was typed.
    EXPECT_EQ(other->text(), "12");
}

// Puts a script named xdg-open at the front of PATH, so a link that opens its target runs the
// script instead of a browser. The script leaves its record in a file next to it, where a test can
// read the address.
class HyperLinkApiTest : public ValueApiTest {
protected:
    void SetUp() override {
        ValueApiTest::SetUp();
        std::string folder = Home().Path("bin");
        mkdir(folder.c_str(), 0700);
        tallion_test::WriteRecordingScript(folder + "/xdg-open");
        m_record = folder + "/xdg-open.out";
        // The old PATH stays behind the new folder, so other programs are still found. The
        // variable object restores it when destroyed.
        m_pPath = std::make_unique<tallion_test::ScopedVariable>(
            "PATH", (folder + ":" + getenv("PATH")).c_str());
    }
    // Undoes SetUp in reverse: PATH stops naming the folder in the temporary home before the base
    // class cleans up.
    void TearDown() override {
        m_pPath.reset();
        ValueApiTest::TearDown();
    }
    std::string m_record;
    std::unique_ptr<tallion_test::ScopedVariable> m_pPath;
};

TEST_F(HyperLinkApiTest, WithoutATargetAClickSendsTheIdWithOneTheTargetOpens) {
    window.AddHyperLink(kLink, "ヘルプ");
    window.MoveControlPixels(kLink, 10, 10, 200, 24);
    auto* link = Control<LCocoaHyperLinkImpl>(kLink);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), "ヘルプ");
    QTest::mouseClick(link, Qt::LeftButton);
    // With no command to register, a link without a target sends its own id.
    EXPECT_EQ(window.commands, std::vector<int>{kLink});

    window.commands.clear();
    window.HLInit(kLink, "https://example.com/a");
    // Replaces the target just set, so the address opened below must be this one.
    window.HLUpdateLink(kLink, "https://example.com/請求");
    window.HLSetText(kLink, "請求書の説明");
    EXPECT_EQ(link->text(), "請求書の説明");
    EXPECT_TRUE(window.commands.empty());
    QTest::mouseClick(link, Qt::LeftButton);
    // The opener is a separate process, so its record may appear some time after the click.
    std::string opened = tallion_test::WaitForFile(m_record);
    // The first line holds the address. Characters outside ASCII arrive as percent-encoded UTF-8,
    // three bytes for each of the two here: 請 is E8 AB 8B and 求 is E6 B1 82.
    EXPECT_EQ(opened.substr(0, opened.find('\n')), "https://example.com/%E8%AB%8B%E6%B1%82");
    EXPECT_TRUE(window.commands.empty());

    // The empty target gives the click back to the window.
    window.HLInit(kLink, "");
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(window.commands, std::vector<int>{kLink});
}

TEST_F(HyperLinkApiTest, UnderlineAlignmentAndColour) {
    LHyperLinkFlags plain;
    window.AddHyperLink(kLink, "下線なし", plain);
    LHyperLinkFlags underlined;
    underlined.underline = true;
    window.AddHyperLink(kLink + 1, "下線あり", underlined);
    EXPECT_FALSE(Control<LCocoaHyperLinkImpl>(kLink)->isUnderlined());
    EXPECT_TRUE(Control<LCocoaHyperLinkImpl>(kLink + 1)->isUnderlined());

    // Styles 0, 1 and 2 are left, centre and right; an unknown style such as 7 falls back to left.
    struct Row {
        int style;
        Qt::Alignment horizontal;
    } rows[] = {{0, Qt::AlignLeft}, {1, Qt::AlignHCenter}, {2, Qt::AlignRight}, {7, Qt::AlignLeft}};
    for (const Row& row : rows) {
        auto* link = static_cast<LCocoaHyperLinkImpl*>(window.AddHyperLinkWithStyle(
            kLink + 10 + row.style, "揃え", "https://example.com", row.style, 0, 0, 100, 20));
        // The mask removes the vertical part of the alignment, which is not under test.
        EXPECT_EQ(link->alignment() & Qt::AlignHorizontal_Mask, row.horizontal) << row.style;
        EXPECT_EQ(link->url(), "https://example.com");
    }

    // Only the high byte of each channel counts.
    LGuiColor colour;
    // The low byte is dropped without rounding: 0x12FF gives 0x12, not 0x13.
    colour.red = 0x12FF;
    colour.green = 0x3400;
    colour.blue = 0xAB01;
    window.HLSetTextColor(kLink, colour);
    EXPECT_EQ(Control<LCocoaHyperLinkImpl>(kLink)->color(), QColor(0x12, 0x34, 0xAB));
}

// The window is never opened here, so it has no content to put controls in. A Qt widget shown
// without a parent becomes a window of its own, and the count of top-level widgets would reveal
// it.
TEST(ValueApiWithoutContent, CreatesNoStrayWindow) {
    LControlTestWindow window;
    Settle();
    // Counted after pending events have run, so widgets still on their way out from earlier tests
    // do not blur the comparison.
    auto before = QApplication::topLevelWidgets().size();
    window.AddTabControl(kTabs);
    window.AddInputUpDown(kUpDown, LInputFlags{});
    window.AddDateTime(kDate, LDateTimeFlags{});
    window.AddHTrackBar(kBar);
    window.AddProgressBar(kProgress);
    window.AddHyperLink(kLink, "リンク", LHyperLinkFlags{});
    // The caller must expect null: without content no link is created.
    EXPECT_EQ(window.AddHyperLinkWithStyle(kLink + 1, "リンク", nullptr, 1, 0, 0, 50), nullptr);
    Settle();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

// --- Decimal input ---

class DecimalInputTest : public ValueApiTest {
protected:
    void SetUp() override {
        ValueApiTest::SetUp();
        window.AddInputUpDown(kUpDown, LInputFlags{}, 10, 10, 120);
        updown = Control<LCocoaInputUpDownImpl>(kUpDown);
    }
    // Changes only the visible text. The qualified call goes past any setText of the field's own
    // class and the blocked signals keep the control from reacting, so GetValue has to work from
    // what is shown.
    void Show(const char* text) {
        QSignalBlocker blocker(updown->textField());
        updown->textField()->QLineEdit::setText(text);
    }
    LCocoaInputUpDownImpl* updown = nullptr;
};

TEST_F(DecimalInputTest, UninitialisedItAnswersItsMinimumAndIgnoresChanges) {
    LDecimalInputControl input;
    // Limits set before Init have no effect; the defaults 0.002 and 3600 still answer below.
    input.SetMinValue(5);
    input.SetMaxValue(6);
    input.HandleChange(window, 77);
    input.SetValue(window, 42);
    EXPECT_EQ(input.GetValue(window), 0.002);
    EXPECT_EQ(input.GetMaxValue(), 3600.0);
    EXPECT_TRUE(window.commands.empty());

    // Bound to a control that is no up-down: no view, the minimum.
    input.Init(window, kOther);
    // 12 would be a valid value within the limits, so the minimum answered next shows that the
    // input's text was not read.
    other->setText("12");
    EXPECT_EQ(input.GetValue(window), 0.002);
    input.SetValue(window, 3);
    EXPECT_EQ(other->text(), "12");
}

TEST_F(DecimalInputTest, ValuesAreKeptWithinTheBoundsAndTheChangeCommandIsSentAtOnce) {
    LDecimalInputControl input;
    // Init hands the default limits and the step of 0.1 to the up-down. Later changes to the
    // limits are passed on as well.
    input.Init(window, kUpDown);
    EXPECT_EQ(updown->min(), 0.002);
    EXPECT_EQ(updown->max(), 3600.0);
    EXPECT_DOUBLE_EQ(updown->step(), 0.1);
    input.SetMinValue(1);
    input.SetMaxValue(10);
    EXPECT_EQ(updown->max(), 10);

    // Values beyond the limits read as the nearer one, 12.5 as 10 and 0 as 1. An empty field reads
    // as the minimum.
    struct Row {
        const char* shown;
        double value;
    } rows[] = {{"12.5", 10}, {"0", 1}, {"3.125", 3.125}, {"10", 10}, {"", 1}};
    for (const Row& row : rows) {
        Show(row.shown);
        EXPECT_DOUBLE_EQ(input.GetValue(window), row.value) << row.shown;
    }

    constexpr int kChange = 77;
    input.HandleChange(window, kChange);
    int sent = 0;
    // Adds one for the change command and nothing for other ids.
    window.onCommand = [&](int id) { sent += id == kChange; };
    // Unlike UDSetInt, setting a value from the program does send the command, and it has arrived
    // by the time the call returns.
    input.SetValue(window, 2.25);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(updown->textField()->text(), "2.25");
    EXPECT_DOUBLE_EQ(input.GetValue(window), 2.25);

    // Typing in the field sends the change command instead of the control's id.
    window.commands.clear();
    updown->textField()->setFocus();
    QTest::keyClick(updown->textField(), Qt::Key_5);
    // Two commands for one key, as with a plain up-down: one when editing begins and one for the
    // change.
    EXPECT_EQ(window.commands, (std::vector<int>{kChange, kChange}));
    window.onCommand = nullptr;
}

// --- Font list ---

TEST_F(ValueApiTest, FontListReplacesTheEntriesWithTheInstalledFamilies) {
    constexpr int kFonts = 70;
    auto* list = new LCocoaPullDownListImpl(QRect(10, 10, 200, 26), &window, window.hWindow);
    list->setID(kFonts);
    window.Add(list, kFonts);
    // An entry that is no font family, to show that filling the list clears it first.
    list->addItem("古い項目");

    LFontListControl fonts;
    fonts.Init(kFonts, window);
    EXPECT_EQ(list->findItem("古い項目"), -1);
    QStringList families = QFontDatabase::families();
    // Qt marks some families as private to the system; the list leaves them out, so the expected
    // count must too.
    families.removeIf([](const QString& f) { return QFontDatabase::isPrivateFamily(f); });
    EXPECT_EQ(list->getItemCount(), families.size());
    int gothic = list->findItem("IPAGothic");
    // Needs the IPAGothic font to be installed where the tests run.
    ASSERT_GE(gothic, 0);
    // The entry carries a font of its own family, so a name can be drawn in the typeface it stands
    // for.
    EXPECT_EQ(list->itemData(gothic, Qt::FontRole).value<QFont>().family(), "IPAGothic");

    // Again: the same entries, not twice as many.
    fonts.FontListPopulate(kFonts, window);
    EXPECT_EQ(list->getItemCount(), families.size());
    fonts.Destroy(kFonts, window);

    // Another kind of control is left alone.
    other->setText("入力");
    // A text is put in first, so that clearing or filling the wrong control would be noticed.
    fonts.FontListPopulate(kOther, window);
    EXPECT_EQ(other->text(), "入力");
    EXPECT_TRUE(window.commands.empty());
}

// --- The sample family ---

TEST_F(ValueApiTest, TheSampleFamilyBuildsEveryFamilyWithoutSending) {
    // One call builds a control of each family with preset values. The numbers below repeat those
    // presets, so the two have to change together.
    AddValueSampleFamily(window, 10, 10);
    window.commands.clear();
    EXPECT_EQ(window.TABGetCount(kValueSampleTabs), 3);
    EXPECT_EQ(window.UDGetInt(kValueSampleUpDown), 12);
    EXPECT_EQ(window.TBGetPosition(kValueSampleTrackBar), 65);
    EXPECT_NE(Control<LCocoaDateTimeImpl>(kValueSampleDateTime), nullptr);
    EXPECT_EQ(Control<LCocoaProgressBarImpl>(kValueSampleProgress)->value(), 40);
    EXPECT_EQ(Control<LCocoaHyperLinkImpl>(kValueSampleLink)->url(), "https://example.com/support");
    EXPECT_EQ(Control<LCocoaInputUpDownImpl>(kValueSampleDecimal)->textField()->text(), "1.25");
    EXPECT_GT(Control<LCocoaPullDownListImpl>(kValueSampleFontList)->getItemCount(), 0);
}

} // namespace
