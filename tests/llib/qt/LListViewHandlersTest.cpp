// The handlers a window attaches to its list, on real widgets offscreen: the logical text
// order, the sorter behind header clicks, extended cells reporting edits, row drags, the
// background colour and the click monitor's posted commands.
#include "LControlTestWindow.h"
#include "tests/common/LTestEnvironment.h"

#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaListViewDelegate.h"
#include "llib/qt/LListViewClickMonitor.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LScrollView.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The id shows up again inside expected event texts such as "init 70 2 1" and "start 70", so a new
// value has to be carried over there too. kList + 1 stands for a list that does not exist.
constexpr int kList = 70;

// Reduces a comparison to -1, 0 or 1, so that results can be compared with each other and negated
// whatever size the comparison returns.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(StringCompareLogical, Table) {
    // Digits count as whole numbers: "1.10" comes after "1.9" because 10 is more than 9. Leading
    // zeros break a tie only at the end of the text, so "007" follows "7" while "7x" equals
    // "007x". In "000000000000000000000000042b" against "42a" the numbers tie at 42 and the
    // letters decide.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"", "", 0},
        {"", "a", -1},
        {"a", "", 1},
        {"file2", "file10", -1},
        {"abc", "ABD", -1},
        {"1.10", "1.9", 1},
        {"007", "7", 1},
        {"7x", "007x", 0},
        {"x05y", "x5y", 0},
        {"Item 10", "Item 9", 1},
        {"あ", "a", -1},
        {"a1", "a-", 1},
        // Runs beyond any machine integer still compare by value.
        {"99999999999999999999999", "100000000000000000000000", -1},
        {"id18446744073709551617", "id18446744073709551616", 1},
        {"x2147483648", "x2147483647", 1},
        {"000000000000000000000000042b", "42a", 1},
    };
    // Each pair is compared both ways round, so a rule that holds only for the left-hand text
    // shows up.
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(LStringCompareLogical(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(LStringCompareLogical(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    }
}

// Texts made of few pieces, so that ties, leading zeros and long runs come up often.
std::vector<std::string> RandomTexts(size_t count, unsigned seed) {
    // With only 14 pieces, equal texts and texts differing just in zeros or case turn up often.
    // The 23-digit piece does not fit a 64-bit integer.
    static const char* const pieces[] = {"0",
                                         "00",
                                         "7",
                                         "07",
                                         "1",
                                         "9",
                                         "a",
                                         "A",
                                         "b",
                                         ".",
                                         "-",
                                         " ",
                                         "\xE3\x81\x82",
                                         "12345678901234567890123"};
    // A fixed seed gives the same texts on every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(seed);
    // The upper bound of this distribution is included, hence the minus one.
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    // Zero pieces are allowed, so empty texts take part as well.
    std::uniform_int_distribution<int> length(0, 5);
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        std::string text;
        // The length is drawn once, when the loop starts; the pieces are drawn inside it.
        for (int n = length(random); n > 0; --n)
            text += pieces[piece(random)];
        texts.push_back(text);
    }
    return texts;
}

TEST(StringCompareLogical, IsAStrictWeakOrdering) {
    // The triple loop below grows with the cube of this count: 160 texts already make 4,096,000
    // triples.
    std::vector<std::string> texts = RandomTexts(160, 7);
    auto cmp = [](const std::string& a, const std::string& b) {
        return Sign(LStringCompareLogical(a.c_str(), b.c_str()));
    };
    // The pairs include each text with itself, where cmp(a, a) == -cmp(a, a) can hold only for 0.
    for (const auto& a : texts)
        for (const auto& b : texts)
            ASSERT_EQ(cmp(a, b), -cmp(b, a)) << a << " / " << b;
    // Every triple: an order and an equivalence that carry over.
    for (const auto& a : texts)
        for (const auto& b : texts) {
            // Worked out before the innermost loop, since it does not depend on c.
            int ab = cmp(a, b);
            for (const auto& c : texts) {
                int bc = cmp(b, c);
                if (ab <= 0 && bc <= 0) {
                    // If one of the two steps is -1, a must come strictly before c. If both are 0,
                    // the result must not be above 0, and the same triple met in the order c, b, a
                    // rules out a result below 0, which leaves equality.
                    ASSERT_LE(cmp(a, c), std::min(ab, bc)) << a << " / " << b << " / " << c;
                }
            }
        }

    // Sorting with it leaves every pair in order.
    std::vector<std::string> many = RandomTexts(4000, 11);
    // std::sort needs a strict weak ordering and its behaviour is undefined without one, which is
    // why the pair and triple checks come first.
    std::sort(many.begin(), many.end(),
              [&](const std::string& a, const std::string& b) { return cmp(a, b) < 0; });
    // Every 37th text, 109 of the 4000, is compared with all texts after it, which keeps the
    // number of comparisons down. Equal neighbours are allowed.
    for (size_t i = 0; i < many.size(); i += 37)
        for (size_t j = i + 1; j < many.size(); ++j)
            ASSERT_LE(cmp(many[i], many[j]), 0) << many[i] << " / " << many[j];
}

// Gives each test an open window and helpers around one list. A test calls MakeList first, since
// the other helpers go through list or manager. Column reads the rows held by the manager, while
// CellRect and ClickHeader work on the real widgets and turn data columns into model columns.
class ListHandlersTest : public ::testing::Test {
protected:
    void SetUp() override { window.Open(700, 400); }
    void MakeList(const LVColDynamicGlobal* columns, LListFlags flags = {}) {
        list = LCocoaListViewImpl::Create(window, kList, flags, QRect(10, 10, 660, 340));
        manager = LCocoaListViewManager::Create(list, columns, nullptr, &window);
    }
    // Reloads at once, so that the view already shows the rows when the test clicks on them.
    void AddRows(const std::vector<std::vector<const char*>>& rows) {
        for (const auto& row : rows)
            manager->addRow(row.data(), int(row.size()));
        manager->ReloadAndRestoreSelectionsNow(true);
    }
    // Reads top to bottom from the manager, so the result is the current row order even if the
    // view has not reloaded.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        char text[260];
        for (int row = 0; row < int(manager->rowCount()); ++row) {
            manager->getItemText(text, row, column);
            texts.push_back(text);
        }
        return texts;
    }
    // An index and its rectangle are valid only for rows the view knows, so a waiting reload is
    // carried out first. The result is in viewport coordinates, ready for mouse events sent to
    // list->viewport().
    QRect CellRect(int row, int column) {
        manager->ReloadAndRestoreSelectionsNow(true);
        return list->visualRect(manager->model()->IndexOfNode(manager->treeNodeOfRow(row),
                                                              manager->modelColumnOfData(column)));
    }
    void ClickHeader(int column) {
        QHeaderView* header = list->header();
        // Eight pixels in from the left edge keeps the press clear of the section border, where
        // dragging would resize the column.
        int x = header->sectionViewportPosition(manager->modelColumnOfData(column)) + 8;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Declared before the window, so it is set up first and taken down last.
    tallion_test::TemporaryHome home;
    LControlTestWindow window;
    LCocoaListViewImpl* list = nullptr;
    LCocoaListViewManager* manager = nullptr;
};

TEST_F(ListHandlersTest, SorterOrdersRowsForHeaderClicksAndCalls) {
    const LVColDynamicGlobal columns[] = {
        {"品名", 10, 0, 0}, {"数量", 6, 1, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    AddRows({{"Item 9", "30"}, {"Item 10", "4"}, {"item 2", "100"}});
    // Selected so that the test can later see the selection travel with its row through the sorts.
    manager->selectRow(1); // Item 10

    struct CountingSorter : LListViewSorter {
        using LListViewSorter::LListViewSorter;
        void SortStarting() override { ++starts; }
        int starts = 0;
    };
    // With no list under the id the sorter stays detached, and SortStarting is not called even
    // though a name is given.
    CountingSorter missing(1);
    missing.LVSorterInit(&window, kList + 1, "none");
    EXPECT_EQ(missing.GetManager(), nullptr);
    EXPECT_EQ(missing.starts, 0);

    // Attaching with a name sorts by the initial column; the header becomes clickable.
    CountingSorter sorter(1);
    sorter.LVSorterInit(&window, kList, "品目");
    EXPECT_EQ(sorter.starts, 1);
    // The cells compare as numbers; as plain text the order would be 100, 30, 4.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"4", "30", "100"}));
    EXPECT_EQ(sorter.GetSortColumn(), 1);
    EXPECT_TRUE(sorter.IsAscending());

    // Header clicks: ascending, then the same column descending; no SortStarting.
    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"item 2", "Item 9", "Item 10"}));
    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Item 10", "Item 9", "item 2"}));
    EXPECT_FALSE(sorter.IsAscending());
    EXPECT_EQ(sorter.starts, 1);
    char text[260];
    // Three sorts have moved "Item 10" to the top, and it is still the selected row.
    manager->getItemText(text, manager->selectedRows().at(0), 0);
    EXPECT_STREQ(text, "Item 10");

    // A negative column keeps the current column and direction, here column 0 descending, but
    // still counts as a sort with SortStarting.
    sorter.LVSorterSort(-1);
    EXPECT_EQ(sorter.starts, 2);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Item 10", "Item 9", "item 2"}));
    sorter.LVSorterSort(1, true);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"4", "30", "100"}));
    // The new values already stand in ascending order, so sorting without arguments must leave
    // them there if it keeps column 1. An ascending sort by column 0 would give 5000, 30, 1.
    manager->setItemText("1", 0, 1);
    manager->setItemText("5000", 2, 1);
    sorter.LVSorterSort();
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "30", "5000"}));
    // One start for attaching and one for each of the three LVSorterSort calls; the two header
    // clicks added none.
    EXPECT_EQ(sorter.starts, 4);

    // A sorter whose list went first forgets it.
    delete window.GetControl(kList);
    EXPECT_EQ(sorter.GetManager(), nullptr);
    // Without a manager the call sorts nothing and only records the column.
    sorter.LVSorterSort(0);
    EXPECT_EQ(sorter.GetSortColumn(), 0);
}

// Writes each callback down as text in the order its arguments arrive. That order differs:
// EvLVEditInitData gets column before row, the other two get row before column, so "init 70 2 1"
// and "lost 1 2 12" are about the same cell.
class EditingHandler : public LListViewExtColumnHandler {
public:
    void EvLVEditInitData(int list, int column, int row) override {
        events.push_back("init " + std::to_string(list) + " " + std::to_string(column) + " " +
                         std::to_string(row));
    }
    bool EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget*) override {
        events.push_back("lost " + std::to_string(row) + " " + std::to_string(column) + " " + text);
        // Accepted edits are stored by the handler, as a window does.
        if (LCocoaListViewManager* owner = Owner(); owner && list == kList)
            owner->setItemText(text, row, column);
        return true;
    }
    void EvLVClick(int row, int column) override {
        events.push_back("click " + std::to_string(row) + " " + std::to_string(column));
    }
    LCocoaListViewManager* Owner() const { return m_pManager; }
    std::vector<std::string> events;
};

TEST_F(ListHandlersTest, ExtendedColumnsReportEditsBack) {
    const LVColDynamicGlobal columns[] = {{"品番", 8, 0, 0}, {"単位", 6, 0, 0},
                                          {"数量", 6, 1, 0}, {"×", 2, 2, 0},
                                          {"税", 6, 0, 0},   {nullptr, -1, 4, 0}};
    MakeList(columns);
    AddRows({{"A-1", "本", "1", "×", "10%"}, {"B-2", "箱", "2", "×", "8%"}});
    EditingHandler cells;
    // Each entry pairs a data column with a kind, and -1 ends the table. The types checked below
    // show 2 as a combo box, 3 as a text field, 4 as clickable and 1 as a pull-down.
    const LVExtCol ext[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {-1, 0}};

    // Nothing for a missing list or a table without choice columns.
    cells.LVExtColumnHandlerInitFromWindow(&window, kList + 1, ext, false);
    const LVExtCol textOnly[] = {{2, 3}, {-1, 0}};
    cells.LVExtColumnHandlerInitDropDownHandlerFromWindow(&window, kList, textOnly);
    EXPECT_EQ(manager->extendedColumnsHandler(), nullptr);
    EXPECT_EQ(manager->dropDownColumnsHandler(), nullptr);

    // The list's own set-up: the types, then the choice columns handed over as pull-downs.
    cells.LVExtColumnHandlerInitFromWindow(&window, kList, ext, false);
    // Checked between the two calls because the second one turns column 1 from a combo box into a
    // pull-down.
    EXPECT_EQ(manager->columns()[size_t(manager->modelColumnOfData(1))].type, kLVColComboBox);
    cells.LVExtColumnHandlerInitDropDownHandlerFromWindow(&window, kList, ext);
    EXPECT_EQ(manager->extendedColumnsHandler(), &cells);
    EXPECT_EQ(manager->dropDownColumnsHandler(), &cells);
    EXPECT_TRUE(list->editable());
    struct Expected {
        int column;
        int type;
        bool editable;
    } expected[] = {{0, kLVColPlain, false},
                    {1, kLVColPullDown, false},
                    {2, kLVColEditText, true},
                    {3, kLVColClickable, false},
                    {4, kLVColPullDown, false}};
    for (const Expected& e : expected) {
        // columns() is indexed by model column, so the data column is translated first.
        const LCocoaOutlineViewColumn& column =
            manager->columns()[size_t(manager->modelColumnOfData(e.column))];
        EXPECT_EQ(column.type, e.type) << e.column;
        EXPECT_EQ(column.editable, e.editable) << e.column;
    }

    // Opened from the program (through the scroll view), edited, ended with Return.
    EvListExtControlShow(window.GetControl(kList), 1, 2, false);
    QLineEdit* editor = manager->cellDelegate()->liveEditor();
    ASSERT_TRUE(editor);
    // With the old "2" selected, typing replaces it; otherwise the new digits would be added to
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, "12");
    QTest::keyClick(editor, Qt::Key_Return);
    // The event loop has to run before the end of the edit is reported, so the test waits for the
    // second event.
    ASSERT_TRUE(RunUntil([&] { return cells.events.size() >= 2; }));
    EXPECT_EQ(cells.events, (std::vector<std::string>{"init 70 2 1", "lost 1 2 12"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "12"}));

    // A clickable cell is clicked only when asked to; other columns are left alone.
    Settle();
    cells.events.clear();
    // Of these four calls only the second has an effect: the first does not ask for a click,
    // column 0 is plain and column 9 does not exist.
    EvListExtControlShow(list, 0, 3, false);
    EvListExtControlShow(list, 0, 3, true);
    EvListExtControlShow(list, 0, 0, true);
    EvListExtControlShow(list, 0, 9, true);
    EXPECT_EQ(cells.events, std::vector<std::string>{"click 0 3"});
    EXPECT_EQ(manager->cellDelegate()->liveEditor(), nullptr);
    manager->setExtendedColumnsHandler(nullptr);
    manager->setDropDownColumnsHandler(nullptr);
}

// Overrides both forms of EvLVDragFinish, so a test can see that both are called and in which
// order. The point form leaves its coordinates out.
class DropRecorder : public LListViewDragHandler {
public:
    void EvLVDragStart(int list) override { events.push_back("start " + std::to_string(list)); }
    void EvLVDragFinish(int, int row) override { events.push_back("row " + std::to_string(row)); }
    void EvLVDragFinish(int, int, int) override { events.push_back("point"); }
    std::vector<std::string> events;
};

TEST_F(ListHandlersTest, DragHandlerReportsTheDropRow) {
    const LVColDynamicGlobal columns[] = {{"品名", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    AddRows({{"a"}, {"b"}, {"c"}});

    DropRecorder drops;
    drops.LVDragInit(&window, kList + 1);
    EXPECT_EQ(drops.listId, -1);
    drops.LVDragInit(&window, kList, LListViewDragFlags{});
    EXPECT_EQ(drops.listId, kList);
    EXPECT_EQ(drops.pManager, manager);
    EXPECT_EQ(manager->lvDragHandler(), &drops);

    // A row pressed and pulled; the offscreen platform ends the drag at once, where the
    // pointer is: below the last row.
    QCursor::setPos(list->viewport()->mapToGlobal(QPoint(20, list->viewport()->height() - 3)));
    Settle();
    QPoint first = CellRect(0, 0).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first);
    // The drag needs a press and then enough movement. Two pixels are below Qt's usual drag
    // distance, and the next move to 40 pixels passes it.
    QTest::mouseMove(list->viewport(), first + QPoint(0, 2));
    QTest::mouseMove(list->viewport(), first + QPoint(0, 40));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, first + QPoint(0, 40));
    // The drop below the last of three rows is reported as row 3, the number of rows, and the
    // point form follows.
    EXPECT_EQ(drops.events, (std::vector<std::string>{"start 70", "row 3", "point"}));
    EXPECT_EQ(LListViewDragHandler::pCurrentHandler, nullptr);
    EXPECT_EQ(LListViewDragHandler::draggedListview, nullptr);

    drops.LVDragDestroy(&window, kList);
    EXPECT_EQ(drops.listId, -1);
    EXPECT_EQ(drops.pManager, nullptr);
    EXPECT_EQ(manager->lvDragHandler(), nullptr);
}

TEST_F(ListHandlersTest, HandlersThatDieAttachedDetach) {
    const LVColDynamicGlobal columns[] = {{"品名", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    AddRows({{"b"}, {"a"}});
    const LVExtCol ext[] = {{0, 1}, {-1, 0}};
    {
        // All three are destroyed at the end of this block while the manager lives on, and the
        // checks after it expect no pointer to them to be left.
        LListViewSorter sorter;
        EditingHandler cells;
        DropRecorder drops;
        sorter.LVSorterInit(&window, kList);
        cells.LVExtColumnHandlerInitFromWindow(&window, kList, ext, false);
        cells.LVExtColumnHandlerInitDropDownHandlerFromWindow(&window, kList, ext);
        drops.LVDragInit(&window, kList);
    }
    EXPECT_EQ(manager->lvSorter(), nullptr);
    EXPECT_EQ(manager->extendedColumnsHandler(), nullptr);
    EXPECT_EQ(manager->dropDownColumnsHandler(), nullptr);
    EXPECT_EQ(manager->lvDragHandler(), nullptr);
    // The list goes on sorting by itself.
    ClickHeader(0);
    // The rows were added as b, a, so this order shows that the click still reached the list after
    // its sorter was gone.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ListHandlersTest, AlternateColourIsTheListBackground) {
    const LVColDynamicGlobal columns[] = {{"品名", 10, 0, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    AddRows({{"a"}, {"b"}});
    LListViewAlternateColorHandler colours;
    colours.LVAlternateColorInit(&window, kList + 1, LGuiColor(1, 2, 3)); // no list: nothing
    colours.LVAlternateColorInit(&window, kList, LGuiColor(250, 240, 200));
    Settle();
    QImage shot = list->viewport()->grab().toImage();
    QRect cell = CellRect(0, 0);
    // The first sample lies at the right end of row 0, past its text, and the second near the
    // bottom, below both rows. The colour therefore fills the whole list and not just every other
    // row.
    EXPECT_EQ(QColor(shot.pixel(cell.right() - 2, cell.center().y())), QColor(250, 240, 200));
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() - 5)), QColor(250, 240, 200));
}

TEST_F(ListHandlersTest, ClickMonitorPostsCommandsForPressesInTheList) {
    const LVColDynamicGlobal columns[] = {
        {"品名", 10, 0, 0}, {"数量", 6, 1, 0}, {nullptr, -1, 4, 0}};
    MakeList(columns);
    AddRows({{"a", "1"}, {"b", "2"}});
    EditingHandler cells;
    const LVExtCol ext[] = {{1, 3}, {-1, 0}};
    cells.LVExtColumnHandlerInitFromWindow(&window, kList, ext, false);
    // Three different ids, so that the posted list shows which command came and in what order.
    constexpr int kClick = 701;
    constexpr int kDoubleClick = 702;
    constexpr int kRightClick = 703;
    // With false the call only looks for a monitor. Without it one is created when needed, and
    // later calls return the same one.
    EXPECT_EQ(LCocoaListControlClickHandler::clickHandlerOf(manager, false), nullptr);
    LCocoaListControlClickHandler* monitor = LCocoaListControlClickHandler::clickHandlerOf(manager);
    ASSERT_TRUE(monitor && monitor->isMonitoring());
    EXPECT_EQ(LCocoaListControlClickHandler::clickHandlerOf(manager), monitor);
    EXPECT_EQ(monitor->clickCommand(), 0);

    QWidget* viewport = list->viewport();
    // Column 0 is not an extended column, so clicks here open no editor that could get in the way.
    QPoint row = CellRect(1, 0).center();
    // Commands are posted and arrive only when events are processed, so Settle must run before
    // they are read. Clearing first keeps each check to its own action.
    auto posted = [&](auto act) {
        window.commands.clear();
        act();
        Settle();
        return window.commands;
    };
    auto click = [&] { QTest::mouseClick(viewport, Qt::LeftButton, {}, row); };
    auto doubleClick = [&] {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, row);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, row);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, row);
    };

    // Only a double-click command: a single click posts nothing.
    monitor->setDoubleClickCommand(kDoubleClick);
    EXPECT_EQ(posted(click), std::vector<int>{});
    monitor->setClickCommand(kClick);
    monitor->setRightClickCommand(kRightClick);
    EXPECT_EQ(posted(click), std::vector<int>{kClick});
    // The second press of the double click adds no second click command.
    EXPECT_EQ(posted(doubleClick), (std::vector<int>{kClick, kDoubleClick}));
    EXPECT_EQ(posted([&] { QTest::mouseClick(viewport, Qt::RightButton, {}, row); }),
              std::vector<int>{kRightClick});
    // Empty space below the rows is still the list.
    EXPECT_EQ(posted([&] {
                  QTest::mouseClick(viewport, Qt::LeftButton, {},
                                    QPoint(20, viewport->height() - 3));
              }),
              std::vector<int>{kClick});

    // The header is not the list's content; an inactive window takes no clicks.
    EXPECT_EQ(posted([&] {
                  QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(8, 5));
              }),
              std::vector<int>{});
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(posted(click), std::vector<int>{});
    // The steps that follow expect commands again, so the window has to be made active first.
    QApplication::setActiveWindow(window.GetCocoaWindow());

    // A press into an open cell editor is a press in the list, counted once.
    EvListExtControlShow(list, 0, 1, false);
    QLineEdit* editor = manager->cellDelegate()->liveEditor();
    ASSERT_TRUE(editor);
    // The editor is a widget of its own, so this press goes to it and not to the viewport, and
    // must still be noticed.
    EXPECT_EQ(posted([&] { QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(3, 3)); }),
              std::vector<int>{kClick});
    QTest::keyClick(editor, Qt::Key_Escape);

    LCocoaListControlClickHandler::destroyClickHandler(manager);
    EXPECT_EQ(LCocoaListControlClickHandler::clickHandlerOf(manager, false), nullptr);
    // The click command was set on the destroyed monitor, so the same click that posted kClick
    // before now posts nothing.
    EXPECT_EQ(posted(click), std::vector<int>{});
}

} // namespace
