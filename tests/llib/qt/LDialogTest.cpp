// Dialogs: windows made from generated layout records, the modal run's answers (only OK
// is true), nested runs holding the main menu, and floating runs.
#include "LMainMenuFixture.h"

#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LMacWindowManager.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

constexpr int kName = 101;
constexpr int kNameLabel = 102;

// A record's builder: a label and a field, the closing line and the button row.
void BuildNameDialog(LDialog& d, int x, int y, bool withButtons) {
    d.AddStatic(kNameLabel, "取引先名", LStaticFlags(), x + 10, y + 12, 80, 21);
    d.AddInput(kName, LInputFlags(), x + 96, y + 10, 290);
    d.AddHLine(kIdButtonRowSeparator, x + 10, y + 80, 380);
    if (withButtons)
        LDialog::AddGeneratedButtonRow(d);
}

// Open blocks until the run ends and the window is gone afterwards, so a test looks at the window
// from onInit, which is called inside InitDialog.
class TestDialog : public LDialog {
public:
    void InitDialog() override {
        ++inits;
        if (onInit)
            onInit(*this);
    }
    // The answer decides whether a cancel may close the dialog. With allowCancel false, the close
    // box and Escape are refused too.
    bool CmCancel() override { return allowCancel; }
    std::function<void(TestDialog&)> onInit;
    int inits = 0;
    bool allowCancel = true;
};

// Runs action on the first turn of the dialog's loop.
void WhenRunning(std::function<void()> action) {
    // A zero timer fires once events are processed, which is after InitDialog has returned and the
    // loop has started. A test must arrange the end of the run this way before it calls Open, or
    // Open would not return. Callers may capture locals by reference, since Open outlasts the
    // action.
    QTimer::singleShot(0, [action] { action(); });
}

class DialogTest : public LMainMenuFixture {
protected:
    // Google Test makes a new fixture for each test, so a test may change the record, as with
    // closable below, without touching the others.
    LDialog::OpenGenData gen{"取引先の選択", 400, 125, BuildNameDialog, true};
};

TEST_F(DialogTest, GeneratedRecordBuildsWindowAndPlacesButtonRow) {
    TestDialog dialog;
    QRect ok, cancel, help, line, field;
    QSize client;
    QString title;
    bool closeBox = false;
    // The geometry is copied out here because the controls no longer exist when the expectations
    // run after Open.
    dialog.onInit = [&](TestDialog& d) {
        int w = 0, h = 0;
        d.GetClientSize(w, h);
        client = QSize(w, h);
        ok = d.GetControl(kCmOk)->geometry();
        cancel = d.GetControl(kCmCancel)->geometry();
        help = d.GetControl(kCmHelp)->geometry();
        line = d.GetControl(kIdButtonRowSeparator)->geometry();
        field = d.GetControl(kName)->geometry();
        title = d.GetCocoaWindow()->windowTitle();
        closeBox = d.GetCocoaWindow()->windowFlags() & Qt::WindowCloseButtonHint;
        WhenRunning([&d] { d.SendCommand(kCmOk); });
    };
    EXPECT_TRUE(dialog.Open(owner.hWindow, gen));
    EXPECT_EQ(client, QSize(400, 125));
    EXPECT_EQ(title, QStringLiteral("取引先の選択"));
    EXPECT_TRUE(closeBox);
    // The builder puts the input at x + 96, y + 10, so this also shows that generated content
    // starts at the client origin. The builder gives no height, so the control's own is used.
    EXPECT_EQ(field, QRect(96, 10, 290, field.height()));
    // OK right-most, Cancel left of it, Help at the left, all under the line.
    EXPECT_GT(ok.left(), cancel.right());
    EXPECT_LT(help.right(), cancel.left());
    EXPECT_LE(ok.right(), 400);
    EXPECT_EQ(ok.bottom(), cancel.bottom());
    EXPECT_GT(ok.top(), line.bottom());
    EXPECT_LE(ok.bottom(), 125);
    EXPECT_EQ(dialog.hWindow, nullptr) << "the window is gone after the run";

    // The same object is opened a second time with a changed record. The title bar flag must
    // follow the record, and inits reaches 2 because InitDialog runs again for the new window.
    gen.closable = false;
    dialog.onInit = [&](TestDialog& d) {
        closeBox = d.GetCocoaWindow()->windowFlags() & Qt::WindowCloseButtonHint;
        WhenRunning([&d] { d.SendCommand(kCmOk); });
    };
    EXPECT_TRUE(dialog.Open(owner.hWindow, gen));
    EXPECT_FALSE(closeBox);
    EXPECT_EQ(dialog.inits, 2) << "a second Open rebuilds the window from the record";
}

// Every ending but OK answers false; a refused Cancel keeps the run going.
TEST_F(DialogTest, OnlyOkAnswersTrue) {
    // The end function is called from inside the running loop, and answer is what Open must then
    // return.
    struct Case {
        const char* name;
        std::function<void(TestDialog&)> end;
        bool answer;
    } cases[] = {
        {"OK command", [](TestDialog& d) { d.SendCommand(kCmOk); }, true},
        {"OK code", [](TestDialog& d) { d.Close(kCmOk); }, true},
        {"Cancel command", [](TestDialog& d) { d.SendCommand(kCmCancel); }, false},
        {"Close without code", [](TestDialog& d) { d.Close(); }, false},
        {"another code", [](TestDialog& d) { d.Close(kCmHelp); }, false},
        {"Escape", [](TestDialog& d) { QTest::keyClick(d.GetCocoaWindow(), Qt::Key_Escape); },
         false},
        {"close box", [](TestDialog& d) { d.GetCocoaWindow()->close(); }, false},
    };
    // A new dialog for each case keeps one ending from affecting the next. The hooks capture c by
    // reference, which is valid because Open returns within the same turn of the loop.
    for (const Case& c : cases) {
        TestDialog dialog;
        dialog.onInit = [&](TestDialog& d) { WhenRunning([&] { c.end(d); }); };
        EXPECT_EQ(dialog.Open(owner.hWindow, gen), c.answer) << c.name;
        EXPECT_EQ(dialog.hWindow, nullptr) << c.name;
    }

    TestDialog refusing;
    refusing.allowCancel = false;
    bool stillOpen = false;
    refusing.onInit = [&](TestDialog& d) {
        WhenRunning([&] {
            // Both attempts are turned down by CmCancel. The state is noted before OK is sent, and
            // OK, which allowCancel does not hold back, lets the run and the test finish.
            d.GetCocoaWindow()->close();
            QTest::keyClick(d.GetCocoaWindow(), Qt::Key_Escape);
            stillOpen = d.IsWindowValid() && d.GetCocoaWindow()->isVisible();
            d.SendCommand(kCmOk);
        });
    };
    EXPECT_TRUE(refusing.Open(owner.hWindow, gen));
    EXPECT_TRUE(stillOpen);
}

// The run is application-modal over its parent, and only the outermost of nested runs
// gives the main menu back.
TEST_F(DialogTest, NestedRunsKeepMainMenuDisabledUntilOutermostEnds) {
    TestDialog outer, inner;
    // The flags start with the opposite of the expected values, so the test fails if a hook does
    // not run.
    bool menuDuringOuter = true, menuAfterInner = true, innerModal = false;
    QWidget *innerParent = nullptr, *outerTop = nullptr;
    inner.onInit = [&](TestDialog& d) {
        WhenRunning([&] {
            innerModal = d.GetCocoaWindow()->windowModality() == Qt::ApplicationModal;
            innerParent = d.GetCocoaWindow()->parentWidget();
            d.SendCommand(kCmOk);
        });
    };
    outer.onInit = [&](TestDialog& d) {
        WhenRunning([&] {
            menuDuringOuter = MenuEnabled();
            outerTop = d.GetCocoaWindow();
            // This starts a second loop inside the outer dialog's timer callback. When it returns,
            // the inner run is over but the outer one still holds the menu, so the menu must still
            // be disabled on the next line.
            EXPECT_TRUE(inner.Open(d.hWindow, gen));
            menuAfterInner = MenuEnabled();
            d.SendCommand(kCmCancel);
        });
    };
    EXPECT_FALSE(outer.Open(owner.hWindow, gen));
    EXPECT_FALSE(menuDuringOuter);
    EXPECT_FALSE(menuAfterInner);
    EXPECT_TRUE(innerModal);
    EXPECT_EQ(innerParent, outerTop);
    EXPECT_TRUE(MenuEnabled());
    // A count of zero shows that both runs released their hold on the menu.
    EXPECT_EQ(LMainMenu::uRefCount, 0u);
}

TEST_F(DialogTest, InitDialogThatClosesSkipsTheRun) {
    TestDialog dialog;
    // Close comes before the loop has started, so even the OK code gives false: there was no run
    // to answer. The window and the menu must still be cleaned up.
    dialog.onInit = [](TestDialog& d) { d.Close(kCmOk); };
    EXPECT_FALSE(dialog.Open(owner.hWindow, gen));
    EXPECT_EQ(dialog.hWindow, nullptr);
    EXPECT_TRUE(MenuEnabled());
}

// A layout table taller than the record makes the window taller; a larger record wins
// otherwise. The table is empty after the run.
TEST_F(DialogTest, LayoutTableSizesWindowAndIsEmptiedByTheRun) {
    // In the first case the table needs 300 plus the inset against a record of 125, so the table
    // decides. In the second it needs 40 plus the inset against 250, so the record does.
    struct Case {
        int tableHeight;
        int recordHeight;
    } cases[] = {{300, 125}, {40, 250}};
    for (const Case& c : cases) {
        TestDialog dialog;
        // The table is filled before Open, while the dialog has no window yet; Open must take its
        // height into account when it makes the window.
        dialog.layoutTable.StartTable(dialog.layoutWindow);
        dialog.layoutTable.AddHVSpace(120, c.tableHeight);
        dialog.layoutTable.EndTable(dialog.layoutWindow);
        const int inset = dialog.GetBottomLayoutInset();
        int height = 0;
        dialog.onInit = [&](TestDialog& d) {
            int w = 0;
            d.GetClientSize(w, height);
            WhenRunning([&d] { d.SendCommand(kCmOk); });
        };
        LDialog::OpenGenData record("高さ", 100, c.recordHeight, BuildNameDialog, true);
        EXPECT_TRUE(dialog.Open(owner.hWindow, record));
        // The bottom inset is added to the table's height but not to the record's, which already
        // stands for the whole client area.
        EXPECT_EQ(height, std::max(c.tableHeight + inset, c.recordHeight)) << c.tableHeight;
        EXPECT_FALSE(dialog.HasLayoutTable());
    }
}

TEST_F(DialogTest, NullParentCentresOnTheScreen) {
    TestDialog dialog;
    QPoint centre, screenCentre;
    dialog.onInit = [&](TestDialog& d) {
        WhenRunning([&] {
            // The position is read while the loop runs, when the window has been placed. The frame
            // with its title bar is compared with the free screen area, and a total of 4 pixels
            // over both axes is tolerated.
            centre = d.GetCocoaWindow()->frameGeometry().center();
            screenCentre = d.GetCocoaWindow()->screen()->availableGeometry().center();
            d.SendCommand(kCmOk);
        });
    };
    EXPECT_TRUE(dialog.Open(nullptr, gen));
    EXPECT_LE((centre - screenCentre).manhattanLength(), 4);
}

TEST_F(DialogTest, BlankDialogsTakeCharacterOrPointSizes) {
    TestDialog dialog;
    QSize client;
    dialog.onInit = [&](TestDialog& d) {
        int w = 0, h = 0;
        d.GetClientSize(w, h);
        client = QSize(w, h);
        WhenRunning([&d] { d.SendCommand(kCmOk); });
    };
    // Before it has a window, a dialog's character is 8 x 17.
    EXPECT_TRUE(dialog.OpenBlankNonResizable(owner.hWindow, 40.0f, 10.5f));
    // 40 characters of 8 pixels give 320, and 10.5 lines of 17 give 178.5, which is rounded up to
    // 179.
    EXPECT_EQ(client, QSize(320, 179));
    // Integer arguments choose the overload for point sizes, where a point is two pixels here: 150
    // by 60 becomes 300 by 120. The f suffixes above are what choose the character overload.
    EXPECT_TRUE(dialog.OpenBlankNonResizable(owner.hWindow, 150, 60));
    EXPECT_EQ(client, QSize(300, 120));
}

// A floating run returns at once with the window shown beside its parent; Escape closes
// it, and over a modal parent it is attached above it.
TEST_F(DialogTest, FloatingRunShowsWithoutBlocking) {
    // No loop is started for a floating run, so the test goes straight on. The window must already
    // be gone when the key click returns, as hWindow is checked without another turn of the loop.
    TestDialog panel;
    panel.bPanel = true;
    panel.CreateFromLXA(gen);
    ASSERT_TRUE(panel.RunFloating(&owner, kLDialogCenterToParent, true));
    EXPECT_TRUE(panel.GetCocoaWindow()->isVisible());
    EXPECT_EQ(panel.GetCocoaWindow()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(panel.pWindowManager->GetCloseWindowByEsc());
    QTest::keyClick(panel.GetCocoaWindow(), Qt::Key_Escape);
    EXPECT_EQ(panel.hWindow, nullptr);

    TestDialog modal;
    QWidget* panelParent = nullptr;
    modal.onInit = [&](TestDialog& d) {
        WhenRunning([&] {
            // The floating dialog is a local of the callback, so its parent has to be read here,
            // before the callback ends.
            TestDialog floating;
            floating.bPanel = true;
            floating.CreateFromLXA(gen);
            EXPECT_TRUE(floating.RunFloating(&d, kLDialogCenterToParent, true));
            panelParent = floating.GetCocoaWindow()->parentWidget();
            EXPECT_EQ(panelParent, d.GetCocoaWindow());
            d.SendCommand(kCmOk);
        });
    };
    EXPECT_TRUE(modal.Open(owner.hWindow, gen));
    // This tells that the callback ran. The pointer is compared but not followed, because the
    // modal window is gone by now.
    EXPECT_NE(panelParent, nullptr);

    // As with the modal run, closing inside InitDialog makes the start itself answer false.
    TestDialog refused;
    refused.bPanel = true;
    refused.onInit = [](TestDialog& d) { d.Close(); };
    refused.CreateFromLXA(gen);
    EXPECT_FALSE(refused.RunFloating(&owner, kLDialogCenterNone, true));
}

} // namespace
