// Pull-down lists and combo boxes on real widgets; the combo box's entries also without
// a box or window.
#include "LControlTestWindow.h"

#include "llib/gen/LString.h"
#include "llib/qt/LCocoaComboBox.h"
#include "llib/qt/LCocoaPullDownList.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LFontListControl.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kList = 40;
constexpr int kBox = 50;

// Each test starts from an empty list in an opened window. The helpers read the list back through
// its fixed-buffer getters, so the tests compare plain strings.
class PullDownListTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open();
        list = new LCocoaPullDownListImpl(QRect(10, 10, 200, 28), &window, window.hWindow);
        list->setID(kList);
        list->setSelectionChangeCommand(kList);
        window.Add(list, kList);
    }
    // Walks the indexes below getItemCount(). Separators are not counted there, so they never
    // appear in the result and the positions in it are choice indexes.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        char title[kLFixedBufferSize];
        for (int i = 0; i < list->getItemCount(); ++i) {
            list->getItemTitleAtIndex(i, title);
            titles.push_back(title);
        }
        return titles;
    }
    std::string Selected() const {
        char title[kLFixedBufferSize];
        list->getSelectedItemTitle(title);
        return title;
    }
    LControlTestWindow window;
    LCocoaPullDownListImpl* list = nullptr;
};

TEST_F(PullDownListTest, IndexesCountChoicesAndTheSelectionStaysOnItsChoice) {
    // Duplicates are kept; nothing is selected until the program or the user selects.
    EXPECT_EQ(list->addItem("一"), 0);
    EXPECT_EQ(list->addItem("二"), 1);
    EXPECT_EQ(list->addItem("一"), 2);
    EXPECT_EQ(list->findItem("一"), 0);
    EXPECT_EQ(list->getSelectedItem(), -1);
    EXPECT_EQ(Selected(), "");

    // A separator after choice 0 changes no index and is not counted.
    list->insertItemSeparatorAtIndex(0);
    EXPECT_EQ(list->getItemCount(), 3);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"一", "二", "一"}));

    // Insert before the selected choice: it keeps its selection under its new index.
    list->selectAtIndex(1);
    // The choices go from 一, 二, 一 to 一, 新, 二, 一. The selected 二 moves from index 1 to 2, and both
    // the index and the title are checked because either could go wrong alone.
    EXPECT_EQ(list->insertItem("新", 1), 1);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"一", "新", "二", "一"}));
    EXPECT_EQ(list->getSelectedItem(), 2);
    EXPECT_EQ(Selected(), "二");
    // No choice has index 9: appended.
    EXPECT_EQ(list->insertItem("末", 9), 4);

    // Removing another choice keeps the selection; removing the selected one passes it
    // to the choice before, and from the first choice to the new first choice.
    list->deleteItemAtIndex(1);
    // Before this removal the choices were 一, 新, 二, 一, 末 with index 2 selected. Losing 新 in front
    // of it moves the selection down to index 1 without changing the selected title.
    EXPECT_EQ(list->getSelectedItem(), 1);
    EXPECT_EQ(Selected(), "二");
    // Now 二 itself goes, and the selection passes to index 0. What remains is 一, 一, 末.
    list->deleteItemAtIndex(1);
    EXPECT_EQ(Selected(), "一");
    list->deleteItemAtIndex(0);
    EXPECT_EQ(list->getSelectedItem(), 0);
    EXPECT_EQ(Selected(), "一");
    // Only indexes 0 and 1 are left, so deleting index 7 must change nothing.
    list->deleteItemAtIndex(7);
    EXPECT_EQ(list->getItemCount(), 2);

    // Titles: the first match, else choice 0.
    list->selectWithTitle("末");
    EXPECT_EQ(list->getSelectedItem(), 1);
    list->selectWithTitle("ない");
    EXPECT_EQ(list->getSelectedItem(), 0);
    // Index -1 clears the selection. An unknown title does not: it falls back to choice 0, as the
    // lines before show.
    list->selectAtIndex(-1);
    EXPECT_EQ(list->getSelectedItem(), -1);

    // Cleared and filled again: indexes from 0.
    list->deleteAllItems();
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(list->addItem("再"), 0);
    // Program selections sent nothing.
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(PullDownListTest, ItemDataAndKeyEquivalents) {
    list->addItem("既定");
    EXPECT_EQ(list->addItem("値", 77u), 1);
    list->addItemSeparator();
    list->addItem("後");
    // Two different answers for missing data: a choice added without data reports all bits set,
    // while an index that has no choice reports 0. Callers can tell the cases apart only if both
    // values stay as they are.
    EXPECT_EQ(list->getItemDataAtIndex(0), ~uint64_t(0));
    EXPECT_EQ(list->getItemDataAtIndex(1), 77u);
    EXPECT_EQ(list->getItemDataAtIndex(5), 0u);
    EXPECT_EQ(list->findItemWithData(77u), 1);
    EXPECT_EQ(list->findItemWithData(5u), -1);
    // The three choices have indexes 0 to 2, so index 3 has no title. The buffer starts filled to
    // prove that the getter writes an empty text rather than leaving the old contents in place.
    char title[kLFixedBufferSize] = "stale";
    list->getItemTitleAtIndex(3, title);
    EXPECT_STREQ(title, "");

    // Command and shift: Ctrl+Shift; the key picks its choice and sends the command.
    list->setItemKey(LKey(kLKeyCommand | kLKeyShift | 'K', false), 2);
    EXPECT_EQ(list->itemKey(2), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(list->getSelectedItem(), 2);
    EXPECT_EQ(window.commands, std::vector<int>{kList});
}

TEST_F(PullDownListTest, UserPicksOpenAndCloseSendTheirCommands) {
    constexpr int kDropDown = 61;
    constexpr int kFocusLost = 62;
    // Ties a notification of the list to a command ID. A notification without an ID sends no
    // command, which the closing of the pop-up below relies on.
    LSetCommandId(list, keyCmdPDLDropDown, kDropDown);
    LSetCommandId(list, keyCmdTextFocusLost, kFocusLost);
    list->addItem("見積書");
    list->addItem("請求書");
    auto* other = window.Add(new QLineEdit(window.hWindow), 70);
    other->move(10, 60);

    // -2 is neither a choice nor the -1 for no selection. If the drop-down command never arrived,
    // the check after showPopup() would fail instead of passing by accident.
    int selectedDuringOpen = -2;
    window.onCommand = [&](int id) {
        if (id == kDropDown)
            selectedDuringOpen = list->getSelectedItem();
    };
    list->setFocus();
    list->showPopup();
    EXPECT_TRUE(list->isMenuOpen());
    // The pop-up taking the focus is no loss of it.
    EXPECT_EQ(window.commands, std::vector<int>{kDropDown});
    // The items were added but none was selected, so a handler that runs on opening still reads
    // -1. Opening the pop-up must not pick a choice by itself.
    EXPECT_EQ(selectedDuringOpen, -1);
    list->hidePopup();
    EXPECT_FALSE(list->isMenuOpen());
    // The closing command is not registered: only a refresh.
    EXPECT_EQ(window.commands, std::vector<int>{kDropDown});

    // The user picks with the keyboard: the selection command after the change.
    window.commands.clear();
    // The count is taken after the pop-up has closed, so the later comparison shows that the pick
    // itself caused a further refresh.
    int refreshes = window.refreshes;
    list->setFocus();
    // With nothing selected, Down moves to the first choice, so 0 is expected and not 1.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->getSelectedItem(), 0);
    EXPECT_EQ(window.commands, std::vector<int>{kList});
    EXPECT_GT(window.refreshes, refreshes);

    window.commands.clear();
    other->setFocus();
    // The loss of focus may be reported only once events are processed, so the test waits for the
    // first command before it compares the list.
    RunUntil([&] { return !window.commands.empty(); });
    EXPECT_EQ(window.commands, std::vector<int>{kFocusLost});
}

TEST_F(PullDownListTest, FontListHoldsInstalledFamiliesSorted) {
    LFontListControl::FontListPopulate(*list);
    ASSERT_GT(list->getItemCount(), 0);
    // The test needs the IPAGothic family installed. The assertion on the next line stops it when
    // the family is missing, before -1 could be used as a row in itemData().
    int gothic = list->findItem("IPAGothic");
    ASSERT_GE(gothic, 0);
    EXPECT_EQ(list->itemData(gothic, Qt::FontRole).value<QFont>().family(), "IPAGothic");
    auto titles = Titles();
    // Compares neighbours after case folding, so "arial" and "Arial" count as equal and may stand
    // in either order. Starting at 1 keeps i - 1 in range.
    for (size_t i = 1; i < titles.size(); ++i)
        EXPECT_LE(QString::localeAwareCompare(QString::fromStdString(titles[i - 1]).toCaseFolded(),
                                              QString::fromStdString(titles[i]).toCaseFolded()),
                  0);
}

// --- Combo box entries without a box ---

std::string TextAt(const LCocoaComboBoxManager& manager, int index, bool skip) {
    // The old contents make a difference: an index without an entry must give an empty text, so a
    // getter that returned without writing would show up as "stale".
    char out[kLFixedBufferSize] = "stale";
    manager.getItemText(out, index, skip);
    return out;
}

TEST(ComboBoxManager, EntriesAreUniqueAndTheSeparatorHasNoChoiceIndex) {
    // Both pointers are null: the manager has to keep its entries on its own and skip whatever
    // would need a box or a window.
    LCocoaComboBoxManager manager(nullptr, nullptr);
    EXPECT_EQ(manager.addItem("a"), 0);
    // Adding a text that is already there adds no row and returns the index of the existing one,
    // here 0.
    EXPECT_EQ(manager.addItem("a"), 0);
    manager.addSeparator();
    manager.addSeparator();
    // The second separator was dropped like any other repeat. The rows are a, separator, b, so "b"
    // is row 2, but only choice 1: numberOfItems() counts rows (3) and getItemCount() counts
    // choices (2).
    EXPECT_EQ(manager.addItem("b", 9u), 2);
    EXPECT_EQ(manager.numberOfItems(), 3);
    EXPECT_EQ(manager.getItemCount(), 2);

    struct Row {
        int index;
        bool skip;
        std::string text;
    };
    // With skip set, the index counts choices; without it, rows. Index 1 is therefore "b" in the
    // first case and the separator in the second, and index 2 is past the end in the first but "b"
    // in the second.
    const Row rows[] = {
        {0, true, "a"},  {1, true, "b"}, {1, false, kLComboBoxSeparator},
        {2, false, "b"}, {2, true, ""},  {3, false, ""},
        {-1, false, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TextAt(manager, row.index, row.skip), row.text) << row.index << row.skip;
    // Data is looked up by choice index: 1 is "b" with its 9, and 2 is already past the last
    // choice and gives 0. objectValueForItemAtIndex() below takes rows instead.
    EXPECT_EQ(manager.getItemDataAtIndex(1), 9u);
    EXPECT_EQ(manager.getItemDataAtIndex(2), 0u);
    EXPECT_EQ(manager.objectValueForItemAtIndex(3), "");
    EXPECT_EQ(manager.objectValueForItemAtIndex(-1), "");

    // Rows for inserts: negative refused, at the end appended, an image refused in a
    // plain box.
    EXPECT_EQ(manager.insertItem("c", -1), -1);
    EXPECT_EQ(manager.insertItem("c", 3), 3);
    EXPECT_EQ(manager.insertItem("前", 0), 0);
    // The text exists, so the requested row 0 is ignored and the present row comes back. After the
    // two inserts the rows are 前, a, separator, b, c, which puts "b" at 3.
    EXPECT_EQ(manager.insertItem("b", 0), 3);
    EXPECT_EQ(manager.addItem("画像", 0, 2, 3), -1);
    EXPECT_EQ(manager.getItemWithText("c"), 4);
    // Texts are compared with case, so "C" does not find "c".
    EXPECT_EQ(manager.getItemWithText("C"), -1);

    // Deleting by choice index: index 2 is "b" (row 3).
    manager.deleteItemAtIndex(2);
    EXPECT_EQ(manager.getItemWithText("b"), -1);
    EXPECT_EQ(manager.getItemCount(), 3);

    // Typed texts join when editing ends, empty ones do not.
    manager.handleEndEditing("入力");
    manager.handleEndEditing("");
    manager.handleEndEditing("入力");
    // The rows are 前, a, separator, c and then 入力. Ending the editing with the same text a second
    // time adds nothing, so it is still the last row and the choices number 4, not 5.
    EXPECT_EQ(manager.getItemWithText("入力"), manager.numberOfItems() - 1);
    EXPECT_EQ(manager.getItemCount(), 4);

    manager.deleteAllItems();
    manager.addItem("x");
    manager.addItem("y");
    // The cleared list held a separator. Anything remembered about it after the clear would throw
    // this count of choices off.
    EXPECT_EQ(manager.getItemCount(), 2);
    // Without a box: no selection, no text, nothing sent.
    EXPECT_EQ(manager.getSelecteditem(), -1);
    // The open flag belongs to the manager and is set by this notification, so it can be followed
    // without a real pop-up.
    manager.comboBoxWillPopUp();
    EXPECT_TRUE(manager.isPopupMenuOpen());
}

// Reads all rows including the separator, so that its position is compared too. Going by
// getItemCount() would stop one row short when a separator is present.
std::vector<std::string> Entries(const LCocoaComboBoxManager& manager) {
    std::vector<std::string> entries;
    for (int row = 0; row < manager.numberOfItems(); ++row)
        entries.push_back(manager.objectValueForItemAtIndex(row));
    return entries;
}

TEST(ComboBoxManager, BulkFillKeepsTheFirstOfEachTextInOrder) {
    // The cases below hold pointers into this string, so it has to outlive them and must not be
    // modified.
    const std::string sep = kLComboBoxSeparator;
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<const char*> added;
        std::vector<std::string> after;
        int choices;
    };
    const Case cases[] = {
        {"empty list", {"a"}, {}, {"a"}, 1},
        {"into an empty box", {}, {"b", "a", "c"}, {"b", "a", "c"}, 3},
        {"repeats keep the first", {}, {"b", "a", "b", "a", "得意先"}, {"b", "a", "得意先"}, 3},
        {"texts already there", {"a", "x"}, {"x", "y", "a", "z"}, {"a", "x", "y", "z"}, 4},
        {"a null is the empty text", {}, {nullptr, "", "q"}, {"", "q"}, 2},
        {"one separator", {"a"}, {sep.c_str(), "b", sep.c_str()}, {"a", sep, "b"}, 2},
    };
    for (const Case& each : cases) {
        LCocoaComboBoxManager manager(nullptr, nullptr);
        for (const std::string& text : each.before)
            manager.addItem(text.c_str());
        // For the first case the vector is empty and data() may be null, so addItems() has to go
        // by the count before it reads a pointer.
        manager.addItems(each.added.data(), each.added.size());
        EXPECT_EQ(Entries(manager), each.after) << each.name;
        EXPECT_EQ(manager.getItemCount(), each.choices) << each.name;
    }
}

// A long list of unique record keys in one go, as the editors fill their customers.
TEST(ComboBoxManager, BulkFillOfThousandsMatchesOneByOne) {
    // 7919 and 5000 share no factor, so the products modulo 5000 give each number from 0 to 4999
    // exactly once, in scrambled order: 0, 2919, 838 and so on. The keys are thus unique but not
    // sorted.
    std::vector<std::string> keys;
    for (int i = 0; i < 5000; ++i)
        keys.push_back("取引先" + std::to_string((i * 7919) % 5000));
    // Repeats the first key at the very end, so 5001 texts must leave 5000 rows.
    keys.push_back(keys.front());
    // The pointers are collected only after the last push_back to keys: a vector that grows moves
    // its strings, and pointers taken earlier would dangle.
    std::vector<const char*> texts;
    for (const std::string& key : keys)
        texts.push_back(key.c_str());
    LCocoaComboBoxManager bulk(nullptr, nullptr);
    LCocoaComboBoxManager single(nullptr, nullptr);
    bulk.addItems(texts.data(), texts.size());
    for (const char* text : texts)
        single.addItem(text);
    EXPECT_EQ(bulk.numberOfItems(), 5000);
    // Adding one by one defines the right result; the bulk path may only be faster, never
    // different in content or order.
    EXPECT_EQ(Entries(bulk), Entries(single));
    EXPECT_EQ(bulk.getItemWithText("取引先4999"), single.getItemWithText("取引先4999"));
}

// --- The combo box view ---

class ComboBoxTest : public ::testing::Test {
protected:
    // The box must exist before its manager, which is built with a pointer to it and is then
    // handed over to the box. The extra line edit gives the focus somewhere to go.
    void SetUp() override {
        window.Open();
        box = new LCocoaComboBoxImpl(QRect(10, 10, 200, 28), &window, window.hWindow);
        box->setID(kBox);
        box->setManager(std::make_unique<LCocoaComboBoxManager>(box, &window));
        window.Add(box, kBox);
        other = window.Add(new QLineEdit(window.hWindow), 70);
        other->move(10, 80);
    }
    // Valid only after SetUp() has given the box its manager.
    LCocoaComboBoxManager& Manager() { return *box->manager(); }
    std::string Current() {
        char out[kLFixedBufferSize];
        Manager().getCurrentText(out);
        return out;
    }
    // A press where the user would press: on the child under the point.
    void PressAt(int x) {
        QPoint point(x, box->height() / 2);
        // The line edit covers part of the box, and a real press goes to the widget under the
        // pointer. Sending it to the box regardless would bypass what the child does with it.
        // mapFrom() converts the point to the child's coordinates.
        QWidget* target = box->childAt(point);
        if (!target)
            target = box;
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(box, point));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(box, point));
    }
    LControlTestWindow window;
    LCocoaComboBoxImpl* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(ComboBoxTest, SelectionByChoiceIndexOverTheSeparator) {
    Manager().setSelectionChangeCommand(kBox + 1);
    Manager().addItem("a");
    Manager().addSeparator();
    Manager().addItem("b");
    EXPECT_EQ(box->count(), 3);
    // The rows are a, separator, b. Choice 1 is therefore row 2, which is what the Qt index shows.
    Manager().selectItemAtIndex(1);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(Current(), "b");
    EXPECT_EQ(Manager().getSelecteditem(), 1);
    // SelectRow() takes a row, not a choice. Row 1 is the separator, which has no choice index, so
    // the manager answers -1.
    box->SelectRow(1);
    EXPECT_EQ(Manager().getSelecteditem(), -1);
    // Unknown text: nothing changes.
    Manager().setCurrentText("手入力");
    Manager().selectItemWithText("ない");
    EXPECT_EQ(Current(), "手入力");
    Manager().selectItemWithText("a");
    EXPECT_EQ(Current(), "a");
    // Program selections sent nothing; a row the user picks sends the command.
    EXPECT_TRUE(window.commands.empty());
    box->setFocus();
    // Whatever taking the focus may send is dropped here, so that only the key press is measured.
    window.commands.clear();
    // From row 0 the key steps over the separator in row 1 to row 2, which the manager reports as
    // choice 1.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(Manager().getSelecteditem(), 1);
    EXPECT_EQ(window.commands, std::vector<int>{kBox + 1});
}

TEST_F(ComboBoxTest, BulkFillShowsEveryRowAndKeepsTheShownText) {
    // This text matches no entry. Filling the list must neither replace it nor select a row for
    // it.
    Manager().setCurrentText("入力中");
    const char* texts[] = {"a", kLComboBoxSeparator, "b", "a"};
    Manager().addItems(texts, std::size(texts));
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "a");
    EXPECT_EQ(box->itemText(2), "b");
    // Qt normally makes the first row current when an empty combo box is filled, so the bulk fill
    // has to keep the index at -1 itself.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(Current(), "入力中");
    Manager().selectItemAtIndex(1);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(ComboBoxTest, ButtonZoneOpensTheListAfterTheDropDownCommand) {
    constexpr int kDropDown = 57;
    constexpr int kFocusLost = 58;
    Manager().setDropdownCommand(kDropDown);
    LSetCommandId(box, keyCmdTextFocusLost, kFocusLost);
    Manager().addItem("一");
    Manager().addItem("二");
    // Starts as true, so a false afterwards proves that the command arrived and that the list was
    // still hidden then. A handler can thus fill the list before it is shown.
    bool openWhenSent = true;
    window.onCommand = [&](int id) {
        if (id == kDropDown)
            openWhenSent = box->view()->isVisible();
    };
    // The zone begins one pixel further right: a press at exactly width minus kButtonZone still
    // belongs to the text and sends nothing.
    PressAt(box->width() - LCocoaComboBoxImpl::kButtonZone);
    EXPECT_TRUE(window.commands.empty());
    EXPECT_FALSE(Manager().isPopupMenuOpen());
    PressAt(box->width() - LCocoaComboBoxImpl::kButtonZone + 1);
    EXPECT_EQ(window.commands, std::vector<int>{kDropDown});
    EXPECT_FALSE(openWhenSent);
    EXPECT_TRUE(Manager().isPopupMenuOpen());

    // While the list is open, the box losing the focus ends no editing.
    window.commands.clear();
    // Sent straight to the box, so it is handled before the next line and no waiting is needed.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(box, &out);
    EXPECT_TRUE(window.commands.empty());
    box->hidePopup();
    EXPECT_FALSE(Manager().isPopupMenuOpen());

    // Closed: typed text, then leaving, sends focus lost and the text joins the list.
    box->setFocus();
    box->lineEdit()->selectAll();
    // The character has no Qt key of its own, so the event carries the text itself. It replaces
    // the contents because everything was selected just before.
    QTest::sendKeyEvent(QTest::Click, box->lineEdit(), Qt::Key_unknown, QString::fromUtf8("三"),
                        Qt::NoModifier);
    window.commands.clear();
    other->setFocus();
    RunUntil([&] { return !window.commands.empty(); });
    EXPECT_EQ(window.commands, std::vector<int>{kFocusLost});
    // Behind 一 and 二 the new text is row 2. The list learns it from the end of editing, not from
    // the key press.
    EXPECT_EQ(Manager().getItemWithText("三"), 2);
}

TEST_F(ComboBoxTest, TypingDigitsOnlyHidesAndShowsTheBubble) {
    constexpr int kChanged = 59;
    LSetCommandId(box, keyCmdTextChanged, kChanged);
    box->setIsNumeric(true);
    box->setFocus();
    QTest::keyClicks(box->lineEdit(), "12");
    EXPECT_EQ(window.commands, (std::vector<int>{kChanged, kChanged}));
    // The letter is refused: the text stays "12" and no text-changed command is sent. The total of
    // 3 further down comes from the two digits and the deletion.
    QTest::keyClick(box->lineEdit(), Qt::Key_A);
    EXPECT_EQ(Current(), "12");
    ASSERT_TRUE(
        RunUntil([&] { return window.bubbleTip.pPanel && window.bubbleTip.pPanel->isShown(); }));
    EXPECT_EQ(window.bubbleTip.pPanel->text(), QString::fromUtf8("ここには数字のみ入力できます。"));
    // The bubble is tied to the box, not to the line edit inside it that received the key.
    EXPECT_EQ(window.bubbleTip.pControl, box);
    // A deletion always passes, and typing hides the bubble.
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(Current(), "1");
    EXPECT_FALSE(window.bubbleTip.pPanel->isShown());
    EXPECT_EQ(window.commands.size(), 3u);

    // The rule itself.
    EXPECT_TRUE(LCocoaComboBoxNumberFormatter::IsPartialStringValid("", "5"));
    EXPECT_TRUE(LCocoaComboBoxNumberFormatter::IsPartialStringValid("1a", "1a2"));
    EXPECT_FALSE(LCocoaComboBoxNumberFormatter::IsPartialStringValid("-1", "1"));
    EXPECT_FALSE(LCocoaComboBoxNumberFormatter::IsPartialStringValid("1 ", "1"));
    EXPECT_FALSE(LCocoaComboBoxNumberFormatter::IsPartialStringValid("99999999999999999999", "9"));
}

TEST_F(ComboBoxTest, PromptShowsOnlyWhileTheBoxIsEmpty) {
    // A box of the same size without a prompt serves as the picture to compare with, so no pixel
    // values need to be known.
    auto* plain = new LCocoaComboBoxImpl(QRect(10, 120, 200, 28), &window, window.hWindow);
    window.Add(plain, kBox + 5);
    box->setPrompt("取引先を選択");
    EXPECT_EQ(box->prompt(), QString::fromUtf8("取引先を選択"));
    // Takes the focus away from both boxes, so a cursor or focus frame cannot cause the
    // difference.
    other->setFocus();
    Settle();
    auto image = [](QWidget* w) { return w->grab().toImage(); };
    EXPECT_NE(image(box), image(plain));
    // A space makes the box non-empty but paints nothing visible. If the prompt were still drawn,
    // the two pictures would differ.
    box->SetCurrentText(" ");
    plain->SetCurrentText(" ");
    Settle();
    EXPECT_EQ(image(box), image(plain));
}

TEST_F(ComboBoxTest, SelectTextAndPasteOverTheSelection) {
    box->SetCurrentText("abcdef");
    other->setFocus();
    // Both indexes are included: 2 to 4 is "cde". QLineEdit::setSelection() below takes a start
    // and a length instead, so (1, 2) is "bc". Selecting must also leave the focus where it is.
    box->selectTextFromIndex(2, 4);
    EXPECT_EQ(box->lineEdit()->selectedText(), "cde");
    EXPECT_TRUE(other->hasFocus());
    box->setFocus();
    box->lineEdit()->setSelection(1, 2);
    // Replaces "bc" and leaves the pasted text selected, so a second paste would replace it again.
    box->pasteTextOverSelection("請求");
    EXPECT_EQ(Current(), "a請求def");
    EXPECT_EQ(box->lineEdit()->selectedText(), QString::fromUtf8("請求"));
}

} // namespace
