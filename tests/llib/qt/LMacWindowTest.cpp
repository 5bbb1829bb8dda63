// The window object on real widgets (offscreen platform): the command contract, posting
// from threads, lookup by id, closing through the close box and Escape, and the
// question seam.
#include "llib/qt/LMacWindow.h"
#include "llib/gen/LQueuedNotify.h"
#include "llib/gen/LThread.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LKeyHandler.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LMouseHandler.h"
#include "llib/qt/LTimerHandler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace {

// The default time only guards a hang: a sanitizer build on a busy machine is slow.
template <class F>
bool RunUntil(F done, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, and once more after the loop, so a condition met
    // during the last turn still counts as success.
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The condition is never true, so the loop runs for the full 30 ms. Widgets released with
// deleteLater are then flushed by hand, because processEvents alone can leave them waiting when no
// exec() is running.
void Settle() {
    RunUntil([] { return false; }, 30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Logs what reaches the window.
class RecordingWindow : public LMacWindow, public LQueuedNotifyDataHandler, public LTimerHandler {
public:
    // The entry is written before the base class acts, so whatever the base calls in turn, such as
    // CmHelp or EnableControls, stands after it in the log.
    void Command(int id, int detail) override {
        log.push_back("Command " + std::to_string(id) + "/" + std::to_string(detail));
        LMacWindow::Command(id, detail);
    }
    void EnableControls() override { log.push_back("EnableControls"); }
    // With bAllowCancel false the window refuses to close, which is how a test tells being asked
    // from being closed.
    bool CmCancel() override {
        log.push_back("CmCancel");
        return bAllowCancel;
    }
    void CmHelp() override { log.push_back("CmHelp"); }
    void EvWindowReady() override { log.push_back("EvWindowReady"); }
    // Notifications and timers end here, while the object is still whole. The tests that post or
    // arm a timer and then close rely on it: nothing may be logged after "DestroyDialog".
    void DestroyDialog() override {
        log.push_back("DestroyDialog");
        QueuedNotifyDataHandlerDestroy();
        TimerDestroy(*this);
    }
    void EvTimer(int id) override { log.push_back("EvTimer " + std::to_string(id)); }
    void EvActivate() override { log.push_back("EvActivate"); }
    void EvDeactivate() override { log.push_back("EvDeactivate"); }
    void EvHide() override { log.push_back("EvHide"); }
    void EvShow() override { log.push_back("EvShow"); }
    void EvQueuedNotifyData(unsigned type, const void*, unsigned long) override {
        log.push_back("Notify " + std::to_string(type));
    }

    // Creation comes first, since the caption and InitCommon work on the created window.
    // EvWindowReady is not called in here; a test that wants it, or a clean log, settles first.
    void Open(const char* caption = "テスト") {
        CreateCocoaWindow(400, 300, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        SetCaption(caption);
        InitCommon(kLDialogCenterOnScreen, true);
    }
    // Whole entries are compared, so "Command 1/0" does not count "Command 10/0".
    int Count(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : log)
            n += e == entry;
        return n;
    }

    std::vector<std::string> log;
    bool bAllowCancel = true;
};

class WindowTest : public ::testing::Test {
protected:
    // A test that has closed its window leaves nothing to destroy. Settling comes last so that
    // whatever is still queued runs out while the window member exists; the fixture destroys it
    // after this.
    void TearDown() override {
        if (window.hWindow)
            window.DestroyCommon();
        Settle();
    }
    RecordingWindow window;
};

TEST_F(WindowTest, CommandContract) {
    window.Open();
    Settle(); // 'wrdy' arrives on a later turn
    EXPECT_EQ(window.Count("EvWindowReady"), 1);
    auto* button = new QPushButton("OK", window.hWindow);
    ASSERT_TRUE(window.RegisterControl(button, 10));
    window.log.clear();

    // A negative id only refreshes and answers false; 0 is a command.
    EXPECT_FALSE(LSendCommand(button, -1, 0, &window));
    EXPECT_TRUE(LSendCommand(button, 0, 5, &window));
    // The first refresh belongs to the call with -1. Command 0 is followed by two: one from the
    // base Command, one from the sender.
    EXPECT_EQ(window.log, (std::vector<std::string>{"EnableControls", "Command 0/5",
                                                    "EnableControls", "EnableControls"}));
    // Help is followed by no refresh from Command itself.
    window.log.clear();
    window.SendCommand(kCmHelp);
    EXPECT_EQ(window.log, (std::vector<std::string>{"Command " + std::to_string(kCmHelp) + "/0",
                                                    "CmHelp", "EnableControls"}));
    // An unattached key refreshes without a command.
    window.log.clear();
    EXPECT_FALSE(LSendCommandWithKey(button, keyCmdTextChanged, &window));
    EXPECT_EQ(window.log, (std::vector<std::string>{"EnableControls"}));
    // Attaching an id to the key makes it readable again; before this the same key had none and
    // the send answered false.
    LSetCommandId(button, keyCmdTextChanged, 77);
    EXPECT_EQ(LGetCommandId(button, keyCmdTextChanged), 77);
    EXPECT_FALSE(LPostCommand(-3, 0, &window));
}

TEST_F(WindowTest, PostIsLaterInOrderAndDroppedAfterClose) {
    window.Open();
    Settle();
    window.log.clear();
    window.PostCommand(1);
    window.PostCommand(2);
    EXPECT_TRUE(window.log.empty());
    Settle();
    // Posting logs nothing by itself. Each posted command later runs to its end, with both of its
    // refreshes, before the next one starts.
    EXPECT_EQ(window.log,
              (std::vector<std::string>{"Command 1/0", "EnableControls", "EnableControls",
                                        "Command 2/0", "EnableControls", "EnableControls"}));
    window.log.clear();
    // Command 3 is still queued when the window closes, so DestroyDialog is the one entry left.
    window.PostCommand(3);
    window.Close(kCmOk);
    Settle();
    EXPECT_EQ(window.log, (std::vector<std::string>{"DestroyDialog"}));
    EXPECT_FALSE(window.IsWindowValid());
}

TEST_F(WindowTest, WorkerPostsWhileTheWindowClosesMidway) {
    window.Open();
    Settle();
    window.log.clear();
    std::atomic<bool> go{false};
    std::thread worker([&] {
        LQueuedNotifyDataSender sender(&window);
        while (!go.load())
            std::this_thread::yield();
        // The loop index serves as command id and as notification type, so a lost or swapped post
        // shows up as a gap in the numbers.
        for (int i = 0; i < 1000; ++i) {
            LPostCommand(i, 0, &window);
            sender.PostNotify(static_cast<unsigned>(i), &i, sizeof i);
        }
    });
    go = true;
    // A delivered command logs three entries and a notification one, so 300 entries are about 75
    // rounds of the worker's 1000 when both streams advance together. The aim is to close while
    // the worker is still posting.
    RunUntil([&] { return window.log.size() > 300; });
    window.Close(kCmOk);
    // The log is written where posts are delivered, on this thread, so it can be read here without
    // a lock while the worker runs.
    size_t atClose = window.log.size();
    // The join comes before settling: all late posts are then made, and the turns that follow
    // would deliver any that had not been dropped.
    worker.join();
    Settle();
    ASSERT_EQ(window.log.size(), atClose);
    EXPECT_EQ(window.log.back(), "DestroyDialog");
    // Commands and notifications are counted apart, each from -1 so that the first must be 0.
    // After 2 the next must be 3; a 4 there would mean that a post was lost.
    int lastCommand = -1, lastNotify = -1;
    for (const std::string& entry : window.log) {
        if (entry.rfind("Command ", 0) == 0) {
            // stoi stops at the slash: "Command 12/0" gives "12/0" after eight characters, and so
            // 12.
            int id = std::stoi(entry.substr(8));
            EXPECT_EQ(id, lastCommand + 1);
            lastCommand = id;
        } else if (entry.rfind("Notify ", 0) == 0) {
            int type = std::stoi(entry.substr(7));
            EXPECT_EQ(type, lastNotify + 1);
            lastNotify = type;
        }
    }
    EXPECT_GT(lastCommand, 0);
}

TEST_F(WindowTest, LookupByIdFirstRegisteredOneLevelIntoComposites) {
    window.Open();
    auto* group = new QWidget(window.hWindow);
    // The mark lets registration look inside group: inner, its direct child, is accepted, while
    // deeper, one level further down, is refused.
    LMacWindow::MarkComposite(group);
    auto* inner = new QWidget(group);
    auto* deeper = new QWidget(inner);
    auto* first = new QCheckBox(window.hWindow);
    auto* second = new QCheckBox(window.hWindow);
    ASSERT_TRUE(window.RegisterControl(group, 1));
    ASSERT_TRUE(window.RegisterControl(inner, 2));
    EXPECT_FALSE(window.RegisterControl(deeper, 3));
    ASSERT_TRUE(window.RegisterControl(first, 4));
    // A second control under an id already in use is accepted, but lookups go on answering with
    // the first until that one is deleted.
    ASSERT_TRUE(window.RegisterControl(second, 4));
    EXPECT_EQ(window.GetControl(2), inner);
    EXPECT_EQ(window.GetControl(3), nullptr);
    EXPECT_EQ(window.GetControl(4), first);
    delete first;
    EXPECT_EQ(window.GetControl(4), second);
    EXPECT_EQ(LMacWindow::FromWidget(inner), &window);
    EXPECT_EQ(LMacWindow::GetControlParent(second), &window);

    // Many controls stay fast and exact.
    for (int id = 100; id < 600; ++id) {
        auto* control = new QWidget(window.hWindow);
        control->show();
        window.RegisterControl(control, id);
    }
    // Registration leaves the id on the widget as the property "cid", here for the last of the 500
    // controls.
    EXPECT_EQ(window.GetControl(599)->property("cid").toInt(), 599);

    // Both ends belong to the range, so 102 is hidden and 103 is not. The reversed range 105 to
    // 104 is empty and leaves 104 visible.
    window.ShowControlRange(100, 102, false);
    window.ShowControlRange(105, 104, false);
    EXPECT_FALSE(LMacWindow::_IsControlVisible(window.GetControl(102)));
    EXPECT_TRUE(LMacWindow::_IsControlVisible(window.GetControl(103)));
    EXPECT_TRUE(LMacWindow::_IsControlVisible(window.GetControl(104)));
}

TEST_F(WindowTest, CloseBoxAndEscapeAskCancel) {
    window.Open();
    Settle();
    QWidget* top = window.GetCocoaWindow();
    // Escape closes only windows that ask for it.
    QTest::keyClick(top, Qt::Key_Escape);
    EXPECT_TRUE(window.IsWindowValid());
    window.pWindowManager->SetCloseWindowByEsc(true);
    window.bAllowCancel = false;
    QTest::keyClick(top, Qt::Key_Escape);
    // One question, not two: the first Escape came before the window asked for closing by Escape
    // and was ignored.
    EXPECT_EQ(window.Count("CmCancel"), 1);
    EXPECT_TRUE(window.IsWindowValid());
    // The close box: refused, then allowed.
    EXPECT_FALSE(top->close());
    EXPECT_TRUE(window.IsWindowValid());
    EXPECT_TRUE(top->isVisible());
    // QDialog's own Escape path goes the same way.
    static_cast<QDialog*>(top)->reject();
    // Three questions by now: the second Escape, the close box and reject(). Each was refused, so
    // the window is still valid.
    EXPECT_EQ(window.Count("CmCancel"), 3);
    EXPECT_TRUE(window.IsWindowValid());
    window.bAllowCancel = true;
    top->close();
    EXPECT_FALSE(window.IsWindowValid());
    EXPECT_EQ(window.Count("DestroyDialog"), 1);
}

class EscapeTaker : public LKeyHandler {
public:
    // Keys are logged whether taken or not. Returning true takes the key, so here Escape stops at
    // the handler and the others go on to the field.
    bool EvKeyDown(LKey key) override {
        keys.push_back(key.uKey);
        return key.uKey == kLKeyEscape;
    }
    // Characters beyond ASCII are taken and plain letters pass through, which covers both answers.
    bool EvChar(char32_t ch) override {
        chars.push_back(ch);
        return ch > 0x7F;
    }
    std::vector<uint32_t> keys;
    std::vector<char32_t> chars;
};

TEST_F(WindowTest, KeysReachTheKeyHandlerFirstAndFieldsKeepTheirEditingKeys) {
    window.Open();
    Settle();
    window.pWindowManager->SetCloseWindowByEsc(true);
    EscapeTaker handler;
    static_cast<LCocoaViewBase*>(window.hWindow)->SetKeyHandler(&handler);
    auto* field = new QLineEdit(window.hWindow);
    window.RegisterControl(field, 20);
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(window.IsWindowValid()); // the handler took it
    // The handler declines these letters, so they reach the field, where the selection below finds
    // them.
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier); // select all stays with the field
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier); // goes to the window's keys
    EXPECT_EQ(field->selectedText(), "abc");
    ASSERT_FALSE(handler.keys.empty());
    EXPECT_EQ(handler.keys.front(), kLKeyEscape);
    // 0x4E is the letter N, and the bit above it, 0x10000, comes with the Control key that was
    // held.
    EXPECT_EQ(handler.keys.back(), 0x1004Eu);
    // The handler is a local while the window belongs to the fixture and outlives it, so it has to
    // be unhooked before it goes out of scope.
    handler.DestroyKeyHandler();
}

TEST_F(WindowTest, KeyHandlersReceiveTheWholeCharacter) {
    window.Open();
    Settle();
    EscapeTaker handler;
    static_cast<LCocoaViewBase*>(window.hWindow)->SetKeyHandler(&handler);
    // Hiragana a, a character outside the basic plane, and a plain letter.
    for (const char* typed : {"あ", "𠮷", "x"}) {
        // The event carries text and no known key, as input from an input method may. In UTF-16
        // the second character takes two units, yet the handler must get it as one value: three
        // entries, not four.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromUtf8(typed));
        QApplication::sendEvent(window.hWindow, &press);
    }
    EXPECT_EQ(handler.chars, (std::vector<char32_t>{U'あ', U'𠮷', U'x'}));
    handler.DestroyKeyHandler();
}

TEST_F(WindowTest, TimersOfAWindowStopWithIt) {
    window.Open();
    window.TimerSet(1, 0);
    ASSERT_TRUE(RunUntil([&] { return window.Count("EvTimer 1") == 1; }));
    // The second timer is due in 20 ms but the window closes at once. Settling and the extra 60 ms
    // wait well past that time, and the count must stay at the one firing from before.
    window.TimerSet(1, 20);
    window.Close(kCmOk);
    Settle();
    RunUntil([] { return false; }, 60);
    EXPECT_EQ(window.Count("EvTimer 1"), 1);
}

TEST_F(WindowTest, ActivationMinimiseAndRestoreReachTheWindow) {
    window.Open();
    Settle();
    QWidget* top = window.GetCocoaWindow();
    QApplication::setActiveWindow(top);
    Settle();
    // Activation may be reported more than once, so these checks take a minimum, while hiding and
    // showing are expected exactly once.
    EXPECT_GE(window.Count("EvActivate"), 1);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    Settle();
    EXPECT_GE(window.Count("EvDeactivate"), 1);
    top->setWindowState(Qt::WindowMinimized);
    Settle();
    EXPECT_EQ(window.Count("EvHide"), 1);
    // Qt's own isVisible() stays true for a minimised window, so this question needs an answer of
    // its own.
    EXPECT_FALSE(LMacWindow::IsWindowReallyVisible(window.hWindow));
    top->setWindowState(Qt::WindowNoState);
    Settle();
    EXPECT_EQ(window.Count("EvShow"), 1);
}

class Pane : public LMacWindow {
public:
    void EvScrollX(int x) override { log.push_back("EvScrollX " + std::to_string(x)); }
    void EvScrollY(int y) override { log.push_back("EvScrollY " + std::to_string(y)); }
    std::vector<std::string> log;
};

// Leaving the foreground or going to the Dock ends a capture and hides the tip: the
// mouse-up or click that would have ended them goes to another window.
TEST_F(WindowTest, DeactivationAndMinimiseEndCaptureAndTip) {
    window.Open();
    auto* field = new QLineEdit(window.hWindow);
    ASSERT_TRUE(window.RegisterControl(field, 10));
    field->setGeometry(20, 20, 200, 28);
    field->show();
    QWidget* top = window.GetCocoaWindow();
    QWidget other;
    LMouseHandler handler;
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    // Two ways of leaving, run one after the other on the same window. The second round starts
    // where the first ended, with the other window active, so each round first restores, shows and
    // activates this one.
    const std::function<void()> leaves[] = {
        [&] {
            other.show();
            QApplication::setActiveWindow(&other);
        },
        [&] { top->setWindowState(Qt::WindowMinimized); },
    };
    for (const auto& leave : leaves) {
        top->setWindowState(Qt::WindowNoState);
        top->show();
        QApplication::setActiveWindow(top);
        Settle();
        window.BubbleTipShow(window.bubbleTip, 10, "数字のみ入力できます。");
        capture.setCapture(&handler, window.hWindow);
        // Without a tip on screen to begin with, the checks after leaving would pass for nothing.
        ASSERT_TRUE(window.bubbleTip.pPanel && window.bubbleTip.pPanel->isShown());
        leave();
        Settle();
        EXPECT_EQ(capture.getCapture(), nullptr);
        EXPECT_FALSE(window.bubbleTip.pPanel && window.bubbleTip.pPanel->isShown());
    }
    // The capture object is shared by the whole process and must not keep pointing at this local
    // handler if a check above failed.
    capture.releaseCapture();
}

TEST_F(WindowTest, ToolBarToggleKeepsTheContentAndStayOnTopLosesOnlyItsLevel) {
    window.Open();
    auto* top = static_cast<LCocoaWindowImpl*>(window.GetCocoaWindow());
    auto* bar = new QWidget;
    bar->setFixedHeight(30);
    top->SetToolBarWidget(bar);
    // Measured with the bar in place. Hiding and showing the 30-pixel bar must leave this size
    // alone, so the content neither grows into the space nor shrinks.
    const QSize content = window.hWindow->size();
    window.SendCommand(kCmToggleToolbar);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(window.hWindow->size(), content);
    window.SendCommand(kCmToggleToolbar);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(window.hWindow->size(), content);

    top->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing window flags hides a Qt window, hence this show(). For the same reason the test
    // ends by checking that losing the top level left the window visible.
    top->show();
    Settle();
    LMacWindow::SetWindowFocusNoTop(window.hWindow);
    Settle();
    EXPECT_FALSE(top->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(top->isVisible());
}

// A parent window destroyed first takes the widgets of its child windows and panes with
// it: the objects let go of them, and what is posted to them later is dropped.
TEST_F(WindowTest, WindowsWhoseWidgetsWentFirstAreUnbound) {
    window.Open();
    RecordingWindow child;
    // Parented to the first window's view, as the panes are, so deleting that window's widget
    // takes all of their widgets along.
    child.CreateCocoaWindow(200, 100, kLWindowStyleTitled, false, window.hWindow);
    child.InitCommon(kLDialogCenterToParent, true);
    Pane plain, scrolled;
    plain.hWindow = plain.CreateEmbeddedWindow(window, false, false);
    scrolled.hWindow = scrolled.CreateEmbeddedWindow(window, true, true);
    plain.InitCommon(kLDialogCenterNone, true);
    scrolled.InitCommon(kLDialogCenterNone, true);
    Settle();
    child.log.clear();
    window.log.clear();

    // The widget is deleted directly, without Close, so the objects have to learn of it from the
    // widget's own end.
    delete window.GetCocoaWindow();
    for (LMacWindow* each :
         std::initializer_list<LMacWindow*>{&window, &child, &plain, &scrolled}) {
        EXPECT_EQ(each->hWindow, nullptr);
        EXPECT_FALSE(each->IsWindowValid());
        each->PostCommand(5);
        EXPECT_FALSE(LPostCommand(6, 0, each));
    }
    Settle();
    // Empty logs cover the posts above and also DestroyDialog, which was not called when the
    // widgets went.
    EXPECT_TRUE(child.log.empty());
    EXPECT_TRUE(window.log.empty());
    // Destroying them afterwards touches nothing that is gone.
    child.DestroyCommon();
    plain.DestroyCommon();
    scrolled.DestroyCommon();
}

// A label, two fields and a cool button; InitDialog focuses focusId when set.
class FocusWindow : public RecordingWindow {
public:
    explicit FocusWindow(int focusId) : m_focusId(focusId) {}
    // Destroying here, and not in a base destructor, lets the DestroyDialog of RecordingWindow
    // still run; once the base destructors take over, the override is out of reach.
    ~FocusWindow() override {
        if (hWindow)
            DestroyCommon();
    }
    void InitDialog() override {
        // The label comes first on purpose: with focusId 0 the opening focus has to skip it and
        // land on field 1.
        AddStatic(9, "取引先", LStaticFlags(), 10, 10, 80, 20);
        AddInput(1, LInputFlags(), 100, 10, 150);
        AddInput(2, LInputFlags(), 100, 40, 150);
        AddButton(3, "記録", LButtonFlags(), 100, 80, 100, 28);
        if (m_focusId)
            SetFocus(m_focusId);
    }

private:
    int m_focusId;
};

// The focus InitDialog sets stays; without one the first field gets it, not the label.
// A cool button given the focus is pressed by Return from a field.
TEST_F(WindowTest, OpeningFocusStaysAndFocusedCoolButtonTakesReturn) {
    for (int focusId : {0, 2, 3}) {
        FocusWindow opened(focusId);
        opened.Open();
        QApplication::setActiveWindow(opened.GetCocoaWindow());
        Settle();
        QWidget* expected = opened.GetControl(focusId == 0 ? 1 : focusId);
        QWidget* focus = QApplication::focusWidget();
        // A control may hold the focus in a widget inside it, so a focused descendant counts as
        // well.
        EXPECT_TRUE(focus && (focus == expected || expected->isAncestorOf(focus))) << focusId;

        QWidget* field = opened.GetControl(1);
        // The focus moves to field 1 in all three rounds. What differs is whether button 3 had it
        // on opening; Return then sends its command in that round and not for 0 or 2.
        field->setFocus(Qt::MouseFocusReason);
        opened.log.clear();
        QTest::keyClick(field, Qt::Key_Return);
        Settle();
        EXPECT_EQ(opened.Count("Command 3/0"), focusId == 3 ? 1 : 0) << focusId;
    }
}

TEST_F(WindowTest, EmbeddedWindowsLiveInTheirParent) {
    window.Open();
    Pane plain, scrolled;
    // The caller stores the returned view in hWindow itself, and does so before InitCommon, which
    // works on it.
    plain.hWindow = plain.CreateEmbeddedWindow(window, false, false);
    scrolled.hWindow = scrolled.CreateEmbeddedWindow(window, true, true);
    plain.InitCommon(kLDialogCenterNone, true);
    scrolled.InitCommon(kLDialogCenterNone, true);
    ASSERT_TRUE(plain.IsWindowValid());
    EXPECT_FALSE(plain.IsRealWindow());
    EXPECT_EQ(plain.GetRealParent(), &window);
    EXPECT_EQ(LMacWindow::FromWidget(plain.hWindow), &plain);
    EXPECT_TRUE(scrolled.IsWindowVisible());
    scrolled.ShowWindow(false);
    EXPECT_FALSE(scrolled.IsWindowVisible());
    scrolled.ShowWindow(true);

    scrolled.UpdateScrollEmbeddedWindow();
    // The scrolled pane reports both offsets, zero at the start; the pane made without scroll bars
    // reports nothing.
    EXPECT_EQ(scrolled.log, (std::vector<std::string>{"EvScrollX 0", "EvScrollY 0"}));
    plain.UpdateScrollEmbeddedWindow();
    EXPECT_TRUE(plain.log.empty());

    // The document of a scrolled pane is never smaller than what shows.
    scrolled.MoveWindowPixels(0, 0, 200, 100, false);
    // The pane shows 200 by 100. A width of 50 is raised to what shows, and 150 as the lower limit
    // leaves room for a scroll bar; a height of 1000 is larger than the view and is kept.
    scrolled.SizeDialogPixels(50, 1000);
    int w = 0, h = 0;
    scrolled.GetClientSize(w, h);
    EXPECT_GE(w, 150);
    EXPECT_EQ(h, 1000);

    // Inside a modal window, closing the pane ends the modal run with its code.
    window.bModal = true;
    plain.Close(kCmOk);
    EXPECT_FALSE(window.bModal);
    EXPECT_EQ(static_cast<QDialog*>(window.GetCocoaWindow())->result(), kCmOk);
    plain.DestroyCommon();
    EXPECT_FALSE(plain.IsWindowValid());
    scrolled.Close(kCmCancel);
    EXPECT_FALSE(scrolled.IsWindowValid());
    EXPECT_EQ(LCocoaWindow::GetThisProperty(scrolled.hWindow), nullptr);
}

class ScriptedAsker : public LGuiQuestionAsker {
public:
    LGuiAnswer Ask(LMacWindow*, const LGuiQuestion& question) override {
        asked.push_back(question.text.c_str());
        LGuiAnswer answer;
        answer.choice = 1;
        return answer;
    }
    std::vector<std::string> asked;
};

TEST_F(WindowTest, QuestionsGoThroughTheSeam) {
    ScriptedAsker asker;
    // The asker is set for the whole process and lives on this stack, so it is taken back before
    // the test ends.
    LGuiSetQuestionAsker(&asker);
    LGuiQuestion question;
    question.text = "保存しますか?";
    question.choices.Add("保存");
    question.choices.Add("保存しない");
    EXPECT_EQ(LGuiAsk(nullptr, question).choice, 1);
    LGuiSetQuestionAsker(nullptr);
    EXPECT_EQ(asker.asked, (std::vector<std::string>{"保存しますか?"}));
}

TEST_F(WindowTest, WindowsOfZeroSizeAndCaptionsWithoutTitle) {
    // Without the titled style the caption does not reach the window title, and a size of 0 by 0
    // becomes 1 by 1.
    window.CreateCocoaWindow(0, 0, 0, false, nullptr);
    window.SetCaption("見えない");
    EXPECT_TRUE(window.GetCocoaWindow()->windowTitle().isEmpty());
    int w = 0, h = 0;
    window.GetClientSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
}

class MessageWindow : public RecordingWindow, public LInterWinMessageHandler {
public:
    void EvInterWinMessage(int event, long data1, long data2) override {
        log.push_back("Message " + std::to_string(event) + " " + std::to_string(data1) + " " +
                      std::to_string(data2));
    }
};

TEST(InterWinMessage, RegisteredWindowsOnlyAndWorkersWaitWithTheirStopSignal) {
    MessageWindow window;
    window.Open();
    QWidget unregistered;
    EXPECT_FALSE(LCocoaWindow::SendInterWinMessage(window.hWindow, 30, 1, 2));
    // A removal before any registration leaves the count at 0, and registering twice below still
    // counts once. The count is shared, so the window has to be destroyed at the end of this test.
    window.HandleInterWinMessage(window, -1);
    EXPECT_EQ(LIOSEventHandler::GetCount(), 0u);
    window.HandleInterWinMessage(window, 1);
    window.HandleInterWinMessage(window, 1);
    EXPECT_EQ(LIOSEventHandler::GetCount(), 1u);
    EXPECT_FALSE(LCocoaWindow::SendInterWinMessage(&unregistered, 30, 1, 2));
    EXPECT_TRUE(LCocoaWindow::SendInterWinMessage(window.hWindow, 30, 1, 2));
    EXPECT_EQ(window.Count("Message 30 1 2"), 1);

    // A worker's send waits until the main thread ran it.
    LProcessInterfaceVoid workerInterface;
    std::atomic<bool> sent{false};
    std::thread worker([&] {
        // The worker blocks in here until the main thread has handled the message, so the main
        // thread must turn its loop before it joins; joining first would leave both waiting.
        LCocoaWindow::SendInterWinMessage(window.hWindow, 31, 3, 4, &workerInterface);
        sent = true;
    });
    ASSERT_TRUE(RunUntil([&] { return sent.load(); }));
    worker.join();
    EXPECT_EQ(window.Count("Message 31 3 4"), 1);
    // A command sent by a worker runs on the main thread.
    sent = false;
    std::thread commander([&] {
        // With event -1 the two values are taken as a command id and its detail, giving "Command
        // 44/5" instead of a message.
        LCocoaWindow::SendInterWinMessage(window.hWindow, -1, 44, 5, &workerInterface);
        sent = true;
    });
    ASSERT_TRUE(RunUntil([&] { return sent.load(); }));
    commander.join();
    EXPECT_EQ(window.Count("Command 44/5"), 1);

    // A main thread that stops and joins a worker waiting for its message goes on.
    class MessagingThread : public LThread {
    public:
        explicit MessagingThread(QWidget* target) : view(target) {}
        // The derived destructor stops the thread, because the flags it writes are members of this
        // class and are gone once the base destructor runs.
        ~MessagingThread() override { StopThreadNow(); }
        void ThreadFunction() override {
            entered = true;
            // The thread passes itself as the interface, so a request to stop it also ends the
            // wait inside the send.
            LCocoaWindow::SendInterWinMessage(view, 32, 0, 0, this);
            returned = true;
        }
        QWidget* view;
        std::atomic<bool> entered{false};
        std::atomic<bool> returned{false};
    };
    MessagingThread thread(window.hWindow);
    thread.Start(kLThreadPriorityNormal);
    // This waits without turning the loop, so message 32 stays undelivered. The 20 ms after it
    // give the worker time to get from setting the flag into the wait.
    while (!thread.entered.load())
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    thread.StopThreadNow();
    // Nothing handled the message, so the send can have come back through the stop alone.
    EXPECT_TRUE(thread.returned.load());
    window.DestroyCommon();
    Settle();
}

} // namespace
