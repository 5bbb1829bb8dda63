// List views on real widgets, on the offscreen platform: rows and cells, columns and
// their stored widths, sorting, selection and its commands, the selected-row snapshot,
// cell editors and the drop row of a drag.
#include "LControlTestWindow.h"
#include "tests/common/LTestEnvironment.h"

#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaListViewDelegate.h"
#include "llib/qt/LCocoaPullDownList.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LCommandRouting.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

// Defined in LListViewColors.cpp and declared by hand here, so a changed signature must be changed
// in both places. A mismatch is noticed only by the linker.
void SetRowBackground(LCocoaListViewManager* manager, int row, uint8_t r, uint8_t g, uint8_t b);
void SetRowText(LCocoaListViewManager* manager, int row, uint8_t r, uint8_t g, uint8_t b);

namespace {

// This id is part of expected event texts such as "init 60 2 1" and "fill 60 1 0", which have to
// change with it.
constexpr int kList = 60;
constexpr int kSelectionCommand = 601;
constexpr int kCheckCommand = 602;

// The second value sets the minimum width, 8 * n - 12 pixels, so 13 gives 92. A 1 in the third
// place aligns to the right, and a 1 in the fourth makes the column stretch, here columns 3 and 4.
// The entry without a title ends the table and is not a column. The space at the end of one title
// is kept in its column ID.
const LVColDynamicGlobal kInvoiceColumns[] = {
    {"日付", 13, 0, 0},   {"請求書", 10, 0, 0},     {"注文書", 8, 0, 0},
    {"取引先", 14, 0, 1}, {"営業担当者", 10, 0, 1}, {"金額 ", 12, 1, 0},
    {"残高", 14, 1, 0},   {"状況", 14, 1, 0},       {nullptr, -1, 4, 0},
};

// Sixteen characters hold the letter, the longest int with its sign and the end mark, so nothing
// is cut.
std::string Numbered(char letter, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%d", letter, n);
    return text;
}

// Each test makes its own list with MakeList, then works through manager for rows and cells and
// through list for the widgets. Commands gather in window.commands, so a test clears them just
// before the step it wants to count.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override { window.Open(900, 500); }
    LCocoaListViewManager* MakeList(const LVColDynamicGlobal* columns,
                                    const char* section = nullptr, LListFlags flags = {}) {
        // The list always gets the same id, so a second list can be made only after DestroyList
        // has removed the first.
        list = LCocoaListViewImpl::Create(window, kList, flags, QRect(10, 10, 860, 400));
        manager = LCocoaListViewManager::Create(list, columns, section, &window);
        manager->setSelectionChangeCommand(kSelectionCommand);
        return manager;
    }
    void DestroyList() {
        // Deletes through the window's control for this id. Both pointers are reset afterwards,
        // because the objects they pointed to are gone.
        delete window.GetControl(kList);
        list = nullptr;
        manager = nullptr;
    }
    // Reads from the manager, so rows that the view has not loaded yet are included.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        char text[260];
        for (int row = 0; row < int(manager->rowCount()); ++row) {
            manager->getItemText(text, row, column);
            texts.push_back(text);
        }
        return texts;
    }
    int Count(int command) const {
        return int(std::count(window.commands.begin(), window.commands.end(), command));
    }
    QRect CellRect(int row, int column) {
        // Carries out a waiting reload first, keeping the selection; without it a freshly added
        // row would have no index in the model and no rectangle.
        manager->ReloadAndRestoreSelectionsNow(true);
        return list->visualRect(manager->model()->IndexOfNode(manager->treeNodeOfRow(row),
                                                              manager->modelColumnOfData(column)));
    }

    tallion_test::TemporaryHome home;
    LControlTestWindow window;
    LCocoaListViewImpl* list = nullptr;
    LCocoaListViewManager* manager = nullptr;
};

TEST_F(ListViewTest, RowsAndCellsReadBackAtOnce) {
    std::vector<std::string> titles;
    std::vector<LVColDynamicGlobal> columns;
    // All titles are stored before any pointer to them is taken, because a growing vector moves
    // its strings and would leave earlier pointers dangling. The texts below are built in the same
    // two steps.
    for (int i = 0; i < 12; ++i)
        titles.push_back(Numbered('c', i));
    for (const auto& title : titles)
        columns.push_back({title.c_str(), 5, 0, 0});
    columns.push_back({nullptr, -1, 4, 0});
    MakeList(columns.data());

    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    for (int i = 0; i < 13; ++i)
        texts.push_back(Numbered('t', i));
    for (const auto& text : texts)
        pointers.push_back(text.c_str());
    // A row without texts is refused with -1 and takes no row number, so the next call still
    // returns 0.
    EXPECT_EQ(manager->addRow(pointers.data(), 0), -1);
    EXPECT_EQ(manager->addRow(pointers.data(), 13), 0); // the 13th text has no column
    // Position -1 appends, and the call returns the number of the new row. The last argument is
    // the data stored with the row.
    EXPECT_EQ(manager->addString("ab", -1, 7), 1);
    EXPECT_EQ(manager->addString("ABC", -1, 8), 2);
    EXPECT_EQ(manager->addString("xab", -1, 9), 3);
    EXPECT_EQ(manager->addString("a", -1, 10), 4);
    // Counted and readable before the view has been reloaded.
    EXPECT_EQ(manager->rowCount(), 5u);
    // The manager counts five rows while the model still shows none, since the reload waits for
    // the event loop.
    EXPECT_EQ(list->model()->rowCount({}), 0);

    char text[260];
    for (int column = 0; column < 12; ++column) {
        manager->getItemText(text, 0, column);
        EXPECT_EQ(std::string(text), texts[size_t(column)]);
    }
    // Reading a column that does not exist gives an empty text and not what the buffer held
    // before.
    manager->getItemText(text, 0, 12);
    EXPECT_STREQ(text, "");

    // Data written with the row reaches cells written later.
    manager->setItemText("x", 1, 3);
    EXPECT_EQ(manager->getItemData(1, 0), 7u);
    EXPECT_EQ(manager->getItemData(1, 3), 7u);

    // 300 bytes of three-byte characters: the fixed buffer ends on a whole character.
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += "あ";
    manager->setItemText(longText.c_str(), 1, 5);
    manager->getItemText(text, 1, 5);
    // The buffer has room for 259 bytes and the end mark. Eighty-six characters of three bytes
    // make 258, and the next one would not fit whole.
    EXPECT_EQ(std::string(text), longText.substr(0, 258));
    // This form has no fixed length, so all 300 bytes come back.
    LStringLongTemplate<char> whole;
    manager->getItemLongText(whole, 1, 5);
    EXPECT_EQ(std::string(whole.c_str()), longText);

    // The search includes the start row: "ab" from 2 finds "ABC" in row 2, which also shows that
    // case is ignored. A partial match must be at the beginning of the text, so from row 3 on
    // "xab" does not count. Start -1 searches from the top like 0, but -2 finds nothing.
    struct Find {
        const char* text;
        int start;
        bool partial;
        int row;
    } finds[] = {
        {"ab", 0, true, 1},   {"ab", 2, true, 2},    {"ab", 3, true, -1},  {"xab", 0, false, 3},
        {"ab", -1, false, 1}, {"ab", -2, false, -1}, {"t0", 1, false, -1}, {"a", 4, false, 4},
    };
    for (const Find& find : finds) {
        int row = find.partial
                      ? manager->findRowWithTextPartialMatch(find.text, 0, find.start, true)
                      : manager->findRowWithText(find.text, 0, find.start);
        EXPECT_EQ(row, find.row) << find.text << " from " << find.start;
    }
    EXPECT_EQ(manager->findRowWithData(9, 0, 0), 3);
    // The columns to search, ended by -1. Row 1 holds "x" in column 3, which matches "X" with
    // these flags.
    const int both[] = {3, 0, -1};
    EXPECT_EQ(manager->findRowWithText("X", both, 0, false, true), 1);

    // One reload shows the whole burst.
    ASSERT_TRUE(RunUntil([&] { return list->model()->rowCount({}) == 5; }));
}

// Measured, the stretching columns first get what their widest cell needs and share the rest;
// with less room each gives up in proportion to what it wants beyond its minimum, never
// going under it, and the list never needs more than its width while the minimums fit.
TEST_F(ListViewTest, StretchingColumnsTakeTheirContentFirst) {
    MakeList(kInvoiceColumns);
    const char* row[] = {"2026/01/05", "1001",   "",  "株式会社さくら商事 東京本社 営業部 経理課",
                         "佐藤",       "12,000", "0", "支払済"};
    // Measured as soon as added, before the view reloads.
    manager->addRow(row, 8);
    manager->fitColumnsToContent();
    manager->ReloadAndRestoreSelectionsNow(true);
    // The pixel width of the long name alone in the list's font, used as the yardstick for whether
    // the customer column shows it whole.
    const int wanted = list->fontMetrics().horizontalAdvance(QString::fromUtf8(row[3]));
    // Resizes the list and returns the room left beside the fixed columns, then the widths of the
    // two stretching ones. The room is worked out anew each time, so it fits the new list width.
    auto stretched = [&](int listWidth) {
        window.MoveControlPixels(kList, 10, 10, listWidth, 400);
        int fixed = 0;
        for (int column : {0, 1, 2, 5, 6, 7})
            fixed += manager->getColumnWidth(column);
        return std::tuple(list->viewport()->width() - fixed, manager->getColumnWidth(3),
                          manager->getColumnWidth(4));
    };
    // Too narrow: both at their minimums.
    const auto [noRoom, customerLeast, personLeast] = stretched(300);
    // Here the minimums do not fit, so the two columns together are wider than the room, and the
    // list needs more than its width.
    EXPECT_LT(noRoom, customerLeast + personLeast);
    // That is 100 pixels for the customer column. The person column is only checked against a
    // lower bound of 68.
    EXPECT_EQ(customerLeast, 8 * 14 - 12);
    EXPECT_GE(personLeast, 8 * 10 - 12);
    // Room for the minimums but not the name: both above them, the list filled.
    const auto [someRoom, customerSqueezed, personSqueezed] = stretched(700);
    EXPECT_LT(customerSqueezed, wanted);
    EXPECT_GT(customerSqueezed, customerLeast);
    EXPECT_GE(personSqueezed, personLeast);
    // Between the two extremes the widths must add up to the room exactly, leaving neither a gap
    // nor an overlap.
    EXPECT_EQ(customerSqueezed + personSqueezed, someRoom);
    // Room for the name: whole, the rest shared, the list filled.
    const auto [room, customer, person] = stretched(1400);
    // Strictly more than the bare text.
    EXPECT_GT(customer, wanted);
    EXPECT_GT(person, personLeast);
    EXPECT_EQ(customer + person, room);
}

// A fixed column whose cells are cut grows as far as the stretching columns can give up
// room above their least widths, and no further; then they take the rest again. Without a
// cut cell nothing moves. Fitted, the list wants no more than it has.
TEST_F(ListViewTest, CutFixedColumnsGrowWithinTheRoom) {
    static const LVColDynamicGlobal kItemColumns[] = {
        {"品目コード", 10, 0, 1}, {"品名", 25, 0, 1}, {"税金 ", 6, 0, 0}, {nullptr, -1, 0, 0}};
    MakeList(kItemColumns);
    const char* row[] = {"W1", "ウィジェット", "デフォルト（消費税）"};
    manager->addRow(row, 3);
    // The width the tax column starts with. The fitting must never take it below this, and each
    // run begins from it.
    const int before = manager->getColumnWidth(2);
    const int cell = list->fontMetrics().horizontalAdvance(QString::fromUtf8(row[2]));
    // The rest of the test means nothing if the text already fits, so it stops here in that case.
    ASSERT_LT(before, cell) << "the tax cell is cut as the columns come";
    manager->ReloadAndRestoreSelectionsNow(true);
    // Sets the tax column back to its first width before fitting, because an earlier call may have
    // widened it and the runs would then depend on each other. setColumnWidth takes the width
    // first and the column second.
    auto fitted = [&](int listWidth) {
        window.MoveControlPixels(kList, 10, 10, listWidth, 300);
        manager->setColumnWidth(before, 2);
        manager->fitFixedColumnsWithinRoom(100);
        return std::tuple(manager->getColumnWidth(0), manager->getColumnWidth(1),
                          manager->getColumnWidth(2));
    };
    const auto [code, description, tax] = fitted(800);
    // More than the text width, as the cell needs some room around its text as well.
    EXPECT_GT(tax, cell);
    EXPECT_EQ(code + description + tax, list->viewport()->width());
    EXPECT_LE(manager->wantedWidth(), list->viewport()->width());
    // The stretching columns at their least leave the tax column less than it wants.
    const auto [narrowCode, narrowDescription, narrowTax] = fitted(340);
    // At 340 pixels the column may grow a little or not at all, but it stays short of the text,
    // and the three columns still fill the viewport exactly.
    EXPECT_GE(narrowTax, before);
    EXPECT_LT(narrowTax, cell);
    EXPECT_EQ(narrowCode + narrowDescription + narrowTax, list->viewport()->width());
    // Nothing cut, nothing grows.
    manager->setItemText("10%", 0, 2);
    // Uses the same 800 pixels at which the column grew before, so only the shorter text can
    // explain that it stays.
    EXPECT_EQ(std::get<2>(fitted(800)), before);
}

TEST_F(ListViewTest, InvoiceColumnsWidthsAndStoredWidths) {
    MakeList(kInvoiceColumns, "InvoiceListColumnWidths");
    QHeaderView* header = list->header();
    // Eight columns from nine table entries, as the closing entry is not counted.
    ASSERT_EQ(header->count(), 8);
    // The ID joins the title, an underscore and the data column's number. The title goes in
    // unchanged, including the space at its end.
    EXPECT_EQ(manager->columnID(0), QString::fromUtf8("日付_0"));
    EXPECT_EQ(manager->columnID(5), QString::fromUtf8("金額 _5"));
    const char* row[] = {"2026/01/05", "1001", "", "山田商店", "佐藤", "12,000", "0", "支払済"};
    manager->addRow(row, 8);
    manager->ReloadAndRestoreSelectionsNow(true);
    // Asks the model for the alignment of row 0, so it needs the row added above. The column is a
    // model column, which here is the same as the data column.
    auto alignment = [&](int column) {
        return list->model()
            ->index(0, column, {})
            .data(Qt::TextAlignmentRole)
            .value<Qt::Alignment>();
    };
    EXPECT_TRUE(alignment(5) & Qt::AlignRight);
    EXPECT_TRUE(alignment(0) & Qt::AlignLeft);

    // Fixed columns keep their widths; the two stretching ones share what is left, filling
    // the list without a scroll bar.
    for (int column : {0, 1, 2, 5, 6, 7})
        EXPECT_GE(manager->getColumnWidth(column), 8 * kInvoiceColumns[column].width - 12);
    int fixed = 0;
    for (int column : {0, 1, 2, 5, 6, 7})
        fixed += manager->getColumnWidth(column);
    // The two stretching columns must take up the remaining viewport width to the pixel.
    const int customer = manager->getColumnWidth(3), person = manager->getColumnWidth(4);
    EXPECT_EQ(customer + person, list->viewport()->width() - fixed);
    // The user cannot make a column narrower than its minimum.
    header->resizeSection(0, 5);
    EXPECT_EQ(manager->getColumnWidth(0), 8 * 13 - 12);

    // Hidden column and check-box column: widths go and come back by data column.
    manager->setHasCheckboxColumn(true);
    // The check-box column is put after the eight data columns in the model but shown first, so
    // model and view positions no longer agree. Code that mixes them up fails from here on.
    EXPECT_EQ(header->logicalIndex(0), 8);
    manager->setColumnWidth(150, 2);
    manager->setColumnWidth(140, 6);
    manager->showHideColumn(1, true);
    // The hidden column takes no room: the next column starts where the one before ends.
    const int before = manager->modelColumnOfData(0), after = manager->modelColumnOfData(2);
    // Compares header positions and not widths, so a hidden column that still took up space would
    // be noticed.
    EXPECT_EQ(header->sectionPosition(after),
              header->sectionPosition(before) + header->sectionSize(before));
    manager->saveColumnWidths("InvoiceListColumnWidths");
    char value[260];
    // The stored names count from one: ColumnWidth3 belongs to data column 2 and ColumnWidth7 to
    // column 6.
    EXPECT_TRUE(LUserSettingGetString("InvoiceListColumnWidths", "ColumnWidth3", "", value));
    EXPECT_STREQ(value, "150.0000000000000000");
    EXPECT_TRUE(LUserSettingGetString("InvoiceListColumnWidths", "ColumnWidth7", "", value));
    EXPECT_STREQ(value, "140.0000000000000000");
    // Nothing is stored for the hidden data column 1 or, under ColumnWidth9, for the check-box
    // column.
    EXPECT_FALSE(LUserSettingGetString("InvoiceListColumnWidths", "ColumnWidth2", "", value));
    EXPECT_FALSE(LUserSettingGetString("InvoiceListColumnWidths", "ColumnWidth9", "", value));

    DestroyList();
    MakeList(kInvoiceColumns, "InvoiceListColumnWidths");
    // The new list has no check-box column and hides nothing, yet the widths land on the right
    // columns, because they are stored by data column.
    EXPECT_EQ(manager->getColumnWidth(2), 150);
    EXPECT_EQ(manager->getColumnWidth(6), 140);
}

TEST_F(ListViewTest, SortingIsNumericAwareStableAndKeepsTheSelection) {
    const LVColDynamicGlobal columns[] = {
        {"品名", 10, 0, 0}, {"数量", 6, 1, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    // The two "item9" rows differ only in the second column, where "a" and "d" show whether equal
    // rows keep their order.
    const char* rows[][2] = {{"item10", "b"}, {"item9", "a"}, {"item2", "c"}, {"item9", "d"}};
    for (auto& row : rows)
        manager->addRow(row, 2);
    manager->ReloadAndRestoreSelectionsNow(true);
    manager->selectRow(2); // item2
    // Clears what selecting the row may have posted, so that the counts below belong to the sorts
    // alone.
    window.commands.clear();

    // Without a sorter the manager compares the texts itself.
    manager->setLvSorter(nullptr);
    manager->sortRowsUsingColumn(0, true);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"item2", "item9", "item9", "item10"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"c", "a", "d", "b"})); // stable
    // The selected "item2" moves from row 2 to row 0 and stays selected. The same row is still
    // chosen, so no selection command is posted.
    EXPECT_EQ(manager->selectedRows(), std::vector<int>{0});
    EXPECT_EQ(Count(kSelectionCommand), 0);
    EXPECT_EQ(manager->getSortColumn(), 0);
    EXPECT_TRUE(manager->isSortAscending());

    // The default sorter answers in display order: descending reverses, once.
    LListViewSorter sorter;
    manager->setLvSorter(&sorter);
    manager->sortRowsUsingColumn(0, false);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"item10", "item9", "item9", "item2"}));
    // The two equal rows stay in the order a, d even when descending. Turning the finished list
    // round would have given d, a.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"b", "a", "d", "c"}));
    EXPECT_EQ(manager->selectedRows(), std::vector<int>{3});
    EXPECT_EQ(Count(kSelectionCommand), 0);

    // A sorter sees the data of the rows it compares.
    struct ByData : LListViewSorter {
        int LVCompareFunc(LListViewSorter*, const char*, const char*) override {
            // Compares instead of subtracting, since the data is unsigned and a difference below
            // zero would wrap round.
            return GetItemData1() < GetItemData2() ? -1 : GetItemData1() > GetItemData2();
        }
    } byData;
    // The rows stand as b, a, d, c and get 100, 99, 98, 97, so ascending order by data is the
    // reverse, c, d, a, b. The texts alone would give a, b, c, d.
    for (int row = 0; row < 4; ++row)
        manager->setItemData(uint64_t(100 - row), row, 1);
    manager->setLvSorter(&byData);
    manager->sortRowsUsingColumn(1, true);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"c", "d", "a", "b"}));
    // byData is local to the test and dies before the fixture's window, so it is taken off the
    // manager first.
    manager->setLvSorter(nullptr);
}

TEST_F(ListViewTest, HeaderClickSortsOnlyWhenSortable) {
    const LVColDynamicGlobal columns[] = {{"品名", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    for (const char* text : {"b", "c", "a"})
        manager->addString(text, -1, 0);
    manager->ReloadAndRestoreSelectionsNow(true);
    QPoint title = list->header()->rect().center();
    // The header is not sortable yet, so the click must leave the rows in the order they were
    // added.
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(20, title.y()));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "c", "a"}));
    list->setSortableHeader(true);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(20, title.y()));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
    // A second click on the same column turns the direction round.
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(20, title.y()));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(ListViewTest, SelectionCommandsReloadsAndBursts) {
    const LVColDynamicGlobal columns[] = {{"名前", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    for (const char* text : {"a", "b", "c", "d"})
        manager->addString(text, -1, 0);
    manager->ReloadAndRestoreSelectionsNow(true);
    window.commands.clear();

    // A user's click: exactly one command.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellRect(1, 0).center());
    // Exactly one, so neither a missing command nor a doubled one passes.
    EXPECT_EQ(Count(kSelectionCommand), 1);
    EXPECT_EQ(manager->selectedRows(), std::vector<int>{1});

    // Three insertions above the selected row in one turn: one reload, same row kept.
    window.commands.clear();
    // Each row goes in at the top, giving z, y, x, a, b, c, d. The selected "b" moves from row 1
    // to row 4 while the reload is still waiting.
    manager->insertRow("x", 0, -1, 0);
    manager->insertRow("y", 0, -1, 0);
    manager->insertRow("z", 0, -1, 0);
    EXPECT_TRUE(manager->isReloadQueued());
    ASSERT_TRUE(RunUntil([&] { return !manager->isReloadQueued(); }));
    char text[260];
    ASSERT_EQ(manager->selectedRows().size(), 1u);
    // Looks at the text of the selected row and not its number, because the number has changed.
    manager->getItemText(text, manager->selectedRows()[0], 0);
    EXPECT_STREQ(text, "b");
    // The row is the same one as before, so moving it counts as no change of selection.
    EXPECT_EQ(Count(kSelectionCommand), 0);

    // An immediate reload performs the waiting one; its kept selection serves it only.
    manager->addString("e", -1, 0);
    manager->ReloadAndRestoreSelectionsNow(true);
    EXPECT_FALSE(manager->isReloadQueued());
    manager->deselectAll();
    // Passing false must not bring back the selection that the reload before it had kept, or "b"
    // would be selected again.
    manager->ReloadAndRestoreSelectionsNow(false);
    EXPECT_TRUE(manager->selectedRows().empty());

    // Colours move with their rows.
    SetRowBackground(manager, 0, 255, 255, 0);
    EXPECT_TRUE(manager->isBackgroundColorSet(0));
    list->setSortableHeader(true);
    manager->sortRowsUsingColumn(0);
    EXPECT_TRUE(manager->isBackgroundColorSet(int(manager->rowCount()) - 1)); // "z" last
    manager->resetBackgroundColor(int(manager->rowCount()) - 1);
    EXPECT_FALSE(manager->isBackgroundColorSet(int(manager->rowCount()) - 1));
}

TEST_F(ListViewTest, SelectedRowSnapshotSurvivesDeletions) {
    const LVColDynamicGlobal columns[] = {{"名前", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    for (const char* text : {"a", "b", "c", "d", "e"})
        manager->addString(text, -1, 0);
    manager->ReloadAndRestoreSelectionsNow(true);
    manager->selectRow(1);
    // The second argument adds the row to the selection instead of replacing it.
    manager->selectRow(3, true);
    manager->selectRow(4, true);
    window.commands.clear();

    // Deleting "b" through the snapshot: "d" and "e" stay selected, whatever their place.
    auto rows = manager->createSelectedRowsArray();
    ASSERT_EQ(rows.size(), 3u);
    manager->deleteRowUsingIterator(0, &rows);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "c", "d", "e"}));
    // "d" and "e" were rows 3 and 4 and are now 2 and 3.
    EXPECT_EQ(manager->selectedRows(), (std::vector<int>{2, 3}));
    EXPECT_EQ(Count(kSelectionCommand), 0);
    manager->endSelectedRowsIteration(rows);
    // The command is held back during the deletions and posted once when the iteration ends, since
    // rows are still selected.
    EXPECT_EQ(Count(kSelectionCommand), 1);

    // A loop that empties the selection ends without a command.
    window.commands.clear();
    // A new snapshot, now holding only d and e. Position 1 still means "e" after "d" has been
    // deleted.
    rows = manager->createSelectedRowsArray();
    manager->deleteRowUsingIterator(0, &rows);
    manager->deleteRowUsingIterator(1, &rows);
    manager->endSelectedRowsIteration(rows);
    EXPECT_EQ(Count(kSelectionCommand), 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "c"}));
}

TEST_F(ListViewTest, CheckBoxesAndEmptyListText) {
    const LVColDynamicGlobal columns[] = {{"名前", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    list->setDefaultText("請求書はありません");
    manager->setHasCheckboxColumn(true);
    manager->setHasCheckboxColumn(false); // stays
    // Once shown, the check-box column cannot be switched off again.
    EXPECT_TRUE(manager->hasCheckboxColumn());
    manager->setCheckStateChangeCommand(kCheckCommand);
    // Drawn before any row is added, because the text belongs to the empty list.
    QImage empty(list->viewport()->size(), QImage::Format_ARGB32);
    list->viewport()->render(&empty);
    manager->addString("a", -1, 0);
    manager->addString("b", -1, 0);
    manager->ReloadAndRestoreSelectionsNow(true);
    QImage filled(list->viewport()->size(), QImage::Format_ARGB32);
    list->viewport()->render(&filled);
    // The text is drawn in the empty list only, starting 20 points from the top.
    auto darkInBand = [](const QImage& image) {
        int dark = 0;
        for (int y = 20; y < 40; ++y)
            for (int x = image.width() / 3; x < 2 * image.width() / 3; ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        return dark;
    };
    EXPECT_GT(darkInBand(empty), 10);

    // Checks row 1 from the program, and the two checks after it make sure that row 0 is left
    // alone.
    manager->changeCheckState(1, true);
    EXPECT_TRUE(manager->isRowChecked(1));
    EXPECT_FALSE(manager->isRowChecked(0));
    // Cleared here so that the count covers only the user's click that follows.
    window.commands.clear();
    // The check-box column is the first one shown, and the header turns that place into the model
    // column that visualRect needs.
    int checkColumn = list->header()->logicalIndex(0);
    QRect box = list->visualRect(list->model()->index(0, checkColumn, {}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(manager->isRowChecked(0));
    EXPECT_EQ(Count(kCheckCommand), 1);
}

// Serves as cell handler and drag handler at once, writing everything into one list so that the
// order across both is seen. It only records texts and does not store them, so what getItemText
// returns during an edit comes from elsewhere.
class RecordingCells : public LListViewExtColumnHandler, public LListViewDragHandler {
public:
    void EvLVEditInitData(int list, int column, int row) override {
        events.push_back("init " + std::to_string(list) + " " + std::to_string(column) + " " +
                         std::to_string(row));
    }
    void EvLVEditTextChanging(int, int row, int column, const char* text) override {
        events.push_back("changing " + std::to_string(row) + " " + std::to_string(column) + " " +
                         text);
    }
    bool EvLVEditLostFocus(int, int row, int column, const char* text, QWidget*) override {
        events.push_back("lost " + std::to_string(row) + " " + std::to_string(column) + " " + text);
        return true;
    }
    void EvLVClick(int row, int column) override {
        events.push_back("click " + std::to_string(row) + " " + std::to_string(column));
    }
    void EvLVDragStart(int) override { events.push_back("drag start"); }
    // Only the form with the row is overridden, so a drop adds a single event here.
    void EvLVDragFinish(int, int row) override { events.push_back("drop " + std::to_string(row)); }
    std::vector<std::string> events;
};

TEST_F(ListViewTest, LineItemGridEditorsAndDropRows) {
    const LVColDynamicGlobal columns[] = {{"", 2, 0, 0},      {"品番", 8, 0, 0}, {"品名", 20, 0, 1},
                                          {"数量", 6, 1, 0},  {"単価", 8, 1, 0}, {"×", 2, 2, 0},
                                          {nullptr, -1, 4, 0}};
    LListFlags flags;
    flags.flags[3] = 1;
    MakeList(columns, nullptr, flags);
    RecordingCells cells;
    // Columns 1 to 4 are text fields and column 5 is clickable. Column 0 is not listed and stays
    // plain.
    const LVExtCol ext[] = {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 4}, {-1, 0}};
    manager->setExtendedColumnsHandler(&cells);
    manager->setExtColumns(ext);
    EXPECT_TRUE(list->editable());
    for (int i = 0; i < 3; ++i) {
        const char* row[] = {"", "A-1", "", "1", "100", "×"};
        manager->addRow(row, 6);
    }

    // Click column 2 of row 1, type "ab", leave with Tab.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellRect(1, 2).center());
    QLineEdit* editor = manager->cellDelegate()->liveEditor();
    ASSERT_TRUE(editor);
    // The click that opens the editor also selects the row.
    EXPECT_EQ(manager->selectedRows(), std::vector<int>{1});
    QTest::keyClicks(editor, "ab");
    // The first "changing" carries an empty text: opening the cell already reports its content
    // before a key is pressed. One more follows for each letter.
    EXPECT_EQ(cells.events, (std::vector<std::string>{"init 60 2 1", "changing 1 2 ",
                                                      "changing 1 2 a", "changing 1 2 ab"}));
    char text[260];
    manager->getItemText(text, 1, 2);
    EXPECT_STREQ(text, "ab"); // the live editor's text
    QTest::keyClick(editor, Qt::Key_Tab);
    // Searches the whole record and not just its end, since leaving with Tab may add events from
    // the next cell.
    auto lost = [&] {
        return std::find(cells.events.begin(), cells.events.end(), "lost 1 2 ab") !=
               cells.events.end();
    };
    EXPECT_TRUE(RunUntil(lost));

    // Clickable cells: a plain click acts, Shift-click only extends the selection.
    if (QWidget* open = manager->cellDelegate()->liveEditor())
        QTest::keyClick(open, Qt::Key_Escape);
    Settle();
    cells.events.clear();
    // Row 1 is selected from the first click, so the Shift-click on row 2 extends the selection to
    // at least two rows.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellRect(2, 5).center());
    EXPECT_TRUE(std::none_of(cells.events.begin(), cells.events.end(),
                             [](const std::string& e) { return e.rfind("click", 0) == 0; }));
    EXPECT_GE(manager->selectedRows().size(), 2u);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellRect(0, 5).center());
    EXPECT_NE(std::find(cells.events.begin(), cells.events.end(), "click 0 5"), cells.events.end());

    // Drop rows: above the first row 0, below the last the number of rows.
    manager->setLvDragHandler(&cells);
    cells.events.clear();
    // Calls the manager directly instead of dragging with the mouse, so the end point can be
    // chosen freely, even above the viewport.
    manager->dragStarting();
    manager->dragSessionEnded(QPoint(10, -5));
    manager->dragStarting();
    manager->dragSessionEnded(QPoint(10, list->viewport()->height() - 2));
    manager->dragStarting();
    manager->dragSessionEnded(CellRect(1, 1).center());
    EXPECT_EQ(cells.events, (std::vector<std::string>{"drag start", "drop 0", "drag start",
                                                      "drop 3", "drag start", "drop 1"}));
    EXPECT_EQ(LListViewDragHandler::pCurrentHandler, nullptr);
    // The handler is local to this test and is detached before it is destroyed.
    manager->setLvDragHandler(nullptr);
    manager->setExtendedColumnsHandler(nullptr);
}

TEST_F(ListViewTest, ColumnEditabilityByViewColumnAndHeaderRightClick) {
    const LVColDynamicGlobal columns[] = {
        {"品番", 8, 0, 0}, {"品名", 20, 0, 1}, {"数量", 6, 1, 0}, {nullptr, -1, 4, 0}};
    LListFlags flags;
    flags.flags[3] = 1;
    MakeList(columns, nullptr, flags);
    RecordingCells cells;
    // Names data columns 1 and 2 as text fields. Column 0 is left out, so it becomes editable only
    // through setColumnEditable below.
    const LVExtCol ext[] = {{1, 3}, {2, 3}, {-1, 0}};
    manager->setExtendedColumnsHandler(&cells);
    manager->setExtColumns(ext);
    const char* row[] = {"A-1", "ボールペン", "3"};
    manager->addRow(row, 3);
    // Shown as 数量, 品番, 品名: view columns differ from data columns.
    const int order[] = {2, 0, 1};
    manager->rearrangeColumns(3, order);
    // Counts by view column. Taken as a data column, 0 would switch off 品番 and leave 数量 as it was,
    // and the cases below would fail.
    manager->setColumnEditable(0, false); // 数量
    manager->setColumnEditable(1, true);  // 品番
    manager->setColumnEditable(7, true);  // no such column: nothing

    // Listed by data column: 2 was switched off, 0 was switched on, and 1 keeps what the table
    // gave it.
    struct Case {
        int dataColumn;
        bool edits;
    } cases[] = {{2, false}, {0, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataColumn);
        // An editor left open by the previous case would make the check below pass or fail for the
        // wrong cell.
        if (QWidget* open = manager->cellDelegate()->liveEditor())
            QTest::keyClick(open, Qt::Key_Escape);
        Settle();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellRect(0, c.dataColumn).center());
        EXPECT_EQ(manager->cellDelegate()->liveEditor() != nullptr, c.edits);
    }
    if (QWidget* open = manager->cellDelegate()->liveEditor())
        QTest::keyClick(open, Qt::Key_Escape);

    // The header's right click sends only the command registered on the header.
    constexpr int kHeaderCommand = 650;
    QHeaderView* header = list->header();
    // Sends the context menu event straight to the header's viewport, with both the local and the
    // global position it needs.
    auto rightClick = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                header->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(header->viewport(), &event);
    };
    // A command registered on the list must not answer a right click on its header, although the
    // header is part of the list.
    LSetCommandId(list, keyCmdCtrlRightClick, 651);
    window.commands.clear();
    rightClick();
    // Nothing is expected, so the wait is limited and running out of time is the success case.
    EXPECT_FALSE(RunUntil([&] { return !window.commands.empty(); }, 100));
    LSetCommandId(header, keyCmdCtrlRightClick, kHeaderCommand);
    rightClick();
    EXPECT_TRUE(RunUntil([&] { return !window.commands.empty(); }));
    // The list's command 651 is still registered and must stay out of the result.
    EXPECT_EQ(window.commands, std::vector<int>{kHeaderCommand});
    manager->setExtendedColumnsHandler(nullptr);
}

// Fills the opened list and records each fill, pick and start of an edit. The entries include an
// empty text on purpose, so four are offered and three should arrive.
class PullDownCells : public LListViewExtColumnHandler {
public:
    void EvLVDropDownInitData(int list, int column, int row) override {
        events.push_back("fill " + std::to_string(list) + " " + std::to_string(column) + " " +
                         std::to_string(row));
        for (const char* entry : {"現金", "", "振込", "手形"})
            LVDropDownAddString(entry);
    }
    void EvLVDropDownSelectionChanged(int, int row, int column, int index,
                                      const char* title) override {
        // The index counts the entries that were really added, from zero.
        events.push_back("picked " + std::to_string(row) + " " + std::to_string(column) + " " +
                         std::to_string(index) + " " + title);
    }
    void EvLVEditInitData(int list, int column, int row) override {
        events.push_back("init " + std::to_string(list) + " " + std::to_string(column) + " " +
                         std::to_string(row));
    }
    std::vector<std::string> events;
};

TEST_F(ListViewTest, PullDownCellsFillAsTheyOpenAndProgramOpenedEditors) {
    const LVColDynamicGlobal columns[] = {
        {"品名", 10, 0, 0}, {"支払方法", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    PullDownCells cells;
    // Column 0 is a text field and column 1 a pull-down. The second table names the pull-down
    // column once more for the handler that fills it.
    const LVExtCol ext[] = {{0, 3}, {1, 1}, {-1, 0}};
    const LVDropDownCol pullDowns[] = {{1, 0}, {-1, 0}};
    manager->setExtendedColumnsHandler(&cells);
    manager->setExtColumns(ext);
    manager->setDropDownColumnsHandler(&cells);
    manager->setDropDownColumns(pullDowns);
    const char* first[] = {"a", "振込"};
    manager->addRow(first, 2);

    // A row added in this turn of the main loop is edited at once.
    const char* second[] = {"b", "現金"};
    manager->addRow(second, 2);
    // The view has not reloaded since the row was added, so opening the editor must first make the
    // row known to it.
    manager->showExtControlForRow(1, 0, false);
    ASSERT_TRUE(manager->cellDelegate()->liveEditor());
    EXPECT_EQ(cells.events, std::vector<std::string>{"init 60 0 1"});
    QTest::keyClick(manager->cellDelegate()->liveEditor(), Qt::Key_Escape);
    Settle();

    // Opening the pull-down: emptied, filled by the handler, the value kept selected.
    cells.events.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellRect(0, 1).center());
    // The cell's control is a child of the viewport and is looked up by its type, so only one such
    // control should exist at this point.
    auto* cell = list->viewport()->findChild<LCocoaPullDownListImpl*>();
    ASSERT_TRUE(cell);
    cell->showPopup();
    EXPECT_EQ(manager->cellDelegate()->openedPDL(), cell);
    // Column 1 comes before row 0 in this text. There is one fill for one opening, and nothing was
    // filled by the click alone.
    EXPECT_EQ(cells.events, std::vector<std::string>{"fill 60 1 0"});
    ASSERT_EQ(cell->getItemCount(), 3);
    char title[260];
    cell->getSelectedItemTitle(title);
    // The old value survives the emptying and refilling because it is selected again among the new
    // entries.
    EXPECT_STREQ(title, "振込");
    cell->hidePopup();
    // The delegate remembers the control only while its list is open.
    EXPECT_EQ(manager->cellDelegate()->openedPDL(), nullptr);

    // Picking the third entry.
    cell->setFocus();
    // "振込" is at index 1, as the empty entry is left out, so one step down reaches "手形" at index
    // 2.
    QTest::keyClick(cell, Qt::Key_Down);
    EXPECT_EQ(cells.events.back(), "picked 0 1 2 手形");
    manager->setExtendedColumnsHandler(nullptr);
    manager->setDropDownColumnsHandler(nullptr);
}

TEST_F(ListViewTest, ComboBoxCellsAreFilledByTheHandlerEachTimeTheyOpen) {
    const LVColDynamicGlobal columns[] = {
        {"品名", 10, 0, 0}, {"単位", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    PullDownCells cells;
    // Kind 2 makes column 1 a combo box. No pull-down handler is set here, so the extended handler
    // alone supplies the entries.
    const LVExtCol ext[] = {{0, 3}, {1, 2}, {-1, 0}};
    manager->setExtendedColumnsHandler(&cells);
    manager->setExtColumns(ext);
    const char* row[] = {"ボールペン", "本"};
    manager->addRow(row, 2);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellRect(0, 1).center());
    auto* box = list->viewport()->findChild<QComboBox*>();
    ASSERT_TRUE(box);
    // Opened twice because a box that was not emptied first would show six entries the second
    // time.
    for (int opening = 0; opening < 2; ++opening) {
        box->showPopup();
        EXPECT_EQ(manager->cellDelegate()->openedComboBox(), box);
        // Emptied first, then the handler's entries (the empty one left out).
        std::vector<std::string> entries;
        for (int i = 0; i < box->count(); ++i)
            entries.push_back(box->itemText(i).toStdString());
        EXPECT_EQ(entries, (std::vector<std::string>{"現金", "振込", "手形"}));
        box->hidePopup();
        EXPECT_EQ(manager->cellDelegate()->openedComboBox(), nullptr);
    }
    EXPECT_EQ(cells.events, (std::vector<std::string>{"fill 60 1 0", "fill 60 1 0"}));
    // Nothing is open: entries go nowhere.
    cells.LVDropDownAddString("小切手");
    // The box still exists but is closed, so the added entry must not reach it.
    EXPECT_EQ(box->count(), 3);
    manager->setExtendedColumnsHandler(nullptr);
}

TEST_F(ListViewTest, AlternatingRowsKeepTheRowColours) {
    const LVColDynamicGlobal columns[] = {{"品名", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    for (const char* name : {"a", "b", "c", "d"}) {
        const char* row[] = {name};
        manager->addRow(row, 1);
    }
    list->setAlternatingRowColors(true);
    // Row 1 is one of the alternate rows, so its own colour has to win over the alternate one. Row
    // 3 shows the alternate colour where no own colour is set.
    SetRowBackground(manager, 1, 255, 200, 200);
    manager->ReloadAndRestoreSelectionsNow(true);
    // Sets both base colours explicitly, so the expected values do not depend on the platform's
    // palette.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::AlternateBase, QColor(230, 240, 250));
    list->setPalette(palette);
    Settle();
    QImage shot = list->viewport()->grab().toImage();
    // Far right of each row: past the text, inside the row.
    auto colourOfRow = [&](int row) {
        QRect cell = CellRect(row, 0);
        return QColor(shot.pixel(cell.right() - 2, cell.center().y()));
    };
    EXPECT_EQ(colourOfRow(0), QColor(255, 255, 255));
    EXPECT_EQ(colourOfRow(1), QColor(255, 200, 200));
    EXPECT_EQ(colourOfRow(2), QColor(255, 255, 255));
    EXPECT_EQ(colourOfRow(3), QColor(230, 240, 250));
}

TEST_F(ListViewTest, BubbleTipAtACellInViewOnly) {
    const LVColDynamicGlobal columns[] = {
        {"品名", 10, 0, 0}, {"在庫", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    // A hundred rows are far more than a list 400 pixels high can show, which leaves the last one
    // out of view.
    for (int i = 0; i < 100; ++i) {
        const std::string name = Numbered('p', i);
        const char* row[] = {name.c_str(), "0"};
        manager->addRow(row, 2);
    }
    manager->ReloadAndRestoreSelectionsNow(true);
    LMacWindow::BubbleTip& tip = window.bubbleTip;

    // Row 99 lies below the visible rows.
    manager->bubbleTipCell(99, 1, "在庫切れ");
    // The panel may not exist before the first tip is shown, so the pointer is checked before the
    // panel is asked.
    EXPECT_FALSE(tip.pPanel && tip.pPanel->isShown());
    manager->bubbleTipCell(2, 7, "在庫切れ"); // no such column
    EXPECT_FALSE(tip.pPanel && tip.pPanel->isShown());

    manager->bubbleTipCell(2, 1, "在庫切れ");
    ASSERT_TRUE(tip.pPanel && tip.pPanel->isShown());
    EXPECT_EQ(tip.pPanel->text(), "在庫切れ");
    QRect cell = CellRect(2, 1);
    QPoint centre = list->viewport()->mapToGlobal(cell.center());
    // The anchor is compared in global coordinates, with one pixel allowed for rounding.
    EXPECT_NEAR(tip.pPanel->anchor().x(), centre.x(), 1);
    EXPECT_NEAR(tip.pPanel->anchor().y(), centre.y(), 1);
    window.BubbleTipHide();
}

TEST(StringCompareLogical, DigitRunsCompareByValue) {
    // A shorter table than the one in LListViewHandlersTest.cpp, under the same suite name, so the
    // test names must differ if both are built into one program. "5" comes before "05" because the
    // zero decides once the numbers tie and the text ends. In "x05y" letters follow, and the two
    // texts are equal.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"Item 9", "Item 10", -1}, {"a2b", "A2B", 0}, {"x05y", "x5y", 0},
                 {"5", "05", -1},           {"", "", 0},       {"", "a", -1},
                 {"あ", "a", -1},           {"b", "a", 1}};
    for (const Case& c : cases) {
        int r = LStringCompareLogical(c.a, c.b);
        // Only the sign is checked, since the size of the result is not something a caller can
        // rely on.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

} // namespace
