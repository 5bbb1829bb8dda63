// Modeless dialogs: Run returns at once, the dialog closes with its parent, an auto-close
// dialog closes with Cancel on focus loss and on its parent's resize or minimise, the
// destructor closes an open one with OK, and auto close raises the window's level.
#include "LControlTestWindow.h"

#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LModelessDialog.h"

#include <gtest/gtest.h>

#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kNoCode = 0;

class Panel : public LModelessDialog {
public:
    explicit Panel(std::vector<int>& closings) {
        fnClosed = [&closings](int code) { closings.push_back(code); };
    }
    void InitDialog() override {
        AddStatic(101, "単価を選んでください", LStaticFlags(), 8, 8, 200, 21);
    }
};

bool OnTop(QWidget* window) {
    bool widget = window->windowFlags() & Qt::WindowStaysOnTopHint;
    bool platform =
        window->windowHandle() && (window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(widget, platform) << "the widget and its platform window agree";
    return widget;
}

class ModelessDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = std::make_unique<LControlTestWindow>();
        owner->Open();
    }
    // Opens the panel over the owner; it must come back at once, shown and not modal.
    void OpenPanel(Panel& panel) {
        ASSERT_TRUE(panel.OpenBlankNonResizable(owner->hWindow, 30.0f, 8.0f));
        ASSERT_TRUE(panel.IsWindowValid());
        EXPECT_TRUE(panel.GetCocoaWindow()->isVisible());
        EXPECT_EQ(panel.GetCocoaWindow()->windowModality(), Qt::NonModal);
        EXPECT_EQ(panel.GetCocoaWindow()->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    }
    int LastClosing() const { return closings.empty() ? kNoCode : closings.back(); }

    std::unique_ptr<LControlTestWindow> owner;
    std::vector<int> closings;
};

// Without auto close the parent's closing closes the panel, as its close box would; a
// hide, a resize or a minimise of the parent leave it open.
TEST_F(ModelessDialogTest, ClosesWithItsParent) {
    Panel panel(closings);
    OpenPanel(panel);
    owner->GetCocoaWindow()->resize(640, 480);
    owner->GetCocoaWindow()->setWindowState(Qt::WindowMinimized);
    Settle();
    owner->GetCocoaWindow()->setWindowState(Qt::WindowNoState);
    owner->ShowWindow(false);
    owner->ShowWindow(true);
    Settle();
    EXPECT_TRUE(panel.IsWindowValid());
    EXPECT_TRUE(closings.empty());

    owner->GetCocoaWindow()->close();
    EXPECT_FALSE(panel.IsWindowValid());
    EXPECT_EQ(closings, std::vector<int>{kCmCancel});

    // A parent closed by the program, while hidden, takes the panel along too.
    owner = std::make_unique<LControlTestWindow>();
    owner->Open();
    Panel second(closings);
    OpenPanel(second);
    owner->ShowWindow(false);
    owner->Close();
    Settle();
    EXPECT_FALSE(second.IsWindowValid());
    EXPECT_EQ(closings.size(), 2u);
}

// With auto close on, each of these ends the panel with Cancel.
TEST_F(ModelessDialogTest, AutoCloseEndsWithCancel) {
    struct Case {
        const char* name;
        std::function<void(LControlTestWindow&, Panel&)> trigger;
    } cases[] = {
        {"focus moves to the parent",
         [](LControlTestWindow& o, Panel& p) {
             RunUntil([&] { return p.GetCocoaWindow()->isActiveWindow(); });
             QApplication::setActiveWindow(o.GetCocoaWindow());
         }},
        {"parent resized",
         [](LControlTestWindow& o, Panel&) { o.GetCocoaWindow()->resize(700, 500); }},
        {"parent minimised",
         [](LControlTestWindow& o, Panel&) {
             o.GetCocoaWindow()->setWindowState(Qt::WindowMinimized);
         }},
        {"parent closed", [](LControlTestWindow& o, Panel&) { o.GetCocoaWindow()->close(); }},
    };
    for (const Case& c : cases) {
        owner = std::make_unique<LControlTestWindow>();
        owner->Open();
        closings.clear();
        Panel panel(closings);
        panel.SetAutoCloseOnFocusLost(true);
        OpenPanel(panel);
        c.trigger(*owner, panel);
        RunUntil([&] { return !panel.IsWindowValid(); });
        EXPECT_FALSE(panel.IsWindowValid()) << c.name;
        EXPECT_EQ(closings, std::vector<int>{kCmCancel}) << c.name;
        EXPECT_FALSE(panel.IsAutoCloseOnFocusLost()) << c.name << ": closing switches it off";
    }
}

// The owner destroying a still open panel closes it with OK; closing again, or closing
// one never opened, does nothing.
TEST_F(ModelessDialogTest, DestroyingAnOpenPanelClosesWithOk) {
    {
        Panel panel(closings);
        OpenPanel(panel);
    }
    EXPECT_EQ(closings, std::vector<int>{kCmOk});
    Settle();

    closings.clear();
    Panel panel(closings);
    panel.Close();
    EXPECT_TRUE(closings.empty());
    OpenPanel(panel);
    panel.Close();
    panel.Close(kCmOk);
    EXPECT_EQ(closings, std::vector<int>{kCmCancel});

    // An InitDialog that closes makes Run answer false.
    struct Refusing : Panel {
        using Panel::Panel;
        void InitDialog() override { Close(); }
    } refusing(closings);
    EXPECT_FALSE(refusing.OpenBlankNonResizable(owner->hWindow, 30.0f, 8.0f));
}

// Auto close raises a shown panel above other windows without hiding it; switching it
// off puts back the level it had.
TEST_F(ModelessDialogTest, AutoCloseRaisesTheLevel) {
    Panel panel(closings);
    OpenPanel(panel);
    QWidget* window = panel.GetCocoaWindow();
    EXPECT_FALSE(OnTop(window));
    panel.SetAutoCloseOnFocusLost(true);
    EXPECT_TRUE(OnTop(window));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(panel.IsWindowValid());
    panel.SetAutoCloseOnFocusLost(false);
    EXPECT_FALSE(OnTop(window));
    EXPECT_TRUE(window->isVisible());

    // A panel on top already stays there when auto close goes off again.
    panel.SetAutoCloseOnFocusLost(false);
    window->overrideWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
    window->windowHandle()->setFlags(window->windowFlags());
    panel.SetAutoCloseOnFocusLost(true);
    panel.SetAutoCloseOnFocusLost(false);
    EXPECT_TRUE(OnTop(window));
    EXPECT_TRUE(closings.empty());

    // Set before Run, it applies when the window comes.
    Panel early(closings);
    early.SetAutoCloseOnFocusLost(true);
    OpenPanel(early);
    EXPECT_TRUE(OnTop(early.GetCocoaWindow()));
}

} // namespace
