// The tool bar of a window on real widgets (offscreen platform): items by kind, hiding
// in table order, drop-down hit zones, the standard extras with their tooltips, and the
// item list and visibility in the user settings.
#include "llib/qt/LToolBar.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaToolbarImpl.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

// Handles events for at least 30 ms, then delivers the deferred deletions explicitly: Qt holds
// deleteLater() back from processEvents when no outer event loop is running, as in these tests, so
// replaced widgets would otherwise linger.
void Settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window is its own tool bar host, which is why the tests pass window as the first argument to
// its own tool bar calls. Command notes each id before passing it on, so the tests see the
// commands in the order they were sent.
class ToolBarWindow : public LMacWindow, public LToolBar {
public:
    void Command(int id, int detail) override {
        commands.push_back(id);
        LMacWindow::Command(id, detail);
    }
    void Open() {
        CreateCocoaWindow(600, 300, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        InitCommon(kLDialogCenterOnScreen, true);
        Settle();
    }
    // The labels of the visible items in tool-bar order ("|" for a flexible space).
    std::vector<std::string> Visible() const {
        std::vector<std::string> labels;
        for (QAction* action : pCocoaToolbar->toolbar()->actions()) {
            if (!action->isVisible())
                continue;
            // A flexible space has no QToolButton behind its action, so the cast gives null and
            // the item is listed as "|".
            auto* button =
                qobject_cast<QToolButton*>(pCocoaToolbar->toolbar()->widgetForAction(action));
            labels.push_back(button ? button->text().toStdString() : "|");
        }
        return labels;
    }
    // Finds a button by its label, so labels have to differ within a test; null when there is
    // none.
    QToolButton* Button(const char* label) const {
        for (QToolButton* button : pCocoaToolbar->buttons())
            if (button->text() == QString::fromUtf8(label))
                return button;
        return nullptr;
    }
    std::vector<int> commands;
};

class ToolBarTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A test that never opened the window has nothing to destroy. The Settle after it lets
        // deferred deletions finish while the window object still exists.
        if (window.hWindow)
            window.DestroyCommon();
        Settle();
    }
    ToolBarWindow window;
};

// Sets only the fields the tests need; the others keep the defaults of a new ToolBarItem. In these
// tests kind 0 is a plain button, 3 a button with a separate arrow zone, and 16 a button that is a
// drop-down as a whole.
LToolBar::ToolBarItem Row(uint8_t kind, int command, const char* name, const char* label,
                          const char* tooltip = "") {
    LToolBar::ToolBarItem item;
    item.nType = kind;
    item.iCommand = command;
    item.szName = name;
    item.szLabel = label;
    item.szTooltip = tooltip;
    return item;
}

TEST_F(ToolBarTest, KindsWidthsAndHidingInTableOrder) {
    window.Open();
    // Taken before the tool bar exists, to show later that the bar adds its height to the window
    // and takes none from the content.
    int contentHeight = window.hWindow->height();
    const LToolBar::ToolBarItem rows[] = {
        Row(0, 11, "a", "新規"),     Row(0, 12, "b", "とても長いラベルの項目"),
        Row(6, 0, nullptr, nullptr), Row(5, 0, nullptr, nullptr),
        Row(0, 13, "c", "印刷"),
    };
    // The name is also the key of the stored state: "Test" is read from "ToolBarState" further
    // down.
    window.SetToolBarName("Test");
    window.SetToolBar(window, rows, std::size(rows), nullptr, 0);
    Settle();
    // The separator is not placed: two buttons, a flexible space, a button.
    EXPECT_EQ(window.Visible(),
              (std::vector<std::string>{"新規", "とても長いラベルの項目", "|", "印刷"}));
    // The short label gets a width of 48. The long one is sized by its text plus 8, worked out
    // from the button's font because that depends on the platform.
    EXPECT_EQ(window.Button("新規")->width(), 48);
    QToolButton* wide = window.Button("とても長いラベルの項目");
    EXPECT_EQ(wide->width(), wide->fontMetrics().horizontalAdvance(wide->text()) + 8);
    // The tool bar comes above the content, which keeps its size.
    int band = LMacWindow::GetToolbarHeightPixels(window.hWindow);
    EXPECT_GT(band, 0);
    EXPECT_EQ(LToolBar::GetToolBarHeight(window.hWindow), band);
    EXPECT_EQ(window.hWindow->height(), contentHeight);
    EXPECT_EQ(window.hWindow->y(), band);

    // Hidden and shown again in an order other than the table's. Each item has to return to its
    // own place: 13 is shown before 11, yet 新規 still comes first.
    window.HideToolBarItem(11, true);
    window.HideToolBarItem(13, true);
    window.HideToolBarItem(12, true);
    window.HideToolBarItem(12, false);
    EXPECT_EQ(window.Visible(), (std::vector<std::string>{"とても長いラベルの項目", "|"}));
    window.HideToolBarItem(13, false);
    window.HideToolBarItem(11, false);
    EXPECT_EQ(window.Visible(),
              (std::vector<std::string>{"新規", "とても長いラベルの項目", "|", "印刷"}));

    // The bounds of an item in content pixels, as high as the band.
    LBoundingBox2T<int> bounds;
    window.GetToolBarItemBounds(12, bounds);
    EXPECT_EQ(bounds.left, wide->mapTo(window.GetCocoaWindow(), QPoint(0, 0)).x());
    EXPECT_EQ(bounds.GetWidth(), wide->width());
    EXPECT_EQ(bounds.top, 0);
    // bounds still holds the values of item 12, so a width of 0 shows that an unknown command
    // clears them.
    window.GetToolBarItemBounds(99, bounds);
    EXPECT_EQ(bounds.GetWidth(), 0);

    // Hiding the tool bar gives its band back and is remembered.
    window.ShowToolBar(false);
    EXPECT_EQ(LMacWindow::GetToolbarHeightPixels(window.hWindow), 0);
    EXPECT_EQ(window.hWindow->height(), contentHeight);
    // The visibility is stored as text under the tool bar's name, "0" for hidden and "1" for
    // shown.
    char state[kLFixedBufferSize];
    LUserSettingGetString("ToolBarState", "Test", "", state);
    EXPECT_STREQ(state, "0");
    window.ShowToolBar(true);
    LUserSettingGetString("ToolBarState", "Test", "", state);
    EXPECT_STREQ(state, "1");
}

// The split button is 65 wide, and its arrow zone runs from x = 44 to 64. A click there sends the
// command registered for the drop-down, 2200, while x = 43 is still the face and sends the item's
// own 22. A whole drop-down has no such border and sends its drop-down command wherever it is
// clicked.
TEST_F(ToolBarTest, ClicksSendCommandsByHitZone) {
    window.Open();
    const LToolBar::ToolBarItem rows[] = {
        Row(0, 21, "plain", "送信"),
        Row(3, 22, "split", "作成"),
        Row(16, 23, "whole", "表示"),
        Row(16, 24, "whole-own", "保存"),
    };
    window.SetToolBarName("Zones");
    window.SetToolBar(window, rows, std::size(rows), nullptr, 0);
    // Registered after SetToolBar, on items that already exist. Item 24 is left out on purpose,
    // for the last case.
    window.HandleToolBarItemDropdown(window, 22, 2200);
    window.HandleToolBarItemDropdown(window, 23, 23);
    Settle();
    QToolButton* split = window.Button("作成");
    QToolButton* whole = window.Button("表示");
    // The x positions in the table hold only for this width, so the test stops if it differs.
    ASSERT_EQ(split->width(), 65);
    EXPECT_EQ(whole->width(), 58);
    struct Case {
        QToolButton* button;
        int x;
        int command;
    } cases[] = {
        {window.Button("送信"), 5, 21},
        {split, 44, 2200},
        {split, 64, 2200},
        {split, 43, 22},
        {split, 2, 22},
        {whole, 2, 23},
        // A whole drop-down the window named no command for sends its own.
        {window.Button("保存"), 50, 24},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison covers this click alone.
        window.commands.clear();
        QTest::mouseClick(c.button, Qt::LeftButton, {}, QPoint(c.x, 20));
        EXPECT_EQ(window.commands, (std::vector<int>{c.command})) << c.x;
    }
    // Pressed, dragged off and released: nothing; a disabled item ignores clicks.
    window.commands.clear();
    QTest::mousePress(split, Qt::LeftButton, {}, QPoint(50, 20));
    // The point (200, 200) lies outside the button, which cancels the click that began in the
    // arrow zone.
    QTest::mouseMove(split, QPoint(200, 200));
    QTest::mouseRelease(split, Qt::LeftButton, {}, QPoint(200, 200));
    window.EnableToolBarItem(21, false);
    EXPECT_FALSE(window.IsToolBarItemEnabled(21));
    QTest::mouseClick(window.Button("送信"), Qt::LeftButton, {}, QPoint(5, 20));
    // Covers both the drag and the disabled item, as the list was last emptied before the drag.
    EXPECT_TRUE(window.commands.empty());
}

// Tab reaches the drop-downs, not the plain buttons; there the pull-down lists' keys send
// what a click on the arrow sends, and Space what a click on the face sends.
TEST_F(ToolBarTest, FocusedDropDownsOpenTheirMenusFromTheKeyboard) {
    window.Open();
    const LToolBar::ToolBarItem rows[] = {
        Row(0, 21, "plain", "送信"),
        Row(3, 22, "split", "作成"),
        Row(16, 23, "whole", "表示"),
    };
    window.SetToolBarName("Keys");
    window.SetToolBar(window, rows, std::size(rows), nullptr, 0);
    // As in the click test, 22 gets a drop-down command different from its own, so the keys for
    // the arrow and for the face can be told apart by what they send.
    window.HandleToolBarItemDropdown(window, 22, 2200);
    window.HandleToolBarItemDropdown(window, 23, 23);
    Settle();
    QToolButton* split = window.Button("作成");
    QToolButton* whole = window.Button("表示");
    EXPECT_EQ(window.Button("送信")->focusPolicy(), Qt::NoFocus);
    for (QToolButton* button : {split, whole})
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << button->text().toStdString();
    struct Case {
        QToolButton* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> commands;
    } cases[] = {
        {split, Qt::Key_Down, Qt::AltModifier, {2200}},
        {split, Qt::Key_Up, Qt::AltModifier, {2200}},
        {split, Qt::Key_F4, Qt::NoModifier, {2200}},
        {split, Qt::Key_Space, Qt::NoModifier, {22}},
        {split, Qt::Key_Down, Qt::NoModifier, {}},
        {split, Qt::Key_F4, Qt::AltModifier, {}},
        {whole, Qt::Key_Down, Qt::AltModifier, {23}},
        {whole, Qt::Key_F4, Qt::NoModifier, {23}},
        {whole, Qt::Key_Space, Qt::NoModifier, {23}},
    };
    for (const Case& c : cases) {
        window.commands.clear();
        // Sent straight to the button, so the result does not depend on which widget has the
        // focus.
        QTest::keyClick(c.button, c.key, c.modifiers);
        EXPECT_EQ(window.commands, c.commands)
            << c.button->text().toStdString() << " key " << c.key;
    }
    // A disabled drop-down opens nothing.
    window.EnableToolBarItem(22, false);
    window.commands.clear();
    QTest::keyClick(split, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(ToolBarTest, HelpExtrasTooltipsAndTheKnownItemList) {
    window.Open();
    const LToolBar::ToolBarItem rows[] = {
        Row(0, 31, "new", "新規", "新規作成"), Row(0, 32, "open", "開く", "開く"),
        Row(6, 0, nullptr, nullptr),           Row(0, 33, "print", "印刷", "印刷"),
        Row(2, 34, "hidden", "非表示", ""),    Row(3, 35, "mail", "メール", "メール送信"),
        Row(0, 36, "pdf", "PDF", "PDF保存"),   Row(16, 37, "share", "共有", "共有"),
    };
    // Ctrl+N for 31 and Ctrl+P for 33; the other commands have no key, so their tooltips stay
    // plain.
    const LKeyToCommandMap map[] = {{LKey(0x1004E, false), 31}, {LKey(0x10050, false), 33}};
    window.SetToolBarName("Frame");
    window.SetToolBarWithHelp(window, rows, std::size(rows), map, std::size(map));
    Settle();
    // Eight rows and two extras, a flexible space and the help item.
    EXPECT_EQ(window.vecItems.GetSize(), 10u);
    LStringLongTemplate<char> known;
    window.GetKnownItemList(known);
    // The list has the names in table order, parted by spaces. Of the ten items, the row of kind 2
    // and the two without a button are left out, which leaves seven; the help item appears under
    // its label.
    EXPECT_STREQ(known.c_str(), "new open print mail pdf share ヘルプ");
    char stored[kLFixedBufferSize];
    LUserSettingGetString("ToolBar", "Frame", "", stored);
    EXPECT_STREQ(stored, known.c_str());
    // The help item shows a key although the map passed in has no row for it.
    EXPECT_EQ(window.Button("ヘルプ")->toolTip(), QString::fromUtf8("ヘルプを表示 (Ctrl+?)"));
    EXPECT_EQ(window.Button("新規")->toolTip(), QString::fromUtf8("新規作成 (Ctrl+N)"));
    EXPECT_EQ(window.Button("開く")->toolTip(), QString::fromUtf8("開く"));
    // An empty tooltip stays empty.
    EXPECT_TRUE(window.Button("非表示")->toolTip().isEmpty());
    EXPECT_EQ(window.Visible().back(), "ヘルプ");
    // The flexible space comes right before the help item and pushes it to the far end.
    EXPECT_EQ(window.Visible()[window.Visible().size() - 2], "|");
    // The help item sends the help command.
    window.commands.clear();
    QTest::mouseClick(window.Button("ヘルプ"), Qt::LeftButton, {}, QPoint(5, 20));
    EXPECT_EQ(window.commands, (std::vector<int>{kCmToolBarHelp}));
}

TEST_F(ToolBarTest, MainWindowExtrasShareMenu) {
    window.Open();
    const LToolBar::ToolBarItem rows[] = {Row(0, 41, "invoice", "請求書")};
    window.SetToolBarName("Main");
    window.SetToolBarWithShareAndHelp(window, rows, std::size(rows), nullptr, 0);
    Settle();
    LStringLongTemplate<char> known;
    window.GetKnownItemList(known);
    // The extras follow the window's own items, share before help.
    EXPECT_STREQ(known.c_str(), "invoice シェア ヘルプ");
    // The next line uses the menu, so the test stops here if it was not made.
    ASSERT_TRUE(window.menuShare.pNSMenu);
    EXPECT_EQ(window.menuShare.pNSMenu->actions().size(), 4);
    window.commands.clear();
    QTest::mouseClick(window.Button("シェア"), Qt::LeftButton, {}, QPoint(5, 20));
    // A click on the share item sends a command to the window, even at x = 5, far from the right
    // edge.
    EXPECT_EQ(window.commands, (std::vector<int>{kCmToolBarShare}));
}

// Two tool bars with the same name keep that name but get different identifiers, because something
// is added after the underscore.
TEST(LToolBarName, IdentifierIsUniquePerProcessAndCut) {
    LToolBar first, second;
    first.SetToolBarName("Main");
    second.SetToolBarName("Main");
    EXPECT_STREQ(first.szToolBarName, "Main");
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(std::string(first.szToolBarID).rfind("jp.tev.tallion.Main_", 0), 0u);
    EXPECT_STRNE(first.szToolBarID, second.szToolBarID);
    std::string longName;
    for (int i = 0; i < 100; ++i)
        longName += "表";
    first.SetToolBarName(longName.c_str());
    // 100 characters of 3 bytes make 300. The cut falls after 86 whole characters, at 258 bytes,
    // since one more byte would split the next. The identifier is longer than the name by its
    // prefix and suffix, yet has to stay within 259.
    EXPECT_EQ(strlen(first.szToolBarName), 258u);
    EXPECT_LE(strlen(first.szToolBarID), 259u);
}

} // namespace
