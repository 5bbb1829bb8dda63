// The window's pull-down list and combo-box operations by id on a sample window: what
// they set and answer, what an id of another kind answers, which user action sends
// which command, and the histories kept in the user's settings.
#include "LControlTestWindow.h"

#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaComboBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

// No header declares this function: the file that defines it and this one each carry their own
// declaration. A change to its parameters has to be made in both places, or the mismatch shows
// only when linking.
void AddPullDownSampleFamily(LMacWindow& w, int x, int y);

namespace {

// The fixture places controls under the first two ids. No control gets the third, so it stands for
// an id the window does not know.
constexpr int kList = 40;
constexpr int kBox = 50;
constexpr int kMissing = 99;

// Steps join several answers into one string, often without a separator: -1 followed by an empty
// text reads "-1", and 4 followed by a text reads "4領収書".
std::string N(long long value) {
    return std::to_string(value);
}

// A count of zero or less gives an empty string, since the count is tested before each append.
std::string Repeat(const std::string& text, int n) {
    std::string out;
    while (n-- > 0)
        out += text;
    return out;
}

// Each test gets a fresh window with one placed list and one placed combo box. Commands are
// cleared after this preparation, but the refresh counter is not, so tests compare it with a value
// they read themselves.
class PullDownComboApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open();
        window.AddPullDownList(kList, 10, 10, 200, 25);
        window.AddComboBox(kBox, 10, 50, 250);
        window.commands.clear();
    }
    std::string ListText() {
        // The buffer starts with a marker, so a getter that leaves it untouched answers "stale"
        // and cannot be mistaken for one that answers an empty text.
        char out[kLFixedBufferSize] = "stale";
        window.PDLGetText(kList, out);
        return out;
    }
    std::string BoxText() {
        char out[kLFixedBufferSize] = "stale";
        window.CBGetText(kBox, out);
        return out;
    }
    std::string BoxItem(int index) {
        char out[kLFixedBufferSize] = "stale";
        window.CBGetItemText(kBox, index, out);
        return out;
    }
    // The cast is unchecked. It holds because SetUp() creates this id with AddComboBox(); the
    // tests must not reuse the id for another kind of control.
    LCocoaComboBoxImpl* Box() { return static_cast<LCocoaComboBoxImpl*>(window.GetControl(kBox)); }
    // A press where the user would press: on the child under the point.
    void PressBox(int x) {
        // QtTest delivers a mouse event to exactly the widget it is given and does not look for a
        // child under the point. The child is therefore found first and the point translated into
        // its coordinates; where there is no child, the box itself is pressed and the point stays
        // as it is.
        QWidget* box = Box();
        QPoint point(x, box->height() / 2);
        QWidget* target = box->childAt(point);
        if (!target)
            target = box;
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(box, point));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(box, point));
    }
    LControlTestWindow window;
};

// The steps are one script on one window: each starts from the entries and choice the earlier ones
// left. Adding, removing or reordering a step changes the indexes and counts expected further
// down.
TEST_F(PullDownComboApiTest, OperationsSetAndAnswerAndSendNothing) {
    LMacWindow& w = window;
    // Each character takes 3 bytes in UTF-8, so the text is 300 bytes. The 86 characters expected
    // back are 258 bytes; the cut falls between characters and leaves no partial one.
    const std::string longText = Repeat("あ", 100);
    struct Step {
        const char* what;
        std::function<std::string()> op;
        std::string expected;
    };
    const Step steps[] = {
        // Creation.
        {"a placed list is 3 higher", [&] { return N(w.GetControl(kList)->height()); }, "28"},
        {"a placed combo box is 24 high", [&] { return N(w.GetControl(kBox)->height()); }, "24"},
        {"unplaced controls wait at the parking place",
         [&] {
             // Both controls are added without a position. The answer joins the list's y and width
             // with the box's y and height, hence "-300 500 -300 30".
             w.AddPullDownList(41);
             w.AddComboBox(51);
             QRect list = w.GetControl(41)->geometry(), box = w.GetControl(51)->geometry();
             return N(list.y()) + " " + N(list.width()) + " " + N(box.y()) + " " + N(box.height());
         },
         "-300 500 -300 30"},
        // Pull-down list.
        {"fill",
         [&] {
             // The null pointer ends the array and is not an entry, so three texts give a count of
             // 3.
             const char* texts[] = {"請求書", "見積書", "注文書", nullptr};
             w.PDLFill(kList, texts);
             return N(w.PDLGetCount(kList));
         },
         "3"},
        {"nothing chosen at first", [&] { return N(w.PDLGetCurSel(kList)) + ListText(); }, "-1"},
        {"append", [&] { return N(w.PDLAddString(kList, "納品書")); }, "3"},
        {"insert", [&] { return N(w.PDLInsertString(kList, 1, "領収書")); }, "1"},
        {"find a text", [&] { return N(w.PDLFindString(kList, "見積書")); }, "2"},
        {"find a missing text", [&] { return N(w.PDLFindString(kList, "見積")); }, "-1"},
        {"data",
         [&] {
             // After the insert at 1 the list is 請求書, 領収書, 見積書, 注文書, 納品書, so index 2 is 見積書. The
             // data is looked up both ways: from value to index and from index to value.
             w.PDLSetItemData(kList, 2, 77);
             return N(w.PDLFindItemData(kList, 77)) + " " + N(w.PDLGetItemData(kList, 2));
         },
         "2 77"},
        {"choose by index",
         [&] {
             w.PDLSetCurSel(kList, 2);
             return ListText();
         },
         "見積書"},
        {"choose by text",
         [&] {
             // The entry appended at index 3 moved to 4 when 領収書 was inserted before it.
             w.PDLSetCurSel(kList, "納品書");
             return N(w.PDLGetCurSel(kList));
         },
         "4"},
        {"an unknown text chooses the first",
         [&] {
             // Choosing by text differs from finding by text: a miss falls back to index 0,
             // whereas PDLFindString() answers -1.
             w.PDLSetCurSel(kList, "ない");
             return N(w.PDLGetCurSel(kList));
         },
         "0"},
        {"delete",
         [&] {
             // The entry removed is the chosen one. Four of five remain, and the choice passes to
             // the entry that is now first, 領収書.
             w.PDLDeleteItem(kList, 0);
             return N(w.PDLGetCount(kList)) + ListText();
         },
         "4領収書"},
        {"a long text is cut at a whole character",
         [&] {
             // The append answers the new entry's index, which is passed straight on as the
             // choice.
             w.PDLSetCurSel(kList, w.PDLAddString(kList, longText.c_str()));
             return ListText();
         },
         Repeat("あ", 86)},
        {"an empty list takes no choice and no data",
         [&] {
             // With no entries, index 0 is out of range: the choice stays -1, the data reads 0 and
             // the text is empty, so nothing follows the last number in the expected string.
             w.PDLClear(kList);
             w.PDLSetCurSel(kList, 0);
             w.PDLSetItemData(kList, 0, 5);
             return N(w.PDLGetCount(kList)) + " " + N(w.PDLGetCurSel(kList)) + " " +
                    N(w.PDLGetItemData(kList, 0)) + ListText();
         },
         "0 -1 0"},
        // Combo box.
        {"fill with a separator",
         [&] {
             const char* texts[] = {"東京", "大阪", nullptr};
             w.CBFill(kBox, texts);
             // The separator takes a row but is not counted as an entry. The append after it
             // answers 3, its row, while the count is 3 and the find in the next step gives 2 for
             // the same entry. The append's answer is thus not an index to pass to the other calls
             // once a separator stands before the entry.
             w.CBAddSeparator(kBox);
             std::string added = N(w.CBAddString(kBox, "名古屋"));
             return added + " " + N(w.CBGetCount(kBox));
         },
         "3 3"},
        {"indexes skip the separator",
         [&] { return N(w.CBFindString(kBox, "名古屋")) + BoxItem(2) + BoxItem(3); }, "2名古屋"},
        {"a part of a text is not found", [&] { return N(w.CBFindString(kBox, "名古")); }, "-1"},
        {"insert, the last three unused",
         [&] {
             // The new first entry shifts the others by one: 東京 becomes 1, 大阪 2 and 名古屋 3, as the
             // selection steps below expect.
             std::string inserted = N(w.CBInsertString(kBox, 0, "札幌", 5, 1, 9));
             return inserted + BoxItem(0);
         },
         "0札幌"},
        {"an image needs extended mode",
         [&] {
             // The first append is refused with -1 and adds nothing. After extended mode is on,
             // the same call answers row 5, behind four entries and the separator, and the box
             // then has five entries.
             int plain = w.CBAddString(kBox, "福岡", 1, 2, 42);
             w.CBSetExtendedUI(kBox, true);
             return N(plain) + " " + N(w.CBAddString(kBox, "福岡", 1, 2, 42));
         },
         "-1 5"},
        {"select by index",
         [&] {
             w.CBSetCurSel(kBox, 1);
             return N(w.CBGetCurSel(kBox)) + BoxText();
         },
         "1東京"},
        {"select by text",
         [&] {
             w.CBSetCurSel(kBox, "名古屋");
             return N(w.CBGetCurSel(kBox)) + BoxText();
         },
         "3名古屋"},
        {"set the text of an entry selects it",
         [&] {
             w.CBSetText(kBox, "大阪");
             return N(w.CBGetCurSel(kBox)) + BoxText();
         },
         "2大阪"},
        {"the text already shown changes nothing",
         [&] {
             // Entry 1 is 東京, but the edit line is changed directly to the text of entry 2.
             // Setting that same text through the window then leaves the selection at 1, although
             // in the step before, with another text showing, it selected the matching entry.
             w.CBSetCurSel(kBox, 1);
             Box()->lineEdit()->setText("大阪");
             w.CBSetText(kBox, "大阪");
             return N(w.CBGetCurSel(kBox)) + BoxText();
         },
         "1大阪"},
        {"set another text",
         [&] {
             w.CBSetText(kBox, "横浜");
             return BoxText();
         },
         "横浜"},
        {"prompt",
         [&] {
             w.CBPromptSet(kBox, "市区町村");
             return Box()->prompt().toStdString();
         },
         "市区町村"},
        {"a long text is cut at a whole character",
         [&] {
             w.CBSetText(kBox, longText.c_str());
             return BoxText();
         },
         Repeat("あ", 86)},
        // An id of another kind, or of no control.
        {"pull-down answers for a combo box",
         [&] {
             // Six calls answer -1, the item data answers 0, and the marker in the buffer is
             // replaced by an empty text: "-1-1-1-1-1-10".
             char out[kLFixedBufferSize] = "stale";
             w.PDLGetText(kBox, out);
             return N(w.PDLGetCount(kBox)) + N(w.PDLAddString(kBox, "x")) +
                    N(w.PDLInsertString(kBox, 0, "x")) + N(w.PDLGetCurSel(kBox)) +
                    N(w.PDLFindString(kBox, "東京")) + N(w.PDLFindItemData(kBox, 0)) +
                    N(w.PDLGetItemData(kBox, 0)) + out;
         },
         "-1-1-1-1-1-10"},
        {"combo answers for a pull-down list",
         [&] {
             // The list is given an entry first, so that the combo calls fail because of the kind
             // of control and not because it is empty. The combo count answers 0 here, where the
             // pull-down count answers -1 for a wrong id.
             w.PDLAddString(kList, "一");
             char text[kLFixedBufferSize] = "stale", item[kLFixedBufferSize] = "stale";
             w.CBGetText(kList, text);
             w.CBGetItemText(kList, 0, item);
             return N(w.CBGetCount(kList)) + N(w.CBAddString(kList, "x")) +
                    N(w.CBAddString(kList, "x", 0, 0, 1)) +
                    N(w.CBInsertString(kList, 0, "x", 0, 0, 0)) + N(w.CBGetCurSel(kList)) +
                    N(w.CBFindString(kList, "一")) + text + item;
         },
         "0-1-1-1-1-1"},
        {"answers for no control",
         [&] { return N(w.PDLGetCount(kMissing)) + N(w.CBGetCount(kMissing)); }, "-10"},
        {"setters leave a control of another kind alone",
         [&] {
             // Each call names the control of the other kind. The box must keep its five entries
             // and the list its single one, which was added but not chosen, so ListText() adds
             // nothing to "5 1".
             w.PDLClear(kBox);
             w.PDLSetCurSel(kBox, "東京");
             w.HandlePDLSelChange(kBox, 3);
             w.CBClear(kList);
             w.CBSetText(kList, "x");
             w.CBSetCurSel(kList, 0);
             w.HandleCBSelChange(kList, 3);
             w.PDLAutoFill(kBox, "Nothing");
             w.CBAutoFill(kList, "Nothing");
             return N(w.CBGetCount(kBox)) + " " + N(w.PDLGetCount(kList)) + ListText();
         },
         "5 1"},
    };
    // Taken after SetUp(), so that only refreshes caused by the steps would show up as a
    // difference.
    const int refreshes = window.refreshes;
    // A mismatch does not stop the loop. As later steps build on earlier ones, the first failure
    // reported is the one to look at.
    for (const Step& step : steps)
        EXPECT_EQ(step.op(), step.expected) << step.what;
    EXPECT_TRUE(window.commands.empty());
    EXPECT_EQ(window.refreshes, refreshes);

    w.CBFocusEditControl(kBox);
    EXPECT_TRUE(Box()->lineEdit()->hasFocus());
}

// The actions share one window, and commands registered by one stay registered for the next. That
// is why the cases that rely on defaults stand before those that register a command for the same
// event.
TEST_F(PullDownComboApiTest, UserActionsSendTheirCommands) {
    LMacWindow& w = window;
    const char* listTexts[] = {"請求書", "見積書", "注文書", nullptr};
    w.PDLFill(kList, listTexts);
    const char* boxTexts[] = {"東京", "大阪", nullptr};
    w.CBFill(kBox, boxTexts);
    QWidget* list = w.GetControl(kList);
    LCocoaComboBoxImpl* box = Box();
    // The setup registers commands and the act imitates the user. They are separate so that
    // whatever the setup causes is discarded before the act is measured.
    struct Action {
        const char* what;
        std::function<void()> setup;
        std::function<void()> act;
        std::vector<int> expected;
    };
    // The key presses move the list's choice from none to 0, to 1 and back to 0, so each is a real
    // change. Typing "yz" sends its command twice, once per character, and picking an entry in the
    // box does not send the text-change command still registered.
    const Action actions[] = {
        {"a pick in a new list sends its id",
         [] {},
         [&] {
             list->setFocus();
             QTest::keyClick(list, Qt::Key_Down);
         },
         {kList}},
        {"a registered selection command replaces it",
         [&] { w.HandlePDLSelChange(kList, 71); },
         [&] { QTest::keyClick(list, Qt::Key_Down); },
         {71}},
        {"-1 only refreshes",
         [&] { w.HandlePDLSelChange(kList, -1); },
         [&] { QTest::keyClick(list, Qt::Key_Up); },
         {}},
        {"opening a list sends nothing by default",
         [] {},
         [&] {
             // The popup is closed again at once, so that it does not take the input meant for the
             // following actions.
             QTest::mouseClick(list, Qt::LeftButton);
             static_cast<QComboBox*>(list)->hidePopup();
         },
         {}},
        {"opening a list sends the drop-down command",
         [&] { w.HandlePDLDropDown(kList, 72); },
         [&] {
             QTest::mouseClick(list, Qt::LeftButton);
             static_cast<QComboBox*>(list)->hidePopup();
         },
         {72}},
        {"typing in a new combo box sends nothing",
         [] {},
         [&] { QTest::keyClicks(box->lineEdit(), "x"); },
         {}},
        {"typing sends the text-change command",
         [&] { w.HandleCBTextChange(kBox, 81); },
         [&] { QTest::keyClicks(box->lineEdit(), "yz"); },
         {81, 81}},
        {"picking an entry in a new combo box sends nothing",
         [] {},
         [&] { QTest::keyClick(box, Qt::Key_Down); },
         {}},
        {"picking an entry sends the selection command",
         [&] { w.HandleCBSelChange(kBox, 82); },
         [&] { QTest::keyClick(box, Qt::Key_Down); },
         {82}},
        {"opening the combo box's list sends the drop-down command",
         [&] { w.HandleCBDropDown(kBox, 83); },
         [&] {
             // Five pixels inside the right edge lies the drop-down button. The press goes through
             // PressBox() because a child such as the edit line may cover part of the box.
             PressBox(box->width() - 5);
             box->hidePopup();
         },
         {83}},
    };
    for (const Action& action : actions) {
        action.setup();
        window.commands.clear();
        const int refreshes = window.refreshes;
        action.act();
        EXPECT_EQ(window.commands, action.expected) << action.what;
        // A refresh is expected even where no command is, so the refresh does not depend on a
        // command being registered.
        EXPECT_GT(window.refreshes, refreshes) << action.what;
    }
}

TEST_F(PullDownComboApiTest, HistoriesFillAndStoreThroughTheControls) {
    LMacWindow& w = window;
    char value[kLFixedBufferSize];
    // Nothing stored: the list stays empty and unchosen; the combo box has no entry for
    // the stored last text.
    LUserSettingSetString("Api/Box", "Item 0", "大阪");
    // This entry has to disappear: filling from a history replaces what the list holds, even when
    // nothing is stored.
    w.PDLAddString(kList, "前");
    w.PDLAutoFill(kList, "Api/List");
    w.CBAutoFill(kBox, "Api/Box");
    EXPECT_EQ(w.PDLGetCount(kList), 0);
    EXPECT_EQ(w.PDLGetCurSel(kList), -1);
    EXPECT_EQ(w.CBGetCount(kBox), 0);
    EXPECT_EQ(w.CBGetCurSel(kBox), -1);

    // Stored from what is shown; the list's history has no last text.
    w.PDLAutoGet(kList, "Api/List");
    // With nothing chosen there is no text to store, so not even the count is written.
    EXPECT_FALSE(LUserSettingTestExists("Api/List", "Count"));
    for (const char* text : {"見積書", "請求書"}) {
        w.PDLSetCurSel(kList, w.PDLAddString(kList, text));
        w.PDLAutoGet(kList, "Api/List");
    }
    EXPECT_FALSE(LUserSettingTestExists("Api/List", "Item 0"));
    // The repeated 東京 moves to the front instead of being stored twice: three rounds leave a count
    // of 2, with 東京 before 大阪.
    for (const char* text : {"東京", "大阪", "東京"}) {
        w.CBSetText(kBox, text);
        w.CBAutoGet(kBox, "Api/Box");
    }
    _LUserSettingGetString("Api/Box", "Count", "", value);
    EXPECT_STREQ(value, "2");

    // Filled again: most recent first; the list chooses its first entry, the combo box
    // the entry of its last text.
    w.PDLAutoFill(kList, "Api/List");
    // The shown text is changed first, so that the 東京 expected below must come from the fill and
    // not from the loop above.
    w.CBSetText(kBox, "");
    w.CBAutoFill(kBox, "Api/Box");
    EXPECT_EQ(w.PDLGetCount(kList), 2);
    EXPECT_EQ(w.PDLFindString(kList, "請求書"), 0);
    EXPECT_EQ(w.PDLGetCurSel(kList), 0);
    EXPECT_EQ(w.CBGetCount(kBox), 2);
    EXPECT_EQ(BoxItem(0), "東京");
    EXPECT_EQ(BoxItem(1), "大阪");
    EXPECT_EQ(w.CBGetCurSel(kBox), 0);
    EXPECT_EQ(BoxText(), "東京");
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(PullDownComboApiTest, SampleFamilyHasJapaneseEntries) {
    // A window of its own keeps the fixture's two controls out of the search below.
    LControlTestWindow sample;
    sample.Open();
    AddPullDownSampleFamily(sample, 20, 20);
    QList<QComboBox*> controls = sample.hWindow->findChildren<QComboBox*>();
    // Both kinds of control are found as QComboBox, so the pull-down list and the combo box
    // together make two.
    ASSERT_EQ(controls.size(), 2);
    for (QComboBox* control : controls) {
        EXPECT_GE(control->count(), 3);
        EXPECT_TRUE(control->isVisible());
        EXPECT_FALSE(control->currentText().isEmpty());
    }
}

} // namespace
