// The window's list-view operations on a shown window, offscreen: the answers for an id
// that is not a list, rows and cells, stored column widths, finding rows, the program's
// selection and checks (no command) against the user's clicks (commands).
#include "LControlTestWindow.h"
#include "tests/common/LTestEnvironment.h"

#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LMacWindowListViews.h"
#include "llib/qt/LScreens.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Defined in LListSampleFamily.cpp and declared here by hand, so a change to its parameters must
// be made in both places or the tests no longer link.
void AddListSampleFamily(LMacWindow& window, int x, int y);

namespace {

constexpr int kList = 70;
constexpr int kButton = 71;
constexpr int kBareList = 72; // no LVInit
// Never added to the window, so it stands for an id without any control.
constexpr int kMissing = 73;
constexpr int kSecondList = 74;
// The command numbers differ from the control ids, so a recorded number shows which event sent it.
constexpr int kSelect = 701;
constexpr int kClick = 702;
constexpr int kDoubleClick = 703;
constexpr int kRightClick = 704;
constexpr int kCheck = 705;
// The settings section under which the tests store column widths.
constexpr const char* kWidths = "ApiListColumns";

const LVColDynamicGlobal kColumns[] = {
    {"品番", 8, 0, 0}, {"品名", 8, 0, 0}, {"数量", 8, 1, 0}, {"単価", 8, 1, 0}, {nullptr, -1, 0, 0},
};

// Fixture with a list ready for use (kList), a button and a list without columns. The window
// records the commands it receives; Count() and Stored() let a test ask what was sent and what was
// saved.
class ListApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open(700, 400);
        window.AddList(kList, LListFlags{}, 10, 10, 600, 300);
        window.LVInit(kList, kColumns);
        // Only the selection command is registered for every test; the tests that need click or
        // check commands register their own.
        window.HandleLVSelChange(kList, kSelect);
        window.Add(new QPushButton(window.hWindow), kButton);
        // Added but never given columns, so it is a list view that the operations must still treat
        // as not usable.
        window.AddList(kBareList);
    }
    LCocoaListViewImpl* List(int id = kList) {
        return window.ScrollableControlGetImplById<LCocoaListViewImpl>(id);
    }
    // Row i gets the text "r" and its number, such as "r5" for row 5 of an empty list, so tests
    // can select by text and know the index.
    void AddRows(int count) {
        for (int i = 0; i < count; ++i) {
            std::string code = "r";
            code += std::to_string(i);
            window.LVAddRow(kList, code.c_str(), "品", "1", "100", nullptr);
        }
    }
    // The cell's rectangle in viewport coordinates. It goes from row to tree node and from data
    // column to model column, then asks the view for that index.
    QRect CellRect(int row, int column) {
        LCocoaListViewManager* manager = List()->manager();
        // Changes to rows may still be waiting, so the reload runs first; otherwise the index
        // could miss rows just added.
        manager->ReloadAndRestoreSelectionsNow(true);
        return List()->visualRect(manager->model()->IndexOfNode(
            manager->treeNodeOfRow(row), manager->modelColumnOfData(column)));
    }
    int Count(int command) const {
        return int(std::count(window.commands.begin(), window.commands.end(), command));
    }
    // "-" stands for a key that was never stored, which lets a test tell that from any stored
    // width.
    std::string Stored(const char* key) {
        char value[260];
        return LUserSettingGetString(kWidths, key, "-", value) ? value : "-";
    }

    // Declared before the window, so the temporary home exists before it and is removed after it.
    tallion_test::TemporaryHome home;
    LControlTestWindow window;
};

// Three ids that are not usable lists: a button, a list without columns and an unknown id. Queries
// must give their neutral answer and overwrite the caller's output, and setters must have no
// effect.
TEST_F(ListApiTest, AnIdOfAnotherKindDoesNothingAndAnswersNeutrally) {
    for (int id : {kButton, kBareList, kMissing}) {
        SCOPED_TRACE(id);
        // The outputs start with other values, so an empty text, a zero rectangle or a zero "next"
        // below proves that the call wrote them.
        char buffer[260] = "x";
        LStringLongTemplate<char> text;
        text = "x";
        LRectangle rect{1, 2, 3, 4};
        const int columns[] = {0, -1};
        int next = 9;
        EXPECT_EQ(window.LVAddRow(id, "a", "b", nullptr), -1);
        EXPECT_EQ(window.LVAddString(id, "a", -1, 5), -1);
        EXPECT_EQ(window.LVGetCount(id), 0);
        EXPECT_EQ(window.LVGetItemData(id, 0), 0u);
        EXPECT_EQ(window.LVGetColumnWidth(id, 0), 0);
        EXPECT_FALSE(window.LVIsColumnHidden(id, 0));
        EXPECT_EQ(window.LVGetCurSel(id), -1);
        EXPECT_EQ(window.LVGetFirstSel(id), -1);
        EXPECT_EQ(window.LVGetSelCount(id), 0);
        EXPECT_FALSE(window.LVGetSel(id, 0));
        EXPECT_FALSE(window.LVGetCheck(id, 0));
        EXPECT_EQ(window.LVFindColumnString(id, 0, "a", 0), -1);
        EXPECT_EQ(window.LVFindColumnStringPartialMatchLower(id, 0, "a", 0), -1);
        EXPECT_EQ(window.LVFindMultiColumnStringLower(id, columns, "a", 0, true), -1);
        // For such an id the result is null but the buffer is still emptied; LVGetString() below
        // returns an empty text instead.
        EXPECT_EQ(window.LVGetColumnString(id, 0, 0, buffer), nullptr);
        EXPECT_STREQ(buffer, "");
        std::strcpy(buffer, "x");
        EXPECT_STREQ(window.LVGetString(id, 0, buffer), "");
        window.LVGetColumnString(id, 0, 0, text);
        EXPECT_STREQ(text.c_str(), "");
        window.LVGetSubItemBounds(id, 0, 0, rect);
        // The edges started as 1, 2, 3 and 4, with the sum 10, so a sum of 0 shows they were
        // reset.
        EXPECT_EQ(rect.left + rect.top + rect.right + rect.bottom, 0);
        EXPECT_EQ(LQVLVGetCheckCount(window, id), 0);
        EXPECT_FALSE(LQVLVFindString(window, id, columns, "a", 0, next));
        EXPECT_EQ(next, 0);
        // An iterator on such an id starts at its end, with row -1, so a loop over it does not
        // run.
        LMacWindow::LVIterator rows(window, id);
        EXPECT_FALSE(rows.IsValid());
        EXPECT_EQ(rows.GetListViewID(), -1);
        LMacWindow::LVSelectedIterator selected(window, id);
        EXPECT_FALSE(selected.IsValid());
        // Setters and registrations change nothing anywhere.
        window.LVSetColumnString(id, 0, 0, "a");
        window.LVSetCurSel(id, 0);
        window.LVSetCurSel(id, "a");
        window.LVSetCheck(id, 0, true);
        window.LVSetColumnWidth(id, 0, 50);
        window.LVDeleteItem(id, 0);
        window.LVClear(id);
        window.LVMovePixels(id, kColumns, 0, 0, 10, 10, kWidths);
        window.LVDestroy(id, kWidths);
        window.HandleLVClick(id, kClick);
    }
    // LVMovePixels() and LVDestroy() were given the section name above and would have stored
    // widths for a real list.
    EXPECT_EQ(Stored("ColumnWidth1"), "-");
    // Posted commands run in Settle(); without it the empty list could just mean that they had not
    // arrived yet.
    Settle();
    EXPECT_TRUE(window.commands.empty());
}

// Adding, reading, writing and deleting rows, with the edges: no text, too many texts, rows and
// columns out of range, and a cell longer than the buffer.
TEST_F(ListApiTest, RowsAndCells) {
    const LVColDynamicGlobal wide[] = {
        {"c0", 4, 0, 0},  {"c1", 4, 0, 0},  {"c2", 4, 0, 0},     {"c3", 4, 0, 0}, {"c4", 4, 0, 0},
        {"c5", 4, 0, 0},  {"c6", 4, 0, 0},  {"c7", 4, 0, 0},     {"c8", 4, 0, 0}, {"c9", 4, 0, 0},
        {"c10", 4, 0, 0}, {"c11", 4, 0, 0}, {nullptr, -1, 0, 0},
    };
    window.AddList(kSecondList, LListFlags{}, 10, 10, 600, 300);
    window.LVInit(kSecondList, wide);
    // A row without any text is not added at all, and the count stays 0.
    EXPECT_EQ(window.LVAddRow(kSecondList, nullptr), -1);
    EXPECT_EQ(window.LVGetCount(kSecondList), 0);
    // Twelve texts and one more than there are columns: the surplus is dropped.
    EXPECT_EQ(window.LVAddRow(kSecondList, "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8",
                              "t9", "t10", "t11", "t12", nullptr),
              0);
    char text[260];
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(std::string(window.LVGetColumnString(kSecondList, 0, column, text)),
                  std::string("t").append(std::to_string(column)));

    // The last argument is the row's data, read back below as 42.
    EXPECT_EQ(window.LVAddString(kList, "A-1", -1, 42), 0);
    EXPECT_EQ(window.LVAddRow(kList, "A-2", "ねじ", nullptr), 1);
    EXPECT_EQ(window.LVGetItemData(kList, 0), 42u);
    window.LVSetItemData(kList, 1, 7);
    EXPECT_EQ(window.LVGetItemData(kList, 1), 7u);
    EXPECT_STREQ(window.LVGetString(kList, 1, text), "A-2");
    EXPECT_STREQ(window.LVGetColumnString(kList, 1, 1, text), "ねじ");
    // On a real list a row or column out of range gives an empty text, not the null that a wrong
    // id gives.
    EXPECT_STREQ(window.LVGetColumnString(kList, -1, 1, text), "");
    EXPECT_STREQ(window.LVGetColumnString(kList, 1, 9, text), "");

    // A long cell: the buffer ends on a whole character, the long form has it all.
    std::string longText;
    // Each of the 100 characters takes three bytes in UTF-8, 300 bytes in all.
    for (int i = 0; i < 100; ++i)
        longText += "あ";
    window.LVSetColumnString(kList, 0, 1, longText.c_str());
    window.LVGetColumnString(kList, 0, 1, text);
    // The buffer of 260 has room for 259 bytes and the ending NUL. 86 whole characters make 258;
    // the next would need three bytes where one is left.
    EXPECT_EQ(std::strlen(text), 258u);
    EXPECT_EQ(longText.compare(0, 258, text), 0);
    LStringLongTemplate<char> whole;
    window.LVGetColumnString(kList, 0, 1, whole);
    EXPECT_EQ(std::string(whole.c_str()), longText);

    // Widths and cell bounds in pixels (scale 1 offscreen).
    window.LVSetColumnWidth(kList, 2, 130);
    EXPECT_EQ(window.LVGetColumnWidth(kList, 2), 130);
    LRectangle cell;
    window.LVGetSubItemBounds(kList, 1, 2, cell);
    // The expected place comes from the view itself, so the two ways of finding a cell are checked
    // against each other.
    QRect expected = CellRect(1, 2);
    EXPECT_EQ(cell.left, expected.x());
    EXPECT_EQ(cell.top, expected.y());
    EXPECT_EQ(cell.right - cell.left, 130);
    EXPECT_EQ(cell.bottom - cell.top, expected.height());

    // Deleting row 0 moves the later rows up, so "A-2" now answers at index 0.
    window.LVDeleteItem(kList, 0);
    EXPECT_EQ(window.LVGetCount(kList), 1);
    EXPECT_STREQ(window.LVGetString(kList, 0, text), "A-2");
    window.LVClear(kList);
    EXPECT_EQ(window.LVGetCount(kList), 0);
    EXPECT_EQ(LQVLVGetCheckCount(window, kList), 0);
    Settle();
    EXPECT_TRUE(window.commands.empty());
}

// Rows that show texts kept elsewhere read, show, sort and find as copied rows do; the list
// holds their owner until it is cleared, and a cell written later holds its own text.
TEST_F(ListApiTest, RowsSharingTheirTextsReadAsCopiedRowsAndHoldTheirOwner) {
    using Texts = std::array<std::string, 4>;
    // The texts belong to this vector. "B-2" has an empty name on purpose, to show an empty shared
    // text being read.
    auto owner = std::make_shared<std::vector<Texts>>(std::vector<Texts>{
        {"B-1", "株式会社サンプル商事の長い品名", "3", "1,200"},
        {"B-3", "ボルト", "1", "80"},
        {"B-2", "", "12", "5"},
    });
    // A weak pointer watches the vector without keeping it alive, so it tells when the list has
    // let go.
    const std::weak_ptr<const void> held = owner;
    // A copied row comes first, so the shared ones are rows 1 to 3 and the two kinds are mixed in
    // one list.
    EXPECT_EQ(window.LVAddRow(kList, "A-1", "ねじ", nullptr), 0);
    // Three texts of four: the last cell stays unwritten.
    EXPECT_EQ(LQVLVAddSharedRows(window, kList, owner, owner->size(), 3,
                                 [&owner](size_t i, uint64_t& data) {
                                     // Shared rows get the data 100, 101 and 102, which lets the
                                     // sorting below check that data and texts move together.
                                     data = 100 + i;
                                     // The callback returns the first text of a row, and the
                                     // others follow it in memory. It captures the local pointer
                                     // by reference, so it must not be called after the reset
                                     // below.
                                     return (*owner)[i].data();
                                 }),
              3);
    // An unknown id takes no rows and answers 0.
    EXPECT_EQ(LQVLVAddSharedRows(window, kMissing, owner, 1, 3,
                                 [&owner](size_t, uint64_t&) { return (*owner)[0].data(); }),
              0);
    // Copied out before the reset, so the expected texts do not depend on the memory that is being
    // tested.
    const std::vector<Texts> expected = *owner;
    owner.reset();
    // Now only the list holds the vector. If it did not, the reads below would touch freed memory,
    // so the test stops here.
    ASSERT_FALSE(held.expired());

    LCocoaListViewManager* manager = List()->manager();
    manager->ReloadAndRestoreSelectionsNow(true);
    ASSERT_EQ(window.LVGetCount(kList), 4);
    LStringLongTemplate<char> longText;
    char text[260];
    for (int row = 1; row <= 3; ++row) {
        const Texts& texts = expected[size_t(row - 1)];
        for (int column = 0; column < 4; ++column) {
            // The fourth text exists in the vector, but only three were shared, so column 3 must
            // read as empty and not as the price.
            const std::string want = column < 3 ? texts[size_t(column)] : "";
            EXPECT_STREQ(window.LVGetColumnString(kList, row, column, text), want.c_str());
            manager->getItemLongText(longText, row, column);
            EXPECT_STREQ(longText.c_str(), want.c_str());
            // The same cell as the view gets it from the model, next to the two ways of reading it
            // through window and manager.
            const QModelIndex index = manager->model()->IndexOfNode(
                manager->treeNodeOfRow(row), manager->modelColumnOfData(column));
            EXPECT_EQ(index.data().toString().toStdString(), want) << row << "," << column;
        }
        EXPECT_EQ(window.LVGetItemData(kList, row), 100u + unsigned(row - 1));
    }
    // "B-2" is the third shared row and stands after the copied one, so its index is 3.
    EXPECT_EQ(window.LVFindColumnString(kList, 0, "B-2", 0), 3);
    EXPECT_EQ(window.LVFindColumnStringPartialMatchLower(kList, 1, "株式会社", 0), 1);

    // Sorted both ways by the first column, by keys and by comparison, the shared rows move
    // with their data.
    struct KeyedSorter : LListViewSorter {
        bool LVSortKey(const char* cell, std::string& key) override {
            // The key is the cell's own text, so sorting by keys should give the same order as
            // sorting by comparison.
            key = cell;
            return true;
        }
    };
    KeyedSorter keyed;
    LListViewSorter compared;
    for (LListViewSorter* sorter : {static_cast<LListViewSorter*>(&keyed), &compared}) {
        sorter->LVSorterInit(&window, kList);
        // Descending: B-3 comes first and brings its data 101 along.
        sorter->LVSorterSort(0, false);
        EXPECT_STREQ(window.LVGetString(kList, 0, text), "B-3");
        EXPECT_EQ(window.LVGetItemData(kList, 0), 101u);
        // Ascending gives A-1, B-1, B-2, B-3. The writes after the loop rely on this order, with
        // B-2 at row 2.
        sorter->LVSorterSort(0, true);
        EXPECT_STREQ(window.LVGetString(kList, 2, text), "B-2");
        EXPECT_STREQ(window.LVGetString(kList, 3, text), "B-3");
        EXPECT_EQ(window.LVGetItemData(kList, 3), 101u);
    }

    // A written cell holds its own text; the row's other cells and data stay as shared.
    window.LVSetColumnString(kList, 2, 1, "座金");
    window.LVSetColumnString(kList, 2, 3, "7");
    EXPECT_STREQ(window.LVGetColumnString(kList, 2, 1, text), "座金");
    EXPECT_STREQ(window.LVGetColumnString(kList, 2, 3, text), "7");
    EXPECT_STREQ(window.LVGetColumnString(kList, 2, 2, text), "12");
    EXPECT_EQ(window.LVGetItemData(kList, 2), 102u);
    // A written cell still answers with the data of its row, 102.
    EXPECT_EQ(manager->getItemData(2, 3), 102u);
    ASSERT_FALSE(held.expired());
    // The vector's own text is still empty, so the write went to the list and not through to the
    // shared texts. The cast is needed because the weak pointer has no element type.
    EXPECT_EQ(static_cast<const std::vector<Texts>*>(held.lock().get())->at(2)[1], "");

    // Clearing drops the last hold on the vector.
    window.LVClear(kList);
    EXPECT_TRUE(held.expired());
}

// Selecting and checking from the program sends no command, while the same change by a mouse click
// does. Both are tried on one list with the commands registered.
TEST_F(ListApiTest, TheProgramSelectsAndChecksQuietlyTheUserIsHeard) {
    window.LVSetStyleCheck(kList);
    window.HandleLVCheckChange(kList, kCheck);
    window.LVSetMultipleSelection(kList, true);
    AddRows(10);
    // Starts with a text, so the empty result below shows that having no selection clears the
    // buffer.
    char text[260] = "x";
    window.LVGetCurSel(kList, text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(window.LVGetCurSel(kList), -1);

    window.LVSetCurSel(kList, 2);
    EXPECT_EQ(window.LVGetCurSel(kList), 2);
    EXPECT_TRUE(window.LVGetSel(kList, 2));
    EXPECT_EQ(window.LVGetSelCount(kList), 1);
    window.LVGetCurSel(kList, text);
    EXPECT_STREQ(text, "r2");
    // Selecting by text replaces the selection: row 5 is chosen and row 2 is not any more.
    window.LVSetCurSel(kList, "r5");
    EXPECT_EQ(window.LVGetFirstSel(kList), 5);
    EXPECT_FALSE(window.LVGetSel(kList, 2));
    // A text that no row has leaves the selection as it was.
    window.LVSetCurSel(kList, "none such");
    EXPECT_EQ(window.LVGetFirstSel(kList), 5);
    window.LVSetCheck(kList, 1, true);
    window.LVSetCheck(kList, 4, true);
    // There are ten rows, so row 40 does not exist and the call is ignored; the count below stays
    // 2.
    window.LVSetCheck(kList, 40, true);
    EXPECT_TRUE(window.LVGetCheck(kList, 4));
    EXPECT_FALSE(window.LVGetCheck(kList, 3));
    EXPECT_EQ(LQVLVGetCheckCount(window, kList), 2);
    window.LVSelectNone(kList);
    EXPECT_EQ(window.LVGetSelCount(kList), 0);
    // Lets posted commands arrive before their absence is checked.
    Settle();
    EXPECT_TRUE(window.commands.empty());

    // The user's click and Control-click: each a selection command.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellRect(3, 1).center());
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      CellRect(7, 1).center());
    Settle();
    EXPECT_EQ(Count(kSelect), 2);
    std::vector<int> rows;
    {
        // The iterator walks the selected rows in row order and is left by the end of the block.
        LMacWindow::LVSelectedIterator selected(window, kList);
        for (; selected.IsValid(); selected.Next())
            rows.push_back(selected.GetListViewID());
    }
    EXPECT_EQ(rows, (std::vector<int>{3, 7}));
    // The clicks were on column 1 and changed no check, and the checks set by the program above
    // sent nothing.
    EXPECT_EQ(Count(kCheck), 0);
}

// The scroll bar counts in rows here, so its value is the index of the row at the top.
TEST_F(ListApiTest, SelectingScrollsOnlyARowOutOfView) {
    AddRows(100);
    QScrollBar* bar = List()->verticalScrollBar();
    window.LVSetCurSel(kList, -1);
    EXPECT_EQ(bar->value(), 0);
    window.LVSetCurSel(kList, 50);
    EXPECT_EQ(bar->value(), 50); // the row's top at the top of the view
    // Row 52 is already in view below row 50, so selecting it must not move the list.
    window.LVSetCurSel(kList, 52);
    EXPECT_EQ(bar->value(), 50);
    // -1 clears the selection and also takes the list back to its top.
    window.LVSetCurSel(kList, -1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(window.LVGetSelCount(kList), 0);
    // Scrolls without selecting; the whole row must then lie inside the viewport, not just part of
    // it.
    window.LVEnsureVisible(kList, 80);
    QRect row = List()->getRowBounds(80);
    EXPECT_TRUE(List()->viewport()->rect().contains(row));
}

TEST_F(ListApiTest, FindingRows) {
    // The texts differ in case and in where "ab" stands, so exact, partial and multi-column
    // searches give different rows.
    const char* rows[][2] = {{"ab", "x"}, {"ABC", "xab"}, {"xab", "ab"}, {"a", "AB"}, {"abd", "q"}};
    for (const auto& row : rows)
        window.LVAddRow(kList, row[0], row[1], nullptr);
    const int second[] = {1, -1};
    const int both[] = {0, 1, -1};
    struct Case {
        int answer;
        int expected;
    };
    // The start row has edges. The exact search takes -1 like the beginning but finds nothing from
    // -2; the partial one finds nothing from -1 or from 5, past the last row. "Partial" means the
    // start of the cell without regard to case: from row 2, "xab" and "a" are passed over and
    // "abd" in row 4 is found.
    const Case cases[] = {
        {window.LVFindColumnString(kList, 0, "ab", -1), 0},
        {window.LVFindColumnString(kList, 0, "ab", -2), -1},
        {window.LVFindColumnString(kList, 0, "ab", 1), -1}, // case matters
        {window.LVFindColumnString(kList, 0, "ABC", 0), 1},
        {window.LVFindColumnStringPartialMatchLower(kList, 0, "ab", 0), 0},
        {window.LVFindColumnStringPartialMatchLower(kList, 0, "ab", 1), 1},
        {window.LVFindColumnStringPartialMatchLower(kList, 0, "ab", 2), 4}, // not xab, not a
        {window.LVFindColumnStringPartialMatchLower(kList, 0, "ab", -1), -1},
        {window.LVFindColumnStringPartialMatchLower(kList, 0, "ab", 5), -1},
        {window.LVFindMultiColumnStringLower(kList, second, "ab", 0, false), 2},
        {window.LVFindMultiColumnStringLower(kList, second, "ab", 3, false), 3},
        {window.LVFindMultiColumnStringLower(kList, both, "xa", 0, true), 1},
        {window.LVFindMultiColumnStringLower(kList, both, "ab", -1, true), -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].answer, cases[i].expected) << "case " << i;

    // The incremental search: columns in their order, then the following match.
    const int order[] = {1, 0, -1};
    // A value that no search gives, so the first call must set it.
    int next = -5;
    std::vector<std::pair<int, int>> hits;
    // Each hit selects its row and sets "next" to the row after it, which becomes the next start.
    for (int start = 0; LQVLVFindString(window, kList, order, "ab", start, next); start = next)
        hits.push_back({window.LVGetCurSel(kList), next});
    // Column 1 is searched to the end before column 0: rows 2 and 3 match there, then row 4 in
    // column 0. Rows 0 and 1 match in column 0 too but lie before the start by then.
    EXPECT_EQ(hits, (std::vector<std::pair<int, int>>{{2, 3}, {3, 4}, {4, 5}}));
    // The miss that ends the loop sets "next" back to 0 and clears the selection, so the search
    // can begin again from the top.
    EXPECT_EQ(next, 0);
    EXPECT_EQ(window.LVGetSelCount(kList), 0);
    window.LVSetCurSel(kList, 1);
    // An empty text counts as a miss and clears the selection made just above.
    EXPECT_FALSE(LQVLVFindString(window, kList, order, "", 0, next));
    EXPECT_EQ(window.LVGetSelCount(kList), 0);
    Settle();
    EXPECT_TRUE(window.commands.empty());
}

// The columns after a hidden one follow the shown ones without a gap.
TEST_F(ListApiTest, AHiddenColumnTakesNoRoom) {
    window.AddList(kSecondList, LListFlags{}, 10, 10, 600, 300);
    window.LVInit(kSecondList, kColumns);
    // Remembered before hiding, to compare when the column is shown again.
    const int width = window.LVGetColumnWidth(kSecondList, 1);
    window.LVShowColumn(kSecondList, 1, false);
    auto* list = window.ScrollableControlGetImplById<LCocoaListViewImpl>(kSecondList);
    ASSERT_TRUE(list);
    QHeaderView* header = list->header();
    int shown = 0;
    // Qt gives a hidden section the size 0, so this sum covers the shown columns.
    for (int section = 0; section < header->count(); ++section)
        shown += header->sectionSize(section);
    EXPECT_EQ(header->length(), shown);
    // Column 2 begins exactly where column 0 ends, with nothing left for the hidden column between
    // them.
    EXPECT_EQ(header->sectionPosition(2), header->sectionSize(0));
    // Shown again, it has its width back.
    window.LVShowColumn(kSecondList, 1, true);
    EXPECT_EQ(window.LVGetColumnWidth(kSecondList, 1), width);
}

// Widths are stored when the list is moved or destroyed and read again by LVInit(). A hidden
// column is skipped but the numbers of the others do not shift.
TEST_F(ListApiTest, ColumnWidthsSurviveTheListWithAHiddenColumn) {
    window.AddList(kSecondList, LListFlags{}, 10, 10, 600, 300);
    window.LVInit(kSecondList, kColumns, kWidths);
    // The width without anything stored, needed below for the hidden column and for unusable
    // texts.
    const int defaultWidth = window.LVGetColumnWidth(kSecondList, 0);
    // Four different widths, so a value stored under the wrong number would show.
    window.LVSetColumnWidth(kSecondList, 0, 120);
    window.LVSetColumnWidth(kSecondList, 1, 110);
    window.LVSetColumnWidth(kSecondList, 2, 140);
    window.LVSetColumnWidth(kSecondList, 3, 90);
    window.LVShowColumn(kSecondList, 1, false);
    EXPECT_TRUE(window.LVIsColumnHidden(kSecondList, 1));

    // Moving to the same frame stores nothing; another frame stores and keeps the widths.
    int x = 0, y = 0, w = 0, h = 0;
    window.GetControlPixels(kSecondList, x, y, w, h);
    window.LVMovePixels(kSecondList, kColumns, x, y, w, h, kWidths);
    EXPECT_EQ(Stored("ColumnWidth1"), "-");
    window.LVMovePixels(kSecondList, kColumns, x, y, w - 20, h, kWidths);
    // The keys count from one, so ColumnWidth1 is column 0. The width is stored as a decimal text
    // with sixteen places.
    EXPECT_EQ(Stored("ColumnWidth1"), "120.0000000000000000");
    EXPECT_EQ(window.LVGetColumnWidth(kSecondList, 3), 90);

    // Changed after the move, so the 95 found below must have been stored by LVDestroy() and not
    // by the move, which saw 90.
    window.LVSetColumnWidth(kSecondList, 3, 95);
    window.LVDestroy(kSecondList, kWidths);
    EXPECT_EQ(Stored("ColumnWidth2"), "-"); // hidden: keeps its number, stores nothing
    EXPECT_EQ(Stored("ColumnWidth3"), "140.0000000000000000");
    EXPECT_EQ(Stored("ColumnWidth4"), "95.0000000000000000");
    EXPECT_EQ(window.LVGetColumnWidth(kSecondList, 0), 0); // no manager any more

    // The same control gets its columns again and takes the stored widths.
    window.LVInit(kSecondList, kColumns, kWidths);
    EXPECT_EQ(window.LVGetColumnWidth(kSecondList, 0), 120);
    // Nothing was stored for the hidden column, so it returns with its default and not with the
    // 110 set before.
    EXPECT_EQ(window.LVGetColumnWidth(kSecondList, 1), defaultWidth);
    EXPECT_EQ(window.LVGetColumnWidth(kSecondList, 2), 140);
    EXPECT_EQ(window.LVGetColumnWidth(kSecondList, 3), 95);

    // Stored texts that are not widths give the defaults.
    const char* bad[] = {"wide", "nan", "1e400", "-5", "80px"};
    for (const char* value : bad) {
        SCOPED_TRACE(value);
        LUserSettingSetString(kWidths, "ColumnWidth1", value);
        // Called without the section name, so the current widths are not stored over the bad text
        // before LVInit() reads it.
        window.LVDestroy(kSecondList);
        window.LVInit(kSecondList, kColumns, kWidths);
        EXPECT_EQ(window.LVGetColumnWidth(kSecondList, 0), defaultWidth);
    }
}

// Click and double-click commands are posted and arrive in Settle(); the right-click command is
// there as soon as the event has been handled.
TEST_F(ListApiTest, ClicksArePostedAndRightClickIsSent) {
    AddRows(3);
    window.HandleLVClick(kList, kClick);
    window.HandleLVDoubleClick(kList, kDoubleClick);
    window.HandleLVRightClick(kList, kRightClick);
    // Whatever the set-up may still have sent is run and cleared, so the counts start from the
    // clicks below.
    Settle();
    window.commands.clear();

    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellRect(1, 0).center());
    EXPECT_EQ(Count(kClick), 0); // posted: it runs after the click was handled
    Settle();
    EXPECT_EQ(Count(kClick), 1);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, CellRect(1, 0).center());
    Settle();
    EXPECT_EQ(Count(kDoubleClick), 1);

    QPoint at = CellRect(2, 0).center();
    // The event a widget gets for a right click is built by hand, with the same point in viewport
    // and in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, List()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(List()->viewport(), &event);
    // Counted without Settle(), because this command is sent at once.
    EXPECT_EQ(Count(kRightClick), 1);

    // After LVDestroy the list's clicks send nothing.
    window.LVDestroy(kList);
    window.commands.clear();
    // A fixed point, since CellRect() needs the manager, which LVDestroy() has removed.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    Settle();
    EXPECT_EQ(Count(kClick), 0);
}

TEST_F(ListApiTest, TheSampleFamilyBuildsItsListAndTree) {
    AddListSampleFamily(window, 10, 10);
    std::vector<int> lists;
    // The sample's ids are private to its own source file, so the list is looked for among the
    // window's widgets. The fixture's list is left out by its id, and the one without columns
    // because it has no manager.
    for (QWidget* child : window.hWindow->findChildren<QWidget*>())
        if (auto* list = dynamic_cast<LCocoaListViewImpl*>(child);
            list && list->manager() && list->tag() != kList)
            lists.push_back(int(list->manager()->rowCount()));
    // One list remains, with the twelve sample rows.
    EXPECT_EQ(lists, (std::vector<int>{12}));
}

} // namespace
