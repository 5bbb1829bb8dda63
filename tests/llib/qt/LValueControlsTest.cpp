// Track bars, the volume slider, up-down inputs and date pickers on real widgets.
#include "LControlTestWindow.h"

#include "llib/gen/LClock.h"
#include "llib/qt/LCocoaDateTime.h"
#include "llib/qt/LCocoaInputUpDown.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LCocoaTrackBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <ctime>
#include <vector>

namespace {

// The bar's own control id is kept apart from the three command ids below, so a number in
// window.commands tells which phase of the drag sent it.
constexpr int kBar = 20;
constexpr int kStart = 21;
constexpr int kChanged = 22;
constexpr int kEnd = 23;

class TrackBarTest : public ::testing::Test {
protected:
    // The window has to be opened before the bar is built, because the bar takes window.hWindow as
    // a constructor argument.
    void SetUp() override {
        window.Open();
        bar = new LCocoaTrackBarImpl(QRect(10, 10, 300, 30), &window, window.hWindow);
        bar->setID(kBar);
        bar->setRange(0, 100);
        window.Add(bar, kBar);
        // These three registrations make a drag show up in window.commands; a bar without them
        // only makes the window refresh, as the plain bar in the disabled test shows.
        LSetCommandId(bar, keyCmdTrackBarStart, kStart);
        LSetCommandId(bar, keyCmdTrackBarChanged, kChanged);
        LSetCommandId(bar, keyCmdTrackBarEnd, kEnd);
    }
    // Asks the style where the knob is, in the bar's own coordinates. The option is filled by hand
    // because QSlider keeps initStyleOption protected. The answer holds only for the current
    // value, so call it again after the value has changed.
    QPoint Handle() const {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->value();
        option.sliderValue = bar->value();
        option.tickPosition = bar->tickPosition();
        option.subControls = QStyle::SC_SliderHandle | QStyle::SC_SliderGroove;
        return bar->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar)
            .center();
    }
    // A bar may have no tooltip object at all, and that counts as not shown.
    bool BubbleShown() const { return bar->valueTooltip() && bar->valueTooltip()->isShown(); }
    LControlTestWindow window;
    LCocoaTrackBarImpl* bar = nullptr;
};

TEST_F(TrackBarTest, PressDragReleaseSendInOrderWithTheBubbleOnlyWhileDragging) {
    EXPECT_EQ(bar->numberOfTickMarks(), 10);
    EXPECT_EQ(bar->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(bar->tickInterval(), 10);
    bar->setShowToolTip(true);

    // The program's value: nothing sent, no bubble.
    bar->setPosition(40);
    EXPECT_EQ(bar->position(), 40);
    EXPECT_TRUE(window.commands.empty());
    EXPECT_FALSE(BubbleShown());

    // The press lands on the knob's centre, so it starts a drag from 40 instead of jumping to
    // another value.
    QPoint from = Handle();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    QTest::mouseMove(bar, from + QPoint(60, 0));
    QTest::mouseMove(bar, from + QPoint(90, 0));
    // This must be an ASSERT: the lines after it dereference valueTooltip(), which may be null
    // when no bubble is shown.
    ASSERT_TRUE(BubbleShown());
    EXPECT_EQ(bar->valueTooltip()->text(), QString::number(bar->value()));
    // Under the knob, pointing up at it.
    QPoint knob = bar->mapToGlobal(Handle());
    // Two pixels are allowed for rounding across. Global y grows downwards, so a larger y means
    // the anchor is below the knob's centre.
    EXPECT_NEAR(bar->valueTooltip()->anchor().x(), knob.x(), 2);
    EXPECT_GT(bar->valueTooltip()->anchor().y(), knob.y());
    // The release is at the point of the last move, so the button coming up does not move the knob
    // any further.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(90, 0));
    EXPECT_FALSE(BubbleShown());
    EXPECT_GT(bar->value(), 40);

    // The least possible drag is a start, one change and an end. How many changes the two moves
    // send is left open, so only the first, the last and the kind of those between are checked.
    ASSERT_GE(window.commands.size(), 3u);
    EXPECT_EQ(window.commands.front(), kStart);
    EXPECT_EQ(window.commands.back(), kEnd);
    for (size_t i = 1; i + 1 < window.commands.size(); ++i)
        EXPECT_EQ(window.commands[i], kChanged);

    // A press beside the knob moves it there.
    window.commands.clear();
    // Three pixels from the right edge is past the last place the knob's centre can reach, so the
    // value becomes the maximum, 100. It gets there in one jump, which is why the command list can
    // be compared exactly, with a single kChanged.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(window.commands, (std::vector<int>{kStart, kChanged, kEnd}));
}

TEST_F(TrackBarTest, DisabledBarAndUnregisteredCommands) {
    // The command list is never cleared in this test, so the later check on the plain bar also
    // relies on this click having sent nothing.
    bar->setEnabled(false);
    QTest::mouseClick(bar, Qt::LeftButton, {}, Handle());
    EXPECT_TRUE(window.commands.empty());

    // Without registered commands the window only refreshes.
    auto* plain = window.Add(
        new LCocoaTrackBarImpl(QRect(10, 60, 300, 30), &window, window.hWindow), kBar + 1);
    plain->setRange(0, 100);
    int refreshes = window.refreshes;
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(plain->width() - 3, 15));
    EXPECT_TRUE(window.commands.empty());
    // The click goes through start, change and end, so at least three refreshes are expected; more
    // are allowed.
    EXPECT_GE(window.refreshes, refreshes + 3);
}

TEST_F(TrackBarTest, VerticalPositionsCountFromTheTop) {
    bar->setOrientation(Qt::Vertical);
    // Position and value run in opposite directions on a vertical bar: with the range 0 to 100,
    // position 30 is stored as value 100 - 30 = 70, and position() turns it back into 30.
    bar->setPosition(30);
    EXPECT_EQ(bar->value(), 70);
    EXPECT_EQ(bar->position(), 30);
}

TEST(VolumeSlider, PlacesItsPartsAndSendsItsId) {
    LControlTestWindow window;
    window.Open();
    auto* volume = new LCocoaVolumeSliderImpl(QRect(10, 10, 200, 17), window.hWindow);
    volume->setID(90);
    volume->initializeControl(&window, 1, 2);
    window.Add(volume, 90);
    // The slider starts at 22 and is 161 wide, so it ends at 183, exactly where the high icon
    // begins. That leaves 17 of the 200 pixels for the icon.
    EXPECT_EQ(volume->slider()->geometry(), QRect(22, 0, 161, 17));
    EXPECT_EQ(volume->highIcon()->x(), 183);
    EXPECT_EQ(volume->minimumWidthPoints(), 34);
    // A level set by the program must stay silent, while the key press below reports a change by
    // the user. The id sent then is that of the whole control, 90, although the key went to the
    // inner slider.
    volume->setLevel(30);
    EXPECT_EQ(volume->level(), 30);
    EXPECT_TRUE(window.commands.empty());
    QTest::keyClick(volume->slider(), Qt::Key_Right);
    EXPECT_EQ(window.commands, std::vector<int>{90});
}

// --- Up-down ---

class UpDownTest : public ::testing::Test, public LDecimalInputControlNotify {
protected:
    // Sets up two ids that the tests tell apart: 500 is the up-down as a whole and 501 its inner
    // text field. The field's text-changed command is registered as 500, so a 501 in
    // window.commands is the field's own id and a 500 is the change command.
    void SetUp() override {
        window.Open();
        updown = new LCocoaInputUpDownImpl(QRect(10, 10, 120, 28), &window, window.hWindow);
        updown->setID(500);
        window.Add(updown, 500);
        LMacWindow::MarkComposite(updown);
        window.RegisterControl(updown->textField(), 501);
        LSetCommandId(updown->textField(), keyCmdTextChanged, 500);
        updown->setMin(0);
        updown->setMax(100);
        updown->setStep(1);
        // A second field gives the focus somewhere to go, since the range is checked when the
        // up-down's field loses it. It sits at y 80, clear of the up-down, which ends at 38.
        other = window.Add(new QLineEdit(window.hWindow), 70);
        other->move(10, 80);
    }
    // The fixture is its own notify target. Both counters stay at zero until a test passes it to
    // setNotify().
    void EvDecimalInputReturn() override { ++returns; }
    void EvDecimalInputValueChanged() override { ++valueChanges; }
    // Gives the message only while it is on screen. A missing panel and a hidden one both give a
    // null string, which compares equal to QString().
    QString Bubble() const {
        auto* panel = window.bubbleTip.pPanel.data();
        return panel && panel->isShown() ? panel->text() : QString();
    }
    // Selecting everything first makes the keys replace the old number instead of adding to it.
    // The text arrives key by key, so the field passes through partial numbers such as 1 and 12 on
    // the way to 120.
    void Type(const char* text) {
        updown->textField()->setFocus();
        updown->textField()->selectAll();
        QTest::keyClicks(updown->textField(), text);
    }
    // Ends editing by moving the focus away. Read Bubble() after this, not straight after Type(),
    // because typing alone does not check the range.
    void Leave() {
        other->setFocus();
        Settle();
    }
    LControlTestWindow window;
    LCocoaInputUpDownImpl* updown = nullptr;
    QLineEdit* other = nullptr;
    int returns = 0;
    int valueChanges = 0;
};

TEST_F(UpDownTest, ValuesSetByTheProgramSendTheFieldIdOnce) {
    EXPECT_EQ(updown->tag(), 500);
    EXPECT_EQ(updown->textField()->tag(), 501);
    EXPECT_EQ(window.GetControl(501), updown->textField());
    updown->setValue(5);
    // One call updates both the field and the stepper, yet a single command may come out of it.
    EXPECT_EQ(window.commands, std::vector<int>{501});
    EXPECT_EQ(updown->stepper()->doubleValue(), 5);
    EXPECT_EQ(updown->textField()->text(), "5");

    // The stepper click: focus, the field's id, then the change command.
    window.commands.clear();
    // Read-only must not stop the stepper: the click below still takes the value from 5 to 6.
    updown->setReadOnly(true);
    QTest::mouseClick(updown->stepper()->upButton(), Qt::LeftButton);
    EXPECT_EQ(window.commands, (std::vector<int>{501, 500}));
    EXPECT_EQ(updown->value(), 6);
    EXPECT_TRUE(updown->textField()->hasFocus());
    EXPECT_TRUE(updown->textField()->textChanged());
}

TEST_F(UpDownTest, TheRangeIsCheckedWhenEditingEnds) {
    struct Row {
        double min, max;
        // Zero selects the integer format; any other number is passed to setFormatDouble().
        unsigned digits;
        const char* typed;
        const char* message; // null: accepted
    } rows[] = {
        {0, 100, 0, "120", "0～100の間の数字を入力してください"},
        {0, 100, 0, "-3", "0～100の間の数字を入力してください"},
        {0, 100, 0, "100", nullptr},
        {0, 100, 0, "0", nullptr},
        {0.5, 9.9, 1, "12", "0～9の間の数字を入力してください"},
        {0.5, 9.9, 1, "9.9", nullptr},
    };
    // The rows share one up-down, so each sets format, limits and value anew. The limits
    // themselves are accepted, as 100, 0 and 9.9 show. The message gives the limits as whole
    // numbers with the fraction cut off, so 0.5 and 9.9 read as 0 and 9.
    for (const Row& row : rows) {
        if (row.digits)
            updown->setFormatDouble(row.digits);
        else
            updown->setFormatInteger();
        updown->setMin(row.min);
        updown->setMax(row.max);
        // Starts from a number that is in range. This sends a command of its own and the row
        // before may have left its bubble up, so both are cleared before the typing.
        updown->setValue(row.min);
        window.BubbleTipHide();
        window.commands.clear();
        Type(row.typed);
        Leave();
        if (row.message) {
            EXPECT_EQ(Bubble(), QString::fromUtf8(row.message)) << row.typed;
            // The bubble belongs to the inner field, not to the up-down around it.
            EXPECT_EQ(window.bubbleTip.pControl, updown->textField());
            // A refused number stays in the field as typed; it is neither clamped nor put back.
            EXPECT_EQ(updown->textField()->text(), QString::fromUtf8(row.typed));
        } else {
            EXPECT_EQ(Bubble(), QString()) << row.typed;
            EXPECT_EQ(updown->stepper()->doubleValue(), QString(row.typed).toDouble());
            EXPECT_EQ(window.commands.back(), 501) << row.typed;
        }
    }
}

TEST_F(UpDownTest, ArrowKeysStepWithoutClampingAndReturnGoesToTheOwner) {
    updown->setValue(100);
    window.commands.clear();
    updown->textField()->setFocus();
    // One step up from the maximum gives 100 + 1 = 101 and no clamping. The message comes only
    // when the field is left.
    QTest::keyClick(updown->textField(), Qt::Key_Up);
    EXPECT_EQ(updown->textField()->text(), "101");
    EXPECT_EQ(window.commands, std::vector<int>{501});
    Leave();
    EXPECT_EQ(Bubble(), QString::fromUtf8("0～100の間の数字を入力してください"));

    updown->setValue(3);
    updown->textField()->setFocus();
    QTest::keyClick(updown->textField(), Qt::Key_Down);
    EXPECT_EQ(updown->value(), 2);

    // Typing moves the stepper along.
    Type("42");
    EXPECT_EQ(updown->stepper()->doubleValue(), 42);

    // The owner is set only now, so the edits above do not reach the counters.
    updown->setNotify(this);
    valueChanges = 0;
    QTest::keyClick(updown->textField(), Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    // The count of one also proves that Return did not report a value change, since the counter is
    // not reset in between.
    updown->setValue(7);
    EXPECT_EQ(valueChanges, 1);
    // Unhooks the fixture before teardown. The counters are declared after window and so are
    // destroyed before it; a late notification would otherwise write to them.
    updown->setNotify(nullptr);
}

// --- Date picker ---

TEST(DatePicker, OnlyTheUsersChangesSendTheCommand) {
    // The clock must be fixed before the picker is built, because its first value is the current
    // time. The call at the end of the test puts the system clock back for the tests that follow.
    LClockSetFixedTime(1767225600); // 2026-01-01 09:00 in Tokyo
    LControlTestWindow window;
    window.Open();
    auto* picker = new LCocoaDateTimeImpl(QRect(10, 10, 160, 28), &window, window.hWindow);
    picker->setID(30);
    window.Add(picker, 30);
    LSetCommandId(picker, keyCmdDTPChanged, 31);
    EXPECT_EQ(picker->getDateTime(), 1767225600);
    EXPECT_EQ(picker->calendar().name(), QStringLiteral("Gregorian"));
    EXPECT_TRUE(picker->displayFormat().contains("yyyy"));

    const time_t march = 1773014400; // 2026-03-09 09:00 in Tokyo
    picker->setDateTime(march);
    EXPECT_EQ(picker->getDateTime(), march);
    EXPECT_EQ(picker->date(), QDate(2026, 3, 9));
    EXPECT_TRUE(window.commands.empty());

    picker->setFocus();
    // The arrow key changes just the current section, so the day has to be chosen for Up to turn
    // the 9th into the 10th.
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->date(), QDate(2026, 3, 10));
    EXPECT_EQ(window.commands, std::vector<int>{31});

    // Disabled: keys are swallowed.
    picker->setEnabled(false);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->date(), QDate(2026, 3, 10));
    EXPECT_EQ(window.commands.size(), 1u);

    picker->setDatePickerElements(kLDatePickerYearMonthDay | kLDatePickerHourMinuteSecond);
    EXPECT_TRUE(picker->displayFormat().endsWith("HH:mm:ss"));
    // The extra 86400 seconds are the one day added by the key. The time of day, 09:00 in Tokyo,
    // was kept while only the date was on display.
    EXPECT_EQ(picker->getDateTime(), march + 86400);
    LClockUseSystemTime();
}

// A refused date leaves nothing behind: whatever the user does next (a click into the
// field, a key, Tab) works on the date shown before, never on a part of the refused text.
TEST(DatePicker, ARefusedDateLeavesNothingBehind) {
    LClockSetFixedTime(1797465600); // 2026-12-17 09:00 in Tokyo
    LControlTestWindow window;
    window.Open();
    auto* picker = new LCocoaDateTimeImpl(QRect(10, 10, 160, 28), &window, window.hWindow);
    picker->setID(30);
    window.Add(picker, 30);
    // The field as a Japanese system shows it; the tests run in the C locale.
    picker->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // The picker's inner line edit. Keys are sent to the picker, but clicks go to this field, and
    // the visible text is read from it.
    auto* edit = picker->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    window.hWindow->show();
    // Qt gives the keyboard focus only inside the active window, and the entry here ends by the
    // focus moving on.
    QApplication::setActiveWindow(window.hWindow->window());
    const QDate shown(2026, 12, 17);
    // Checks the stored date and the visible text separately, since a half-read entry could leave
    // one changed and the other not.
    const auto Shows = [&](QDate date) {
        EXPECT_EQ(picker->date(), date) << qPrintable(picker->date().toString(Qt::ISODate));
        EXPECT_EQ(edit->text().toStdString(), date.toString("yyyy/MM/dd").toStdString());
    };
    enum class Next { kClick, kClickTwice, kKeyUp, kTab };
    const struct {
        const char* typed;
        // The section that is current when typing starts, so that a whole date is also typed from
        // the month and the day, not just from the year.
        QDateTimeEdit::Section section;
    } refused[] = {
        {"2026/02/30", QDateTimeEdit::DaySection},   {"2026/02/31", QDateTimeEdit::YearSection},
        {"2026/02/29", QDateTimeEdit::MonthSection}, {"2026/13/01", QDateTimeEdit::DaySection},
        {"2026/11/31", QDateTimeEdit::YearSection},  {"32", QDateTimeEdit::DaySection},
    };
    // Each refused text is tried with each next action, 6 x 4 = 24 rounds. February 2026 has 28
    // days, November has 30, and there is no month 13 or day 32.
    for (const auto& row : refused) {
        for (Next next : {Next::kClick, Next::kClickTwice, Next::kKeyUp, Next::kTab}) {
            SCOPED_TRACE(std::string(row.typed) + " then " + std::to_string(int(next)));
            // Needed in every round, because the key-up case leaves the picker a year ahead.
            picker->setDateTime(1797465600);
            picker->setFocus();
            QApplication::processEvents();
            picker->setCurrentSection(row.section);
            QTest::keyClicks(picker, QString::fromUtf8(row.typed));
            QTest::keyClick(picker, Qt::Key_Tab);
            Shows(shown);
            // A point near the right end of the field. The second click of kClickTwice is at the
            // left end, so it lands in another part of the text.
            const QPoint day(edit->width() - 12, edit->height() / 2);
            switch (next) {
            case Next::kClick:
                QTest::mouseClick(edit, Qt::LeftButton, {}, day);
                break;
            case Next::kClickTwice:
                QTest::mouseClick(edit, Qt::LeftButton, {}, day);
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, day.y()));
                break;
            case Next::kKeyUp:
                // Up on the year must give 2027/12/17. A month or day left over from the refused
                // text would show up here as a different date.
                picker->setCurrentSection(QDateTimeEdit::YearSection);
                QTest::keyClick(picker, Qt::Key_Up);
                break;
            case Next::kTab:
                QTest::keyClick(picker, Qt::Key_Tab);
                break;
            }
            QApplication::processEvents();
            Shows(next == Next::kKeyUp ? shown.addYears(1) : shown);
        }
    }
    LClockUseSystemTime();
}

// Text pasted over the date, by the keys, by the field's menu or by the middle button where
// the system has a selection, is read whole as typed text is: a date that does not exist is
// refused with the date shown before kept, never moved to the month's last day.
TEST(DatePicker, PastedTextIsReadAsTypedText) {
    LClockSetFixedTime(1797465600); // 2026-12-17 09:00 in Tokyo
    LControlTestWindow window;
    window.Open();
    auto* picker = new LCocoaDateTimeImpl(QRect(10, 10, 160, 28), &window, window.hWindow);
    picker->setID(30);
    window.Add(picker, 30);
    picker->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    auto* edit = picker->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    window.hWindow->show();
    QApplication::setActiveWindow(window.hWindow->window());
    QClipboard* clipboard = QGuiApplication::clipboard();
    enum class Route { kKeys, kShiftInsert, kMenu, kMiddleButton };
    // Selects the whole text, so that the paste replaces the date, inserts the text by the given
    // route and then tabs away. The entry is judged at the Tab, so the caller can check the result
    // as soon as this returns.
    const auto Paste = [&](Route route, const char* text) {
        picker->setFocus();
        QApplication::processEvents();
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        switch (route) {
        case Route::kKeys:
            clipboard->setText(QString::fromUtf8(text));
            QTest::keyClick(picker, Qt::Key_V, Qt::ControlModifier);
            break;
        case Route::kShiftInsert:
            clipboard->setText(QString::fromUtf8(text));
            QTest::keyClick(picker, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Route::kMenu: {
            clipboard->setText(QString::fromUtf8(text));
            bool pasted = false;
            // The timer is queued before the event is sent, because the menu runs its own event
            // loop and sendEvent() does not return until it closes. The lambda holds references to
            // locals, so it has to run within this block. With no menu open, pasted stays false
            // and the check below fails.
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                // The item is found by its object name, which does not depend on the language of
                // the menu.
                for (QAction* action : menu->actions())
                    if (action->objectName() == QLatin1String("edit-paste")) {
                        pasted = true;
                        action->trigger();
                    }
                // Closing the menu ends its loop and lets sendEvent() return.
                menu->close();
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4),
                                    picker->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(picker, &event);
            EXPECT_TRUE(pasted) << "the menu has its paste item";
            break;
        }
        case Route::kMiddleButton:
            // The middle button pastes the selection, which is a separate buffer from the
            // clipboard used by the other routes.
            clipboard->setText(QString::fromUtf8(text), QClipboard::Selection);
            QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(4, edit->height() / 2));
            break;
        }
        QTest::keyClick(picker, Qt::Key_Tab);
        QApplication::processEvents();
    };
    const struct {
        const char* pasted;
        QDate shown; // after Tab
        // Also says whether the message bubble must be up after the Tab.
        bool refused;
    } rows[] = {
        {"2026/02/30", QDate(2026, 12, 17), true},
        {"2026/13/01", QDate(2026, 12, 17), true},
        {"2027/02/29", QDate(2026, 12, 17), true},
        {"abc", QDate(2026, 12, 17), true},
        {" 2026/03/05\n", QDate(2026, 3, 5), false},
        {"２０２８／０２／２９", QDate(2028, 2, 29), false},
    };
    for (Route route : {Route::kKeys, Route::kShiftInsert, Route::kMenu, Route::kMiddleButton}) {
        if (route == Route::kMiddleButton && !clipboard->supportsSelection())
            continue;
        // The accepted rows show what is tolerated: spaces and a line break around the date, and
        // full-width digits and slashes. 2028 is a leap year, so its 29 February is taken, while
        // that of 2027 is refused.
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.pasted) + " by route " + std::to_string(int(route)));
            picker->setDateTime(1797465600);
            Paste(route, row.pasted);
            EXPECT_EQ(picker->date(), row.shown)
                << qPrintable(picker->date().toString(Qt::ISODate));
            // The field must show the date in its own format, so even full-width input ends up as
            // plain digits.
            EXPECT_EQ(edit->text().toStdString(), row.shown.toString("yyyy/MM/dd").toStdString());
            const auto& tip = window.bubbleTip;
            // The bubble must be shown and belong to the picker exactly when the text was refused;
            // an accepted date must not raise one.
            EXPECT_EQ(tip.pControl == picker && tip.pPanel && tip.pPanel->isShown(), row.refused);
            // Otherwise a bubble from a refused row would still be up when the next row is
            // checked.
            window.BubbleTipHide();
        }
    }
    LClockUseSystemTime();
}

} // namespace
