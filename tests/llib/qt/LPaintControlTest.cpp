// Painted controls and the mouse, key and drop input of the framework's views, on real
// widgets on the offscreen platform.
#include "llib/qt/LPaintControl.h"
#include "LControlTestWindow.h"
#include "llib/gen/LTimerHandler.h"
#include "llib/qt/LDropTarget.h"
#include "llib/qt/LMouseClickRegions.h"
#include "llib/qt/LScrollView.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Sends Qt events to real widgets and compares the strings that recording handlers logged with the
// expected sequence. RecordingControl covers the mouse, wheel, key, size, show and paint calls;
// Watcher and RecordingDropTarget do the same for monitored mouse events and drops.
// PaintControlTest binds one control to a view at (20, 30) in the window, and DropTest builds on
// it with temporary files. Many expected coordinates follow from that position. Bindings and drop
// targets are taken off before the objects behind them go.
constexpr int kPaintId = 300;

// Gives all the recorders one spelling, so that Event("LDown", 10, 10) compares equal to the
// literal "LDown 10,10".
std::string Event(const char* name, int x, int y) {
    return std::string(name) + " " + std::to_string(x) + "," + std::to_string(y);
}

// Records what reaches it and paints itself red.
class RecordingControl : public LPaintControl {
public:
    void EvLButtonDown(int x, int y) override {
        // The handler gets only a position, so the command state has to come from the
        // application's current modifiers.
        bool command = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        log.push_back(Event(command ? "LDown+cmd" : "LDown", x, y));
        if (captureOnDown)
            SetCapture();
    }
    void EvLButtonUp(int x, int y) override { log.push_back(Event("LUp", x, y)); }
    void EvRButtonDown(int x, int y) override { log.push_back(Event("RDown", x, y)); }
    void EvRButtonUp(int x, int y) override { log.push_back(Event("RUp", x, y)); }
    void EvDoubleClick(int x, int y) override { log.push_back(Event("Double", x, y)); }
    void EvMouseMove(int x, int y) override { log.push_back(Event("Move", x, y)); }
    void EvMouseWheel(int, int, int delta) override {
        log.push_back("Wheel " + std::to_string(delta));
    }
    void EvMouseHWheel(int, int, int delta) override {
        log.push_back("HWheel " + std::to_string(delta));
    }
    bool EvKeyDown(LKey key) override {
        // Sixteen bytes hold the eight characters of the prefix, seven hex digits and the final
        // zero; snprintf would cut a longer key code.
        char text[16];
        snprintf(text, sizeof text, "KeyDown %X", key.uKey);
        log.push_back(text);
        return false;
    }
    bool EvChar(char ch) override {
        log.push_back(std::string("Char ") + ch);
        return true;
    }
    void EvSize() override { ++sizes; }
    void EvShow(bool show) override { shows.push_back(show); }
    void Paint(LPaintContext& context) override {
        // Solid red over the whole control gives the opacity test a known colour to calculate
        // with.
        ++paints;
        LPaintSurface::FillRect(context, LGuiSolidBrush(LGuiColorAlpha(255, 0, 0, 255)), 0, 0,
                                float(width), float(height));
    }

    std::vector<std::string> log;
    bool captureOnDown = false;
    int sizes = 0;
    int paints = 0;
    std::vector<bool> shows;
};

class PaintControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open();
        // A point in the view lies 20 right and 30 down from the same numbers in the window; the
        // capture and drop tests rely on this offset.
        view = window.Add(
            new LCocoaPaintControlImpl(QRect(20, 30, 200, 100), kPaintId, &window, window.hWindow),
            kPaintId);
        control.Init(window, kPaintId);
        Settle();
    }
    // Runs before the members are destroyed, so the unbinding still finds its view. Tests that
    // unbind by themselves cause a second call here, which must do no harm.
    void TearDown() override { control.DestroyPaintControl(); }

    LControlTestWindow window;
    LCocoaPaintControlImpl* view = nullptr;
    RecordingControl control;
};

TEST_F(PaintControlTest, ClicksArriveInPixelsAsTheirButtons) {
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> expected;
    } cases[] = {
        {Qt::LeftButton, Qt::NoModifier, {"LDown 10,10", "LUp 10,10"}},
        {Qt::RightButton, Qt::NoModifier, {"RDown 10,10", "RUp 10,10"}},
        // Meta is the control key: a right click.
        {Qt::LeftButton, Qt::MetaModifier, {"RDown 10,10", "RUp 10,10"}},
        // Ctrl is the command key: a left click with command held.
        {Qt::LeftButton, Qt::ControlModifier, {"LDown+cmd 10,10", "LUp 10,10"}},
    };
    for (const Case& c : cases) {
        // The cases share one control, so a leftover entry would spoil the next comparison.
        control.log.clear();
        QTest::mouseClick(view, c.button, c.modifiers, QPoint(10, 10));
        EXPECT_EQ(control.log, c.expected) << int(c.button) << " " << int(c.modifiers);
    }
}

TEST_F(PaintControlTest, DoubleAndTripleClicks) {
    // Through the window, so that the platform's click counting runs.
    QWindow* top = view->window()->windowHandle();
    // Events sent to the platform window take window coordinates, hence the mapping of the view's
    // (5, 6).
    QPoint at = view->mapTo(view->window(), QPoint(5, 6));
    QTest::mouseDClick(top, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, at, 10);
    // The pointer first moves there.
    std::erase_if(control.log, [](const std::string& e) { return e.rfind("Move", 0) == 0; });
    // The second press arrives as Double in place of LDown, while its release is an ordinary LUp.
    // The third press is a plain LDown again, not another Double.
    std::vector<std::string> expected = {"LDown 5,6", "LUp 5,6",   "Double 5,6",
                                         "LUp 5,6",   "LDown 5,6", "LUp 5,6"};
    EXPECT_EQ(control.log, expected);
}

TEST_F(PaintControlTest, WheelDeltas) {
    // A coarse wheel gives 8 even for half a notch: 0.5 and 1.0 both end at 8. A precise one
    // rounds away from zero, so a small movement is not lost: 0.2 becomes 1 and -0.3 becomes -1,
    // while 3.0 stays 3.
    struct Case {
        double delta;
        bool precise;
        int expected;
    } cases[] = {{1.0, false, 8}, {-1.0, false, -8}, {-0.3, true, -1},
                 {0.2, true, 1},  {0.5, false, 8},   {3.0, true, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(LMouseWheelDelta(c.delta, c.precise), c.expected) << c.delta;

    // Real events: one notch of a classic wheel down, then one to the side.
    QPointF local(10, 10), global = view->mapToGlobal(local);
    // Qt counts 120 angle units to one notch of a classic wheel; the empty pixel delta marks the
    // event as a coarse one.
    QWheelEvent down(local, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &down);
    QWheelEvent side(local, global, QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &side);
    // Carries both kinds of delta. The expected result is 2, so the pixel delta wins over the 240
    // angle units.
    QWheelEvent precise(local, global, QPoint(0, 2), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                        Qt::ScrollUpdate, false);
    QApplication::sendEvent(view, &precise);
    std::vector<std::string> expected = {"Wheel -8", "HWheel 8", "Wheel 2"};
    EXPECT_EQ(control.log, expected);
}

TEST_F(PaintControlTest, CaptureTakesClicksAndMovesOutsideTheControl) {
    // The view spans 20 to 220 across and 30 to 130 down, so a button at (300, 200) is clear of
    // it.
    auto* other = window.Add(new QPushButton("外", window.hWindow), 400);
    other->setGeometry(300, 200, 80, 30);
    // The button writes to the control's log, which shows in one list who received a click.
    QObject::connect(other, &QPushButton::clicked, [&] { control.log.push_back("other"); });
    Settle();

    // Without the capture a move outside the control does not reach it.
    QTest::mouseMove(other, QPoint(10, 10));
    EXPECT_TRUE(control.log.empty());

    control.captureOnDown = true;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The capture taken in the press outlasts the release of that same click; it ends only with
    // ReleaseCapture below.
    ASSERT_TRUE(control.IsCaptured());
    // Press, move and release over the other button all go to the control, in its pixels.
    QTest::mousePress(other, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(other, QPoint(12, 10));
    QTest::mouseRelease(other, Qt::LeftButton, Qt::NoModifier, QPoint(12, 10));
    // Point (10, 10) of the button is (310, 210) in the window, and less the view's (20, 30) that
    // makes (290, 180). The button's own "other" must be missing from the list.
    std::vector<std::string> expected = {"LDown 10,10", "LUp 10,10", "LDown 290,180",
                                         "Move 292,180", "LUp 292,180"};
    EXPECT_EQ(control.log, expected);

    control.ReleaseCapture();
    control.captureOnDown = false;
    control.log.clear();
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(control.log, std::vector<std::string>{"other"});
}

TEST_F(PaintControlTest, TypingCallsKeyDownThenCharUnlessCommandIsHeld) {
    // The codes are hexadecimal: 41 is the A key whether it types a small or a capital letter,
    // shift adds 20000 and command adds 10000. With command held the typed text is a control
    // character, and no Char may follow.
    struct Case {
        Qt::KeyboardModifiers modifiers;
        char typed;
        std::vector<std::string> expected;
    } cases[] = {
        {Qt::NoModifier, 'a', {"KeyDown 41", "Char a"}},
        {Qt::ShiftModifier, 'A', {"KeyDown 20041", "Char A"}},
        {Qt::ControlModifier, '\x01', {"KeyDown 10041"}},
    };
    for (const Case& c : cases) {
        control.log.clear();
        QTest::sendKeyEvent(QTest::Click, view, Qt::Key_A, c.typed, c.modifiers);
        EXPECT_EQ(control.log, c.expected) << int(c.modifiers);
    }
}

TEST_F(PaintControlTest, DisabledControlPaintsAtHalfOpacityWhenDimmed) {
    // Each call grabs the window afresh, so a changed state shows without asking for a repaint
    // first.
    auto pixelAt = [&](QPoint p) { return window.hWindow->grab().toImage().pixelColor(p); };
    // The first point lies inside the view, the second on bare window, which supplies the colour
    // that shines through.
    QPoint inside(60, 60), outside(5, 5);
    QColor background = pixelAt(outside);
    EXPECT_EQ(pixelAt(inside), QColor(255, 0, 0));

    view->setEnabled(false);
    QColor dimmed = pixelAt(inside);
    // Half red over the background: with a background of 240 in each channel, red is (255 + 240) /
    // 2 = 247 and green and blue are 120. The tolerance of 2 absorbs rounding in the blending.
    EXPECT_NEAR(dimmed.red(), (255 + background.red()) / 2, 2);
    EXPECT_NEAR(dimmed.green(), background.green() / 2, 2);
    EXPECT_NEAR(dimmed.blue(), background.blue() / 2, 2);

    // The view is still disabled here, so full red proves that the flag alone controls the
    // dimming.
    control.dimWhenDisabled = false;
    EXPECT_EQ(pixelAt(inside), QColor(255, 0, 0));
}

TEST_F(PaintControlTest, SizeEventsOnlyForANewPixelSize) {
    EXPECT_EQ(control.width, 200);
    EXPECT_EQ(control.height, 100);
    // Clears whatever the binding counted, so that only the two moves below matter.
    control.sizes = 0;
    // Only the position changes, from (20, 30) to (10, 10), and that must not count as a new size.
    window.MoveControlPixels(kPaintId, 10, 10, 200, 100);
    EXPECT_EQ(control.sizes, 0);
    window.MoveControlPixels(kPaintId, 10, 10, 201, 100);
    EXPECT_EQ(control.sizes, 1);
    EXPECT_EQ(control.width, 201);
}

TEST_F(PaintControlTest, ShowHideAndTimersEndWithTheBinding) {
    window.ShowControl(kPaintId, false);
    window.ShowControl(kPaintId, true);
    EXPECT_EQ(control.shows, (std::vector<bool>{false, true}));

    // Declared in the test body, so it is gone before the fixture's window; the unbinding below
    // has to take it off the view in time.
    struct Ticker : LTimerHandlerBase {
        void EvTimer(int) override { ++ticks; }
        int ticks = 0;
    } ticker;
    view->SetTimerHandler(&ticker);
    ticker.TimerSet(1, 20);
    control.DestroyPaintControl();
    EXPECT_EQ(view->GetTimerHandler(), nullptr);
    // The wait gives a timer that is still running the chance to tick before the count is read.
    Settle(100);
    EXPECT_EQ(ticker.ticks, 0);
}

TEST_F(PaintControlTest, BindingToAnotherKindLeavesTheControlUnbound) {
    window.Add(new QPushButton("押す", window.hWindow), 401);
    RecordingControl unbound;
    // Control 401 exists but is a push button. Init must leave view null, and the calls after it
    // must answer without one: disabled, 0 pixels, and an Update that does nothing.
    unbound.Init(window, 401);
    EXPECT_FALSE(unbound.view);
    EXPECT_TRUE(unbound.IsDisabled());
    EXPECT_EQ(unbound.MapCharacterUnitsToPixelsX(10), 0);
    unbound.Update();

    // After unbinding, the view's events reach nothing.
    control.DestroyPaintControl();
    EXPECT_EQ(view->paintControl(), nullptr);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_TRUE(control.log.empty());
}

TEST(ScrolledPaintControlTest, SizeAndClicksCountFromTheVisibleArea) {
    LControlTestWindow window;
    window.Open();
    // The scroll view and its document share one id, and the control must bind to the scroll view,
    // as checked after Init.
    auto* scroll = window.Add(new LCustomCocoaScrollView(window.hWindow, kPaintId), kPaintId);
    scroll->setGeometry(10, 10, 200, 120);
    auto* document = new LCocoaPaintControlImpl(QRect(0, 0, 600, 900), kPaintId, &window, nullptr);
    scroll->SetSubView(document);
    document->show();
    RecordingControl control;
    // Set before Init so that the binding already knows it is to measure the visible area: 200 by
    // 120, not the document's 600 by 900.
    control.inScrollView = true;
    control.Init(window, kPaintId);
    ASSERT_EQ(control.view, scroll);
    EXPECT_EQ(control.width, 200);
    EXPECT_EQ(control.height, 120);
    Settle();

    scroll->verticalScrollBar()->setValue(300);
    Settle();
    // 310 pixels down the document is 10 down the visible area.
    QTest::mouseClick(document, Qt::LeftButton, Qt::NoModifier, QPoint(10, 310));
    // The click was sent at 310 in the document with the bar at 300, so 310 - 300 = 10 is what the
    // control should see.
    EXPECT_EQ(control.log, (std::vector<std::string>{"LDown 10,10", "LUp 10,10"}));
    control.DestroyPaintControl();
}

// A content view that handles mouse events directly: its handler watches the window's
// events in screen pixels while the window is active, and the controls still get them.
TEST(MouseMonitorTest, WatchesTheWindowsEventsInScreenPixels) {
    struct Watcher : LMouseHandler {
        void EvLButtonDown(int x, int y) override { log.push_back(Event("LDown", x, y)); }
        void EvLButtonUp(int x, int y) override { log.push_back(Event("LUp", x, y)); }
        std::vector<std::string> log;
    };
    LControlTestWindow window;
    window.Open();
    // The flag belongs to the content view and is set before the watcher attaches to the window.
    static_cast<LCocoaViewBase*>(window.hWindow)->SetHandleMouseEventsDirectly(true);
    auto* button = window.Add(new QPushButton("押す", window.hWindow), 50);
    button->setGeometry(40, 40, 100, 30);
    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });
    Watcher watcher;
    watcher.MouseHandlerInit(window);
    Settle();

    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QPoint global = button->mapToGlobal(QPoint(5, 6));
    EXPECT_EQ(watcher.log, (std::vector<std::string>{Event("LDown", global.x(), global.y()),
                                                     Event("LUp", global.x(), global.y())}));
    // Watching must not consume the event: the button under the pointer still reports its click.
    EXPECT_TRUE(clicked);
    watcher.MouseHandlerDestroy();
    watcher.log.clear();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_TRUE(watcher.log.empty());
}

// Click regions over a window's content.
TEST(MouseClickRegionsTest, LastAddedRegionWinsHoverPostsOnceAndCursorComesBack) {
    LControlTestWindow window;
    window.Open();
    // The first frame covers 20 to 120 by 20 to 60 and the second 80 to 180 by 30 to 70. So (30,
    // 25) is in the first alone and (100, 50) is in both.
    auto* first = window.Add(new QFrame(window.hWindow), 10);
    first->setGeometry(20, 20, 100, 40);
    auto* second = window.Add(new QFrame(window.hWindow), 11);
    second->setGeometry(80, 30, 100, 40);
    LMouseClickRegions regions;
    regions.MouseClickRegionsInit(window);
    // The second argument is the command a click sends, the third the one sent when the pointer
    // enters the region, as the expected lists below show.
    regions.AddMouseClickControl(10, 1010, 2010);
    regions.AddMouseClickControl(11, 1011, 2011);
    regions.AddMouseClickControl(99, 1099, 2099); // no such control
    Settle();

    QWidget* content = window.hWindow;
    QTest::mouseMove(content, QPoint(30, 25));  // the first only
    QTest::mouseMove(content, QPoint(100, 50)); // the overlap
    QTest::mouseMove(content, QPoint(101, 51));
    Settle();
    // Three moves give two commands: the third stays inside the second region and adds nothing.
    // Commands are posted, so the queue has to be settled before they are read.
    EXPECT_EQ(window.commands, (std::vector<int>{2010, 2011}));
    EXPECT_EQ(content->cursor().shape(), Qt::PointingHandCursor);

    window.commands.clear();
    QTest::mouseClick(content, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QTest::mouseClick(content, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    Settle();
    // In the overlap only the region added last answers, with 1011, and the click at (300, 300)
    // hits no region at all.
    EXPECT_EQ(window.commands, std::vector<int>{1011});

    QTest::mouseMove(content, QPoint(300, 300));
    // Qt clears this attribute when a widget's own cursor is unset, so the content is back to
    // inheriting its cursor rather than holding an arrow of its own.
    EXPECT_FALSE(content->testAttribute(Qt::WA_SetCursor));
    // Entering again posts the hover command again.
    window.commands.clear();
    QTest::mouseMove(content, QPoint(30, 25));
    Settle();
    EXPECT_EQ(window.commands, std::vector<int>{2010});
}

TEST(KeyHandlerViewTest, ASecondKeyHandlerDoesNotReplaceTheFirst) {
    // The handlers are declared before the view and so outlive it; the view still points to one of
    // them at the end.
    LKeyHandler first, second;
    LCocoaViewBase view(nullptr, nullptr);
    view.SetKeyHandler(&first);
    view.SetKeyHandler(&second);
    EXPECT_EQ(view.GetKeyHandler(), &first);
    // Passing null empties the slot, and only then is another handler taken.
    view.SetKeyHandler(nullptr);
    view.SetKeyHandler(&second);
    EXPECT_EQ(view.GetKeyHandler(), &second);
}

// Drops on a painted view.
class RecordingDropTarget : public LDropTarget {
public:
    using LDropTarget::LDropTarget;
    bool AcceptsDropFormat(uint32_t id) override { return id == accepted; }
    void EvDropEnter(LPoint p) override { log.push_back(Event("Enter", p.x, p.y)); }
    void EvDropLeave() override { log.push_back("Leave"); }
    // The data comes as a reference to the caller's pointer, which is how a receiver can take it
    // over. The casts find out which kind of data arrived, and a failed one just skips its part.
    void EvDrop(uint32_t id, LDropData*& data, LPoint p) override {
        log.push_back(Event("Drop", p.x, p.y));
        if (auto* files = dynamic_cast<LDropDataFilePathList*>(data))
            for (LListIterator<LDropDataFilePath> it(files->list); !it.IsEnd(); it.Next())
                paths.push_back(std::filesystem::path(it->path).filename().string());
        // Built from pointer and length, so zero bytes inside the data would not cut it short.
        if (auto* bytes = dynamic_cast<LDropDataByteArray*>(data))
            received = std::string(bytes->GetData(), bytes->GetLength());
        droppedFormat = id;
        if (keep) {
            // Ownership moves to kept, and clearing the caller's pointer tells it that the data is
            // no longer its to delete.
            kept.reset(data);
            data = nullptr;
        }
    }

    uint32_t accepted = 0;
    bool keep = false;
    std::vector<std::string> log;
    std::vector<std::string> paths;
    std::string received;
    uint32_t droppedFormat = 0;
    std::unique_ptr<LDropData> kept;
};

// A drag-format registry with one program format beside files.
class TestFormatNames : public LDragFormatNames {
public:
    unsigned GetDragFormatIdFromString(const char* type) const override {
        // Types other than kType go on to the base class, so the formats it knows keep working
        // beside the program's own.
        return std::string(type) == kType ? kId : LDragFormatNames::GetDragFormatIdFromString(type);
    }
    const char* GetStringFromDragFormatId(unsigned id) const override {
        return id == kId ? kType : LDragFormatNames::GetStringFromDragFormatId(id);
    }
    static constexpr const char* kType = "application/x-tallion-rows";
    static constexpr unsigned kId = 0x726F7773; // 'rows'
};

class DropTest : public PaintControlTest {
protected:
    void SetUp() override {
        PaintControlTest::SetUp();
        // The process id in the name keeps test processes running at the same time out of each
        // other's folders.
        folder =
            std::filesystem::temp_directory_path() / ("tallion-drop-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        for (const char* name : {"b.txt", "A.txt", "c.txt"})
            std::ofstream(folder / name) << name;
    }
    void TearDown() override {
        // The targets are locals of the test bodies, so the view must not go on holding a pointer
        // to one.
        view->SetDropTarget(nullptr);
        std::filesystem::remove_all(folder);
        PaintControlTest::TearDown();
    }
    // The caller owns the result; Qt's drag and drop events only refer to their mime data and do
    // not delete it.
    QMimeData* Files() {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const char* name : {"b.txt", "A.txt", "c.txt"})
            urls << QUrl::fromLocalFile(QString::fromStdString((folder / name).string()));
        data->setUrls(urls);
        return data;
    }
    // Enters at (15, 25) of the view and drops there; whether the enter was accepted.
    bool DragAndDrop(QMimeData* data, bool drop = true) {
        // Add the view's (20, 30) and the target should report (35, 55), since drop positions are
        // given in window pixels.
        QPoint at(15, 25);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        // A refused drag stops here, with neither a drop nor a leave sent to the view.
        if (!enter.isAccepted())
            return false;
        if (drop) {
            QDropEvent dropEvent(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                                 Qt::NoModifier);
            QApplication::sendEvent(view, &dropEvent);
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(view, &leave);
        }
        return true;
    }

    std::filesystem::path folder;
};

TEST_F(DropTest, FilesArriveSortedIgnoringCaseAtWindowPixels) {
    RecordingDropTarget target(&window, kLDropFormatFiles);
    target.accepted = kLDropFormatFiles;
    view->SetDropTarget(&target);
    // Declared after the target, but independent of it: the events inside DragAndDrop borrow the
    // data, and this pointer frees it when the test ends.
    std::unique_ptr<QMimeData> data(Files());
    ASSERT_TRUE(DragAndDrop(data.get()));
    EXPECT_EQ(target.log, (std::vector<std::string>{"Enter 35,55", "Drop 35,55"}));
    // Only file names are compared, as the folder differs from run to run. The files were offered
    // as b, A, c.
    EXPECT_EQ(target.paths, (std::vector<std::string>{"A.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(target.droppedFormat, kLDropFormatFiles);
    // The drag's state is gone afterwards.
    EXPECT_EQ(target.format, 0u);
    EXPECT_EQ(target.filePaths.GetCount(), 0u);
}

TEST_F(DropTest, RefusedDrags) {
    std::unique_ptr<QMimeData> files(Files());
    // A target for drags of this program only ignores files from elsewhere.
    RecordingDropTarget inside(&window, TestFormatNames::kId);
    // Accepting the file format here shows that the refusal comes from the format given to the
    // constructor, not from AcceptsDropFormat.
    inside.accepted = kLDropFormatFiles;
    view->SetDropTarget(&inside);
    EXPECT_FALSE(DragAndDrop(files.get()));
    // A target that takes no format of the drag refuses it at entry.
    RecordingDropTarget picky(&window, kLDropFormatFiles);
    picky.accepted = TestFormatNames::kId;
    view->SetDropTarget(&picky);
    EXPECT_FALSE(DragAndDrop(files.get()));
    QMimeData text;
    text.setText("文字");
    EXPECT_FALSE(DragAndDrop(&text));
    // A refusal happens before the target hears of the drag, so not even an Enter is logged.
    EXPECT_TRUE(inside.log.empty());
    EXPECT_TRUE(picky.log.empty());
}

TEST_F(DropTest, BytesOfAProgramFormatAndAReceiverThatKeepsThem) {
    TestFormatNames names;
    // The registry is used through the pointer given here, so names has to live until the null at
    // the end of the test takes it back.
    LSetDragFormatNames(&names);
    RecordingDropTarget target(&window, kLDropFormatFiles);
    target.accepted = TestFormatNames::kId;
    target.keep = true;
    view->SetDropTarget(&target);
    QMimeData data;
    data.setData(TestFormatNames::kType, QByteArray("行1\n行2"));
    // Plain text travels beside the program's format, and the target must still be handed the
    // format it accepts.
    data.setText("plain");
    EXPECT_TRUE(DragAndDrop(&data));
    EXPECT_EQ(target.droppedFormat, TestFormatNames::kId);
    EXPECT_EQ(target.received, "行1\n行2");
    // Read after the drop has finished: data the receiver kept must not have been deleted with the
    // drag.
    ASSERT_TRUE(target.kept);
    EXPECT_EQ(static_cast<LDropDataByteArray*>(target.kept.get())->GetLength(),
              target.received.size());

    // Leaving without a drop tells the target and forgets the drag.
    target.log.clear();
    // The enter is accepted, so the result is true even though the drag then leaves without
    // dropping.
    EXPECT_TRUE(DragAndDrop(&data, false));
    EXPECT_EQ(target.log, (std::vector<std::string>{"Enter 35,55", "Leave"}));
    EXPECT_EQ(target.format, 0u);
    LSetDragFormatNames(nullptr);
}

} // namespace
