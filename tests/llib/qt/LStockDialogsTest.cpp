// The stock dialogs driven on real widgets: one line of text, choosing or typing a value
// with a remembered history, the command-link menu and the key dialog's key map.
#include "LControlTestWindow.h"

#include "llib/gen/LUserSettings.h"
#include "llib/qt/LDialogMenu.h"
#include "llib/qt/LMacKeyDialog.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LStockDialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The dialog running modally now, or null.
LMacWindow* ActiveDialog() {
    // With no modal widget up, activeModalWidget() returns null and dynamic_cast passes the null
    // on, so "no dialog" and "a modal widget of another kind" take the same path to the null
    // result below.
    auto* impl = dynamic_cast<LCocoaWindowImpl*>(QApplication::activeModalWidget());
    return impl && impl->GetManager() ? impl->GetManager()->GetLlibWindow() : nullptr;
}

// Runs action on the dialog once its modal run has started.
void WhenOpen(std::function<void(LMacWindow&)> action) {
    // A zero timer fires only once an event loop runs, and here that is the loop of the modal run.
    // WhenOpen therefore has to come before the call that opens the dialog, since that call blocks
    // until the dialog ends. The action is captured by value because WhenOpen has returned by
    // then; the locals the action itself refers to are still alive, as the test is blocked in the
    // modal call.
    QTimer::singleShot(0, [action] {
        LMacWindow* dialog = ActiveDialog();
        // ASSERT_NE returns from this lambda only. The test body goes on, and the action is not
        // run on a null dialog.
        ASSERT_NE(dialog, nullptr);
        action(*dialog);
    });
}

std::string Text(LMacWindow& d, int id) {
    // Zeroed, so the result is an empty string when nothing is written for the id.
    char buf[kLFixedBufferSize] = {};
    d.GetStaticText(id, buf);
    return buf;
}

// Each test gets a fresh fixture, and with it an owner window opened in SetUp. The tests pass
// owner.hWindow as the parent of the dialog they run.
class StockDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { owner.Open(); }
    LControlTestWindow owner;
};

TEST_F(StockDialogsTest, TextEditRoundTrip) {
    // The buffer carries the value both ways: its text fills the field on opening, and OK writes
    // the edited text back into it.
    char buffer[kLFixedBufferSize] = "株式会社サンプル";
    std::string label, field;
    // Starts as the opposite of what is expected, so the check after the run also fails when the
    // action never ran.
    bool helpShown = true;
    WhenOpen([&](LMacWindow& d) {
        label = Text(d, kIdStockLabel);
        char text[kLFixedBufferSize];
        field = d.GetText(kIdStockTextInput, text);
        helpShown = d.GetControl(kCmHelp)->isVisible();
        auto* input = qobject_cast<QLineEdit*>(d.GetControl(kIdStockTextInput));
        ASSERT_NE(input, nullptr);
        // Reads as "if the field has the focus, its text is selected". A field without the focus
        // passes whatever its selection.
        EXPECT_TRUE(input->hasSelectedText() || !input->hasFocus());
        input->setFocus();
        // insert() replaces the selection. Without selectAll() the new name could be added to the
        // old one at the cursor, and the buffer would hold both.
        input->selectAll();
        input->insert(QStringLiteral("有限会社テスト"));
        d.SendCommand(kCmOk);
    });
    EXPECT_TRUE(LTextEdit(buffer, "取引先名", owner.hWindow));
    EXPECT_EQ(label, "取引先名:") << "a null label is the caption and a colon";
    EXPECT_EQ(field, "株式会社サンプル");
    EXPECT_FALSE(helpShown) << "no help topic, no Help";
    EXPECT_STREQ(buffer, "有限会社テスト");

    // Cancel leaves the buffer alone; the label, prompt, Help and OK text as given.
    std::string okText, prompt;
    // The second run reuses label and helpShown, so each is read again here before the checks
    // below compare it with the new arguments.
    WhenOpen([&](LMacWindow& d) {
        label = Text(d, kIdStockLabel);
        char text[kLFixedBufferSize];
        d.GetButtonText(kCmOk, text);
        okText = text;
        // The prompt is the field's placeholder, not its text, so it has to be read from the line
        // edit itself.
        prompt = qobject_cast<QLineEdit*>(d.GetControl(kIdStockTextInput))
                     ->placeholderText()
                     .toStdString();
        helpShown = d.GetControl(kCmHelp)->isVisible();
        // The field is changed before Cancel. Otherwise an unchanged buffer would only show that
        // nothing had been typed, not that the edit was dropped.
        d.SetText(kIdStockTextInput, "捨てる");
        d.SendCommand(kCmCancel);
    });
    // The four extra arguments replace the defaults of the first run: a label shown as given
    // without an added colon, a help topic that makes the Help button visible, the prompt, and the
    // text of the OK button.
    EXPECT_FALSE(
        LTextEdit(buffer, "取引先名", owner.hWindow, "新しい名前", "customers", "名前", "保存"));
    EXPECT_EQ(label, "新しい名前");
    EXPECT_EQ(okText, "保存");
    EXPECT_EQ(prompt, "名前");
    EXPECT_TRUE(helpShown);
    EXPECT_STREQ(buffer, "有限会社テスト");
}

TEST_F(StockDialogsTest, TextEditLayoutKeepsFieldBetweenLabelAndButtons) {
    char buffer[kLFixedBufferSize] = "";
    QRect label, field, ok;
    QSize client;
    // The geometry is taken while the dialog is open and compared after it has ended. The answer
    // of LTextEdit does not matter here, so Cancel is used and the result ignored.
    WhenOpen([&](LMacWindow& d) {
        label = d.GetControl(kIdStockLabel)->geometry();
        field = d.GetControl(kIdStockTextInput)->geometry();
        ok = d.GetControl(kCmOk)->geometry();
        int w = 0, h = 0;
        d.GetClientSize(w, h);
        client = QSize(w, h);
        d.SendCommand(kCmCancel);
    });
    LTextEdit(buffer, "件名", owner.hWindow);
    EXPECT_EQ(client, QSize(480, 125));
    // QRect::bottom() is the last row inside the rectangle: a label with top 10 and height 20 ends
    // at 29. "Greater than" therefore means that the two share no row of pixels, and a field
    // starting at 30 would pass.
    EXPECT_GT(field.top(), label.bottom());
    EXPECT_GT(ok.top(), field.bottom());
    EXPECT_LE(ok.bottom(), client.height());
    EXPECT_LE(field.right(), client.width());
}

// Typing a new value stores it at the front of the history; the next opening offers
// and preselects it.
TEST_F(StockDialogsTest, ComboBoxSelectRoundTripWithHistory) {
    // Names the group of user settings that holds the history: "Count" is the number of entries
    // and "Item 0" the newest one.
    constexpr const char* kHistory = "Test/Cities";
    char result[kLFixedBufferSize] = "";
    // Both flags start as the opposite of the expected values, so they pass only if the action
    // read them.
    bool comboShown = false, listShown = true;
    WhenOpen([&](LMacWindow& d) {
        comboShown = d.GetControl(kIdStockComboBox)->isVisible();
        listShown = d.GetControl(kIdStockPullDown)->isVisible();
        // An editable combo box keeps its text in a child line edit. Inserting there acts on the
        // same editor a user types into.
        auto* edit = d.GetControl(kIdStockComboBox)->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->insert(QStringLiteral("大阪"));
        d.SendCommand(kCmOk);
    });
    {
        // The dialog lives in a block of its own and is gone before the second one is made. What
        // the second opening offers then comes from the settings and from result, not from state
        // left in the first object.
        LComboBoxSelectDlg dialog;
        // With the flag true and a history key but no array, the dialog shows the editable combo
        // box and hides the pull-down list.
        dialog.LComboBoxSelectInit(result, kHistory, nullptr, "都市", nullptr, true, nullptr);
        EXPECT_TRUE(dialog.Open(owner.hWindow));
    }
    EXPECT_TRUE(comboShown);
    EXPECT_FALSE(listShown);
    EXPECT_STREQ(result, "大阪");
    // One entry after the first OK, which holds only if the history had no other city when the
    // test started.
    EXPECT_EQ(LUserSettingGet<int>(kHistory, "Count", 0), 1);

    int count = 0, selected = -1;
    std::string label;
    WhenOpen([&](LMacWindow& d) {
        count = d.CBGetCount(kIdStockComboBox);
        // result still holds 大阪 from the first run. It matches entry 0 of the history, hence the
        // expected selection 0 with a count of 1.
        selected = d.CBGetCurSel(kIdStockComboBox);
        label = Text(d, kIdStockLabel);
        d.CBSetText(kIdStockComboBox, "京都");
        d.SendCommand(kCmOk);
    });
    {
        LComboBoxSelectDlg dialog;
        dialog.LComboBoxSelectInit(result, kHistory, nullptr, "都市", nullptr, true, nullptr);
        EXPECT_TRUE(dialog.Open(owner.hWindow));
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(label, "都市") << "a null label shows the caption";
    EXPECT_STREQ(result, "京都");
    // The second answer has to be at the front now, ahead of 大阪, which was entry 0 when this
    // dialog opened.
    char first[kLFixedBufferSize] = "";
    LUserSettingGetString(kHistory, "Item 0", "", first);
    EXPECT_STREQ(first, "京都");
}

// The pull-down form: entries from the array, a preset value not in it selects nothing,
// and the answer is the chosen entry's text; Cancel leaves the buffer alone.
TEST_F(StockDialogsTest, ComboBoxSelectPullDownFromItems) {
    // The null entry ends the array, as no count is passed to LComboBoxSelectInit.
    const char* items[] = {"現金", "振込", "手形", nullptr};
    char result[kLFixedBufferSize] = "小切手";
    // Starts at a valid index, so the -1 expected below must have been read from the list.
    int selected = 0;
    bool comboShown = true;
    WhenOpen([&](LMacWindow& d) {
        selected = d.PDLGetCurSel(kIdStockPullDown);
        comboShown = d.GetControl(kIdStockComboBox)->isVisible();
        // Index 2 is 手形, counted from 0 (現金 0, 振込 1, 手形 2), and that is the text OK puts into
        // result.
        d.PDLSetCurSel(kIdStockPullDown, 2);
        d.SendCommand(kCmOk);
    });
    LComboBoxSelectDlg dialog;
    // The same call as in the history test, but with no key, an array, and the flag false, which
    // brings up the pull-down list instead of the combo box.
    dialog.LComboBoxSelectInit(result, nullptr, items, "支払方法", "方法：", false, nullptr);
    EXPECT_TRUE(dialog.Open(owner.hWindow));
    EXPECT_EQ(selected, -1);
    EXPECT_FALSE(comboShown);
    EXPECT_STREQ(result, "手形");

    // The owned list when there is neither history nor array; the preset is selected.
    LComboBoxSelectDlg owned;
    owned.SetOwnedItems({"A", "B"});
    // Replaces the 手形 left by the first dialog. "B" is entry 1 of the owned list, hence the
    // expected selection 1.
    strcpy(result, "B");
    // Queuing the action before LComboBoxSelectInit does no harm, as the timer waits for the event
    // loop that Open runs.
    WhenOpen([&](LMacWindow& d) {
        selected = d.PDLGetCurSel(kIdStockPullDown);
        // Moves the selection to "A" before Cancel, so a result that is still "B" shows that the
        // choice was discarded.
        d.PDLSetCurSel(kIdStockPullDown, 0);
        d.SendCommand(kCmCancel);
    });
    owned.LComboBoxSelectInit(result, nullptr, nullptr, "選択", nullptr, false, nullptr);
    EXPECT_FALSE(owned.Open(owner.hWindow));
    EXPECT_EQ(selected, 1);
    EXPECT_STREQ(result, "B");
}

// A row holds the command Run returns, the link's label and an optional note. Links are numbered
// by row from kIdDialogMenuFirstLink, so the link at +2 answers 13. The row with command 0 ends
// the table and has to stay last.
const LDialogMenuItem kMenuItems[] = {
    {11, "新しい請求書", "空の請求書から始めます"},
    {12, "見積書から作成", nullptr},
    {13, "前回の請求書をコピー", "最後に作った請求書の内容を使います"},
    {0, nullptr, nullptr},
};

// Each case ends the menu in another way. A link's own id never comes back: Run translates it to
// the row's command, and gives -1 for Cancel and Escape. The default command picks the link that
// Return presses: 12 is the second row, while 99 is in no row and falls back to the first,
// answering 11.
TEST_F(StockDialogsTest, DialogMenuAnswers) {
    struct Case {
        const char* name;
        int defaultCommand;
        std::function<void(LMacWindow&)> act;
        int answer;
    } cases[] = {
        {"first link", 12, [](LMacWindow& d) { d.SendCommand(kIdDialogMenuFirstLink); }, 11},
        {"last link clicked", 12,
         [](LMacWindow& d) {
             // A real mouse click in the middle of the link, in the link's own coordinates, where
             // the case above sends the command directly.
             QWidget* link = d.GetControl(kIdDialogMenuFirstLink + 2);
             QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
         },
         13},
        {"Return presses the default", 12,
         [](LMacWindow& d) { QTest::keyClick(d.GetCocoaWindow()->focusWidget(), Qt::Key_Return); },
         12},
        {"unmatched default is the first link", 99,
         [](LMacWindow& d) { QTest::keyClick(d.GetCocoaWindow()->focusWidget(), Qt::Key_Return); },
         11},
        {"Cancel", 12, [](LMacWindow& d) { d.SendCommand(kCmCancel); }, -1},
        {"Escape", 12, [](LMacWindow& d) { QTest::keyClick(d.GetCocoaWindow(), Qt::Key_Escape); },
         -1},
    };
    for (const Case& c : cases) {
        LDialogMenu menu(owner.hWindow, "請求書の作成", "どの方法で作成しますか？", nullptr,
                         kMenuItems, c.defaultCommand, false);
        // The condition is never true, so RunUntil uses up its whole limit of 20. That gives the
        // dialog time to settle before the key cases ask for its focus widget. c is captured by
        // reference, which holds because Run blocks within the same pass of the loop.
        WhenOpen([&](LMacWindow& d) { RunUntil([&] { return false; }, 20), c.act(d); });
        EXPECT_EQ(menu.Run(), c.answer) << c.name;
        // The menu object outlives its window, and Run has to leave hWindow cleared.
        EXPECT_EQ(menu.hWindow, nullptr) << c.name;
    }
}

// Links stack in item order under the heading and the text, as wide as the content;
// the check box's state comes back; without Cancel neither Escape nor the close box
// ends the dialog.
TEST_F(StockDialogsTest, DialogMenuLayoutCheckBoxAndNoCancel) {
    LDialogMenu menu(owner.hWindow, "確認", "次に何をしますか？", "請求書を保存しました。",
                     kMenuItems, 11, true);
    menu.bShowCheckBox = true;
    // Has to be set before Run: the action below finds no kCmCancel control at all, not merely a
    // disabled one.
    menu.NoCancel();
    // Again the opposite of what is expected, so an action that never ran fails the checks.
    bool stillOpen = false, hasCancel = true;
    QRect heading, text, links[3], check;
    WhenOpen([&](LMacWindow& d) {
        heading = d.GetControl(kIdDialogMenuHeading)->geometry();
        text = d.GetControl(kIdDialogMenuText)->geometry();
        for (int i = 0; i < 3; ++i)
            links[i] = d.GetControl(kIdDialogMenuFirstLink + i)->geometry();
        check = d.GetControl(kIdDialogMenuCheckBox)->geometry();
        hasCancel = d.GetControl(kCmCancel) != nullptr;
        // Escape and the close request both come before the one validity check, so stillOpen is
        // true only if the dialog survived both.
        QTest::keyClick(d.GetCocoaWindow(), Qt::Key_Escape);
        d.GetCocoaWindow()->close();
        stillOpen = d.IsWindowValid();
        // Cleared while the dialog is open; bCheckBoxState has to show this value after Run.
        d.SetCheck(kIdDialogMenuCheckBox, false);
        // The link at +1 belongs to the second row, hence the answer 12.
        d.SendCommand(kIdDialogMenuFirstLink + 1);
    });
    EXPECT_EQ(menu.Run(), 12);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(hasCancel);
    EXPECT_FALSE(menu.bCheckBoxState);
    EXPECT_GT(text.top(), heading.bottom());
    EXPECT_GT(links[0].top(), text.bottom());
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(links[i].top(), links[i - 1].bottom());
        EXPECT_EQ(links[i].width(), links[0].width());
    }
    EXPECT_EQ(links[0].left(), heading.left());
    EXPECT_GT(check.top(), links[2].bottom());
}

// A key dialog sends the command of its key map's row and leaves other keys alone.
TEST_F(StockDialogsTest, KeyDialogMapsKeysToCommands) {
    // Records each command in order of arrival and then passes it on. The call to the base class
    // is needed: without it kCmOk would be noted but would not end the modal run.
    class KeyDialog : public LMacKeyDialog<LDialog> {
    public:
        void Command(int id, int detail) override {
            commands.push_back(id);
            LMacKeyDialog<LDialog>::Command(id, detail);
        }
        std::vector<int> commands;
    };
    // A single row: the command key with E sends 700.
    static const LKeyToCommandMap kKeys[] = {{LKey(kLKeyCommand | 'E', false), 700}};
    KeyDialog dialog;
    dialog.SetKeyMap(kKeys, 1);
    bool handled = true;
    WhenOpen([&](LMacWindow& d) {
        // The key goes to the content widget as a real key event, with Qt's ControlModifier
        // expected to match kLKeyCommand in the map.
        QTest::keyClick(d.hWindow, Qt::Key_E, Qt::ControlModifier);
        // Called directly because the return value is the point: false tells the caller that the
        // key has no row and is still free for others. handled starts as true so that the false
        // must come from here.
        handled = dialog.EvKeyDown(LKey(kLKeyCommand | 'J', false));
        d.SendCommand(kCmOk);
    });
    LDialog::OpenGenData gen("キー", 300, 100, nullptr, true);
    EXPECT_TRUE(dialog.Open(owner.hWindow, gen));
    // front() on an empty vector is undefined, so the test stops here if no command arrived. Only
    // the first entry is compared, as the OK that ends the dialog may follow it.
    ASSERT_FALSE(dialog.commands.empty());
    EXPECT_EQ(dialog.commands.front(), 700);
    EXPECT_FALSE(handled);
    EXPECT_EQ(dialog.pKeyView, nullptr) << "unregistered after the run";
}

} // namespace
