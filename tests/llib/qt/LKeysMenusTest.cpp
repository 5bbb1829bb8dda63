// Keys from real key events, key maps with their standard keys, menus from tables with
// their routing, and pop-up menus asked through the question seam (offscreen platform).
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LKeyHandler.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the event loop for at least 30 ms so that shown windows, focus changes and posted events
// arrive before a test looks at them. The last call is needed for objects released with
// deleteLater: processEvents outside a running event loop leaves their deferred deletes pending.
void Settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

constexpr int kCmNew = 101;
constexpr int kCmDelete = 102;
constexpr int kCmQuit = 0x71756974;

// A window with a key map that records its commands, its keys and their focus.
class KeyWindow : public LMacWindow, public LKeyHandler {
public:
    // Logs the command and samples the edit focus before the base class acts on it, so both show
    // the state in which the command arrived. The flag is overwritten by each command and speaks
    // for the last one.
    void Command(int id, int detail) override {
        log.push_back("Command " + std::to_string(id));
        editFocusAtCommand = IsEditControlFocus();
        LMacWindow::Command(id, detail);
    }
    // Takes the place of the base handling. Commands() filters these entries out, so tests can
    // compare the sent commands exactly however often the controls are enabled.
    void EnableControls() override { log.push_back("EnableControls"); }
    void CmHelp() override { log.push_back("CmHelp"); }
    // Cancel never closes this window, so a test can send it again.
    bool CmCancel() override { return false; }
    // The key is recorded before the map is looked at, so keys also holds those that send nothing.
    // While map is null the lookup still knows the standard keys, such as 0x10051 for quit.
    bool EvKeyDown(LKey key) override {
        keys.push_back(key.uKey);
        return MapKeyToCommand(*this, key, map, mapCount);
    }
    bool EvKeyUp(LKey key) override {
        keysUp.push_back(key.uKey);
        return false;
    }

    // Makes the window its own key handler; the unchecked cast relies on hWindow being an
    // LCocoaViewBase. The log is cleared last, after Settle, so that nothing logged while opening
    // counts in a test. The key lists are not cleared here.
    void Open() {
        CreateCocoaWindow(400, 300, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        InitCommon(kLDialogCenterOnScreen, true);
        static_cast<LCocoaViewBase*>(hWindow)->SetKeyHandler(this);
        pKeyView = hWindow;
        pOwnerWindow = this;
        Settle();
        log.clear();
    }
    int Count(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : log)
            n += e == entry;
        return n;
    }
    // Keeps the order of sending. An entry counts when it starts with "Command" or is exactly
    // "CmHelp", the one command logged without a number.
    std::vector<std::string> Commands() const {
        std::vector<std::string> commands;
        for (const std::string& e : log)
            if (e.rfind("Command", 0) == 0 || e == "CmHelp")
                commands.push_back(e);
        return commands;
    }

    // Borrowed rows: tests point this at local arrays, so no key may reach the window once such an
    // array is out of scope.
    const LKeyToCommandMap* map = nullptr;
    size_t mapCount = 0;
    std::vector<std::string> log;
    std::vector<uint32_t> keys;
    std::vector<uint32_t> keysUp;
    bool editFocusAtCommand = false;
};

class KeysMenusTest : public ::testing::Test {
protected:
    // The menu state is static and was given the window's address, so it lets go first, then the
    // key handler, then the window itself. DestroyCommon is skipped when there is no hWindow. The
    // final Settle runs deferred deletes while the window member still exists.
    void TearDown() override {
        LMainMenu::SetMainMenu(nullptr, nullptr);
        window.DestroyKeyHandler();
        if (window.hWindow)
            window.DestroyCommon();
        Settle();
    }
    KeyWindow window;
};

// Must spell the entry just as KeyWindow::Command logs it, because whole strings are compared.
std::string Cmd(int id) {
    return "Command " + std::to_string(id);
}

TEST_F(KeysMenusTest, RealKeyEventsGiveTheKeyWords) {
    window.Open();
    QWidget* view = window.hWindow;
    view->setFocus();
    // A word is a key plus modifier bits: Ctrl 0x10000, Shift 0x20000, Alt 0x80000, Meta 0x100000.
    // A character key sits in the low bits, other keys in the top byte, so Alt+Return is
    // 0x24000000 + 0x80000. A shifted character is expected as its unshifted key: "?" gives 0x2F,
    // the code of "/", and "!" gives 0x31, the code of "1".
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint32_t word;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 0x10041},
        {Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier, 0x3002F},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0x20031},
        {Qt::Key_Return, Qt::AltModifier, 0x24080000},
        {Qt::Key_F7, Qt::ShiftModifier, 0x62020000},
        {Qt::Key_F20, Qt::NoModifier, 0x5A000000},
        {Qt::Key_Backspace, Qt::ControlModifier, 0x33010000},
        {Qt::Key_Delete, Qt::NoModifier, 0x75000000},
        {Qt::Key_PageDown, Qt::MetaModifier, 0x79100000},
        {Qt::Key_Comma, Qt::ControlModifier, 0x1002C},
    };
    for (const Case& c : cases) {
        window.keys.clear();
        QTest::keyClick(view, c.key, c.modifiers);
        // The modifier keys themselves come first.
        ASSERT_FALSE(window.keys.empty());
        EXPECT_EQ(window.keys.back(), c.word) << std::hex << c.word;
        // The key stays, its modifiers follow the released modifier keys.
        EXPECT_EQ(LKeyHandler::KeyDown.uKey, c.word & ~kLKeyModifierMask);
    }
    // Ctrl+a typed as a character is the same key as Ctrl+A.
    window.keys.clear();
    QTest::keyClick(view, 'a', Qt::ControlModifier);
    EXPECT_EQ(window.keys.back(), 0x10041u);
    // One row must catch both ways of typing the key. The log still holds what earlier clicks
    // sent, such as the help key, so the check below counts command 7 alone.
    const LKeyToCommandMap map[] = {{LKey(0x10041, false), 7}};
    window.map = map;
    window.mapCount = 1;
    QTest::keyClick(view, 'a', Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.Count(Cmd(7)), 2);
}

// A key without a character is named in menus as the desktop writes it (Qt's names, the
// arrows as arrows), whatever the modifiers: the key word of a real key event reads so.
TEST_F(KeysMenusTest, KeyNamesReadAsTheDesktopWritesThem) {
    window.Open();
    QWidget* view = window.hWindow;
    view->setFocus();
    struct Case {
        Qt::Key key;
        const char* name;
    } cases[] = {
        {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"}, {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Escape, "Esc"},    {Qt::Key_Delete, "Del"},  {Qt::Key_Home, "Home"},
        {Qt::Key_End, "End"},       {Qt::Key_PageUp, "PgUp"}, {Qt::Key_PageDown, "PgDown"},
        {Qt::Key_Left, "←"},        {Qt::Key_Right, "→"},     {Qt::Key_Up, "↑"},
        {Qt::Key_Down, "↓"},
    };
    for (const Case& c : cases) {
        // Two modifiers per key show that only the prefix changes: Home has to read Ctrl+Home and
        // then Alt+Home. The last recorded word is used because the modifier's own press is
        // recorded before it.
        for (auto [modifiers, prefix] :
             {std::pair{Qt::KeyboardModifiers(Qt::ControlModifier), "Ctrl+"},
              std::pair{Qt::KeyboardModifiers(Qt::AltModifier), "Alt+"}}) {
            window.keys.clear();
            QTest::keyClick(view, c.key, modifiers);
            ASSERT_FALSE(window.keys.empty());
            LStringLongTemplate<char> text;
            LKey(window.keys.back(), false).GetDescription(text);
            EXPECT_EQ(std::string(text.c_str()), std::string(prefix) + c.name);
        }
    }
}

TEST_F(KeysMenusTest, KeyMapsAndTheirStandardKeys) {
    window.Open();
    // Both rows have the same key but different commands, so the command that arrives tells which
    // row was picked.
    const LKeyToCommandMap onlyDelete[] = {{LKey(0x33000000, false), 1},
                                           {LKey(0x33000000, false), 2}};
    const LKeyToCommandMap onlyCommandDelete[] = {{LKey(0x33010000, false), 3},
                                                  {LKey(0x33010000, false), 4}};
    const LKeyToCommandMap own[] = {{LKey(0x10057, false), 5}};
    // An empty "what" means that nothing may be sent. With onlyDelete, Ctrl+Delete has no row of
    // its own and falls back to a plain Delete row; with onlyCommandDelete the fallback goes the
    // other way. Without a map there is nothing to fall back to and Delete sends nothing.
    struct Case {
        const LKeyToCommandMap* map;
        size_t count;
        uint32_t key;
        bool sent;
        std::string what;
    } cases[] = {
        {onlyDelete, 2, 0x33000000, true, Cmd(1)},
        {onlyDelete, 2, 0x33010000, true, Cmd(2)},        // the last Delete row
        {onlyCommandDelete, 2, 0x33000000, true, Cmd(3)}, // the first Ctrl+Delete row
        {onlyCommandDelete, 2, 0x33010000, true, Cmd(3)},
        {nullptr, 0, 0x33000000, false, ""},
        {nullptr, 0, 0x10051, true, Cmd(kCmQuit)},
        {nullptr, 0, 0x10057, true, Cmd(kCmCancel)},
        {own, 1, 0x10057, true, Cmd(5)}, // a map row comes before the standard keys
        {nullptr, 0, 0x3002F, true, "CmHelp"},
        {nullptr, 0, 0x35000000, false, ""}, // Escape outside a modal window
        {nullptr, 0, 0x1004E, false, ""},
    };
    for (const Case& c : cases) {
        window.log.clear();
        // Called directly with the rows of the case, so neither the focus nor window.map plays a
        // part.
        EXPECT_EQ(LKeyHandler::MapKeyToCommand(window, LKey(c.key, false), c.map, c.count), c.sent)
            << std::hex << c.key;
        std::vector<std::string> expected;
        if (!c.what.empty())
            expected.push_back(c.what);
        EXPECT_EQ(window.Commands(), expected) << std::hex << c.key;
    }
    // The flag alone is enough to make Escape a cancel key; no modal loop runs. It is put back so
    // that teardown meets an ordinary window.
    window.bModal = true;
    window.log.clear();
    EXPECT_TRUE(LKeyHandler::MapKeyToCommand(window, LKey(0x35000000, false), nullptr, 0));
    EXPECT_EQ(window.Commands(), (std::vector<std::string>{Cmd(kCmCancel)}));
    window.bModal = false;
}

TEST_F(KeysMenusTest, ModifierChangesReportTheFirstModifierOnly) {
    window.Open();
    // KeyDown is shared by all handlers and may still hold a key from an earlier test, which would
    // change what counts as newly pressed.
    LKeyHandler::KeyDown = LKey();
    window.keys.clear();
    // Shift and Alt go down together: only Shift is reported, Alt is then already held.
    QKeyEvent both(QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_FALSE(window.EvKeyFlagsChanged(both));
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier);
    window.EvKeyFlagsChanged(again);
    EXPECT_EQ(window.keys, (std::vector<uint32_t>{0x20000}));
    // Alt is still in the modifiers of this event, so the release must be told from the one that
    // is missing, Shift.
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::AltModifier);
    window.EvKeyFlagsChanged(shiftUp);
    EXPECT_EQ(window.keysUp, (std::vector<uint32_t>{0x20000}));
    // Real key events go the same way.
    window.keys.clear();
    QTest::keyPress(window.hWindow, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(window.keys, (std::vector<uint32_t>{0x10000}));
    QTest::keyRelease(window.hWindow, Qt::Key_Control, Qt::ControlModifier);
    // Alt is still held from the events made by hand above, so it has to be released as well
    // before the modifiers can read 0.
    QTest::keyRelease(window.hWindow, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(LKeyHandler::KeyDown.Modifiers(), 0u);
    EXPECT_FALSE(LKeyHandler::IsKeyPressed(LKey(0x10000, false)));
}

TEST(LPrepareForMenuItem, ShowsTheCaptionWithoutAcceleratorsOrShortcutText) {
    // The rules, one per row: a bracketed accelerator goes with its brackets, a single "&" goes
    // alone, "&&" becomes one "&", a tab cuts off itself and the rest, and an empty caption stays
    // empty.
    struct Case {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"新規請求書(&N)...", "新規請求書..."},
        {"&File", "File"},
        {"A&&B", "A&B"},
        {"保存\tCtrl+S", "保存"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        LPrepareForMenuItem(out, c.caption);
        EXPECT_STREQ(out, c.shown);
    }
    // Each of these characters takes 3 bytes in UTF-8, 300 in all. 86 of them take 258 bytes; an
    // 87th would need 261 and must not be cut in the middle.
    std::string longCaption;
    for (int i = 0; i < 100; ++i)
        longCaption += "あ";
    char out[kLFixedBufferSize];
    LPrepareForMenuItem(out, longCaption.c_str());
    EXPECT_EQ(strlen(out), 258u); // 86 whole characters within 259 bytes
}

// Rows are read in order. An id of -1 with a text opens a menu and -1 without one closes the
// innermost open menu; 0 is a separator. The fourth level of meaning is the third column, an image
// number. "詳細" opens inside "報告書", so two closing rows are needed before "ファイル" can start at the
// top level.
const LMenuItem kReportMenu[] = {
    {-1, "報告書(&R)", 0},
    {1201, "未回収売掛金(&U)", 0},
    {0, nullptr, 0},
    {1202, "請求書(&I)", 0},
    {-1203, "A&&B", 338},
    {-1, "詳細", 0},
    {1204, "月別", 0},
    {-1, nullptr, 0},
    {-1, nullptr, 0},
    {-1, "ファイル", 0},
    {kCmNew, "新規(&N)", 0},
    {1007, "画像あり", 338},
    {1008, "ショートカット", 338},
    {-1, nullptr, 0},
};

QMenu* AsQMenu(QWidget* widget) {
    return qobject_cast<QMenu*>(widget);
}

// Gives one entry per action, with "-" for a separator. A submenu appears by its own title only;
// its items need a second call on its menu.
QStringList Texts(QWidget* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

class MenuBarTest : public KeysMenusTest {
protected:
    // The window must be open first, because pCocoaWindow takes the bar. The inherited TearDown
    // later unties the static main menu from both.
    void SetUp() override {
        window.Open();
        bar = new QMenuBar();
        window.pCocoaWindow->SetMenuBarWidget(bar);
        LMainMenu::SetMainMenu(bar, &window);
    }
    // LMenuAdd is given the row to start at and returns the row to go on with, so the loop carries
    // the index from one top-level menu to the next until the table is used up.
    void AddTable() {
        size_t index = 0;
        while (index < std::size(kReportMenu))
            index = LMenuAdd(LMainMenu::theMainMenu, kReportMenu, index, std::size(kReportMenu),
                             kMap, std::size(kMap));
    }
    // Ctrl+N, Ctrl+Shift+U and Ctrl+/. Command 1202 has no row on purpose: a later check relies on
    // its shortcut staying as it was.
    static inline const LKeyToCommandMap kMap[] = {
        {LKey(0x1004E, false), kCmNew}, {LKey(0x30055, false), 1201}, {LKey(0x1002F, false), 1008}};
    QMenuBar* bar = nullptr;
};

TEST_F(MenuBarTest, TablesBuildMenusOnceWithShortcutsAsText) {
    AddTable();
    AddTable(); // adding again replaces the menus
    Settle();
    // An ASSERT, because the code below indexes both top-level actions.
    ASSERT_EQ(Texts(bar), (QStringList{"報告書", "ファイル"}));
    QMenu* report = bar->actions()[0]->menu();
    // QMenu draws what follows the tab in its shortcut column, but the text alone does not make
    // the key work. "A&&B" keeps its doubled "&" here, since Qt itself shows that as one.
    EXPECT_EQ(Texts(report),
              (QStringList{"未回収売掛金\tCtrl+Shift+U", "-", "請求書", "A&&B", "詳細"}));
    EXPECT_EQ(Texts(report->actions()[4]->menu()), (QStringList{"月別"}));
    // The negative row sends its positive command and has no image.
    QAction* negative = report->actions()[3];
    EXPECT_EQ(LCocoaMenuImpl::itemCommand(negative), 1203);
    EXPECT_TRUE(negative->icon().isNull());
    EXPECT_TRUE(negative->shortcut().isEmpty());
    QMenu* file = bar->actions()[1]->menu();
    EXPECT_EQ(Texts(file), (QStringList{"新規\tCtrl+N", "画像あり", "ショートカット\tCtrl+/"}));
    // A shortcut row wins over the image.
    EXPECT_FALSE(file->actions()[1]->icon().isNull());
    EXPECT_TRUE(file->actions()[2]->icon().isNull());
    char caption[kLFixedBufferSize];
    LMainMenu::theMainMenu.GetMenuItemCaption(0, caption);
    EXPECT_STREQ(caption, "報告書");

    negative->trigger();
    EXPECT_EQ(window.Commands(), (std::vector<std::string>{Cmd(1203)}));

    // Operations by command reach every item with the command.
    LMainMenu::SetMenuTitle(1202, "請求書一覧(&L)");
    // Both ends of the range are included: 1202 turns disabled, while 1204 outside it stays
    // enabled.
    LMainMenu::EnableMenuItemRange(1201, 1202, false);
    EXPECT_FALSE(LMainMenu::IsMenuItemEnabled(1202));
    EXPECT_TRUE(LMainMenu::IsMenuItemEnabled(1204));
    // The new id comes first, then the item it follows. The separator call below names 1204 only
    // to find its menu and then inserts at position 0 of that submenu, not of the bar.
    LMainMenu::InsertMenuItemAfter(1205, 1204, "年別");
    LMainMenu::InsertMenuSeparator(1204, 0);
    LMainMenu::RemoveMenuItem(1201);
    LMainMenu::SetMenuShortcut(1202, kMap, std::size(kMap)); // no row: unchanged
    Settle();
    // Removing 1201 leaves the separator that followed it, which now comes first.
    EXPECT_EQ(Texts(report), (QStringList{"-", "請求書一覧", "A&&B", "詳細"}));
    EXPECT_EQ(Texts(report->actions()[3]->menu()), (QStringList{"-", "月別", "年別"}));
    // A command that no item has reads as disabled.
    EXPECT_FALSE(LMainMenu::IsMenuItemEnabled(9999));
}

TEST_F(MenuBarTest, ModalRunsDisableTheMenuBarOnce) {
    AddTable();
    // The calls are counted: 2 after these lines, 1 after the first EnableMenus, which still keeps
    // the bar disabled, and 0 after the second.
    LMainMenu::DisableMenus();
    LMainMenu::DisableMenus();
    for (QAction* top : bar->actions())
        EXPECT_FALSE(top->isEnabled());
    LMainMenu::EnableMenus();
    EXPECT_FALSE(bar->actions()[0]->isEnabled());
    LMainMenu::EnableMenus();
    for (QAction* top : bar->actions())
        EXPECT_TRUE(top->isEnabled());
    LMainMenu::EnableMenus(); // no modal state left: nothing to undo
    // The count is unsigned, so a surplus EnableMenus must stop at 0 rather than wrap round.
    EXPECT_EQ(LMainMenu::uRefCount, 0u);

    // A submenu attached to an item while a modal run is under way leaves the bar disabled.
    LMainMenu::DisableMenus();
    LPopupMenu recent;
    recent.Create(&window, "");
    recent.AppendMenuItem(1301, "最近の請求書");
    // Looks the item up by its command and returns it with the menu attached, or null when no item
    // has the command, as the last check shows.
    QAction* item = LCocoaMenuImpl::addSubmenuToCommand(bar, 1202, AsQMenu(recent.pNSMenu));
    ASSERT_TRUE(item);
    recent.pNSMenu = nullptr; // the item keeps it now
    EXPECT_EQ(Texts(item->menu()), (QStringList{"最近の請求書"}));
    EXPECT_FALSE(bar->actions()[0]->isEnabled());
    LMainMenu::EnableMenus();
    EXPECT_TRUE(bar->actions()[0]->isEnabled());
    EXPECT_FALSE(LCocoaMenuImpl::addSubmenuToCommand(bar, 9999, nullptr));
}

TEST_F(MenuBarTest, MouseChoiceAndShortcutEachSendOnce) {
    AddTable();
    // The window's map and the menu's shortcut text both name Ctrl+N. A single logged command
    // below shows that the key is not answered twice.
    const LKeyToCommandMap keys[] = {{LKey(0x1004E, false), kCmNew}};
    window.map = keys;
    window.mapCount = 1;
    // The field needs the focus before the menu opens; otherwise the later focus check would hold
    // without anything being given up.
    auto* field = new QLineEdit(window.hWindow);
    window.RegisterControl(field, 20);
    field->show();
    field->setFocus();

    QMenu* file = bar->actions()[1]->menu();
    // popup() returns at once, unlike exec(), so the test can go on and click. Settle lets the
    // menu appear before the position of its item is used.
    file->popup(QPoint(50, 50));
    Settle();
    QAction* item = file->actions()[0];
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(item).center());
    Settle();
    EXPECT_EQ(window.Commands(), (std::vector<std::string>{Cmd(kCmNew)}));
    // The field gave up the focus before the command ran.
    EXPECT_FALSE(window.editFocusAtCommand);

    window.log.clear();
    // The key click goes to the view, whose key handler is the window, so the focus is moved there
    // from wherever the menu left it.
    window.hWindow->setFocus();
    QTest::keyClick(window.hWindow, Qt::Key_N, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(window.Commands(), (std::vector<std::string>{Cmd(kCmNew)}));
}

class ScriptedAsker : public LGuiQuestionAsker {
public:
    // Copies the question for the test to inspect and answers with the index of the choice that
    // equals answerText, the last one if several do. With no match the answer keeps its default
    // choice.
    LGuiAnswer Ask(LMacWindow*, const LGuiQuestion& q) override {
        kind = q.kind;
        choices.clear();
        for (size_t i = 0; i < q.choices.GetCount(); ++i)
            choices.push_back(q.choices[i]);
        LGuiAnswer answer;
        for (size_t i = 0; i < choices.size(); ++i)
            if (answerText == choices[i])
                answer.choice = static_cast<int>(i);
        return answer;
    }
    std::string answerText;
    LGuiQuestionKind kind = LGuiQuestionKind::kAlert;
    std::vector<std::string> choices;
};

TEST_F(KeysMenusTest, PopupMenusAreAskedThroughTheSeam) {
    window.Open();
    ScriptedAsker asker;
    // The asker is a local object behind a global pointer, so it must be unset before the test
    // returns. The checks in between are EXPECTs, which do not leave the test early; an ASSERT
    // could skip the reset at the end.
    LGuiSetQuestionAsker(&asker);
    const LKeyToCommandMap keys[] = {{LKey(0x10043, false), 11}};
    // Builds a fresh menu for each answer. Both menus are locals that end with the call, while the
    // key rows outside outlive them all.
    auto ask = [&](const std::string& answer) {
        LPopupMenu menu;
        menu.Create(&window, "");
        menu.pKeyMap = keys;
        menu.nKeyMapCount = 1;
        menu.AppendMenuItem(11, "コピー(&C)");
        menu.AppendMenuSeparator();
        menu.AppendMenuItemWithShortcut(12, "削除", LKey(0x33000000, false));
        menu.EnableMenuItem(12, false);
        LPopupMenu sub;
        sub.Create(&window, "");
        sub.AppendMenuItem(13, "月別");
        menu.AppendSubMenu(sub, "表示");
        asker.answerText = answer;
        window.log.clear();
        menu.ShowPopupMenu(window, nullptr, QPoint(5, 5), false);
    };
    ask("コピー");
    EXPECT_EQ(asker.kind, LGuiQuestionKind::kPopupMenu);
    // The choices are one flat list: accelerators are stripped, shortcuts are left out, a
    // separator is an empty string, and the submenu's item follows the submenu's title. The
    // disabled item is offered as well.
    EXPECT_EQ(asker.choices, (std::vector<std::string>{"コピー", "", "削除", "表示", "月別"}));
    EXPECT_EQ(window.Commands(), (std::vector<std::string>{Cmd(11)}));
    EXPECT_EQ(LCocoaMenuImpl::currentPopupMenuWindow(), nullptr);
    ask("月別"); // from the submenu, kept as a copy
    EXPECT_EQ(window.Commands(), (std::vector<std::string>{Cmd(13)}));
    ask("削除"); // disabled
    EXPECT_TRUE(window.Commands().empty());
    ask("表示"); // a submenu item sends nothing
    EXPECT_TRUE(window.Commands().empty());
    ask(""); // dismissed
    EXPECT_TRUE(window.Commands().empty());
    LGuiSetQuestionAsker(nullptr);
}

TEST(LPopupMenuPlacement, KeepsTheMenuTenPixelsInsideTheScreen) {
    const QRect screen(0, 0, 1024, 768);
    const QSize menu(200, 100);
    // The far limit is screen size less menu size less 10: 1024 - 200 - 10 = 814 across and 768 -
    // 100 - 10 = 658 down. A position already inside the margins is left alone.
    struct Case {
        QPoint at;
        QPoint placed;
    } cases[] = {
        {{1000, 300}, {814, 300}}, // near the right edge
        {{2, 3}, {10, 10}},
        {{500, 700}, {500, 658}},
        {{400, 300}, {400, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LPopupMenuPlacement(screen, menu, c.at), c.placed);
}

} // namespace
