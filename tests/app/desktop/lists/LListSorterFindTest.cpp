// The record lists' column sorter and Find / Find next on a real list view, offscreen:
// money columns by amount, text columns ignoring case, equal cells keeping their order in
// both directions; the find steps with their alerts answered through the question seam.
#include "app/desktop/LListViewSorterMoneyAndTime.h"

#include "llib/qt/LListViewFinder.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LStockDialogs.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tallion_test::DesktopTest;
using tallion_test::UserSteps;

constexpr int kList = 143;
// Positions in kColumns, and in a Row as well, so the three must keep the same order.
constexpr int kDate = 0, kNumber = 1, kCustomer = 2, kAmount = 3;

// The table is passed without a length; the entry with no caption marks its end.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 10, 0, 0}, {"番号", 8, 1, 0},   {"取引先", 16, 0, 1},
    {"金額", 10, 1, 0}, {nullptr, -1, 0, 0},
};

using Row = std::vector<std::string>;

class ListSorterFindTest : public DesktopTest {
protected:
    // The order matters: the base class prepares the kit that supplies the window, the list must
    // exist before it gets columns, and the sorter is tied to that list before it learns which
    // columns hold amounts.
    void SetUp() override {
        DesktopTest::SetUp();
        host = &Kit().Host();
        host->AddList(kList, LListFlags{}, 10, 10, 660, 360);
        host->LVInit(kList, kColumns);
        sorter.LVSorterInit(host, kList, "TestListSortSettings");
        // Sorted as amounts the numbers run 9, 10, 11, 12, 100; compared as text, 9 would come
        // last.
        sorter.AddMoneyColumn(kNumber);
        sorter.AddMoneyColumn(kAmount);
    }

    // Expects four cells in each row. Clearing first puts the rows back in the order added, so an
    // earlier sort cannot influence how ties fall.
    void Fill(const std::vector<Row>& rows) {
        host->LVClear(kList);
        for (const Row& row : rows)
            host->LVAddRow(kList, row[0].c_str(), row[1].c_str(), row[2].c_str(), row[3].c_str(),
                           nullptr);
    }
    // Reads from the top row down, as the list stands after sorting. The buffer is reused for each
    // row, which is fine because the vector stores a copy as a string.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> cells;
        char text[kLFixedBufferSize];
        for (int row = 0; row < host->LVGetCount(kList); ++row)
            cells.push_back(host->LVGetColumnString(kList, row, column, text));
        return cells;
    }
    // Several selected rows give -1 like none, so expecting a row number also checks that it is
    // the only one selected.
    int SelectedRow() { return host->LVGetSelCount(kList) == 1 ? host->LVGetFirstSel(kList) : -1; }

    LMacWindow* host = nullptr;
    // Made with the fixture, which gtest builds anew for each test, so no sort state passes from
    // one test to the next.
    LListViewSorterMoneyAndTime sorter{Profile()};
};

TEST_F(ListSorterFindTest, SortsMoneyAsAmountsAndTextIgnoringCase) {
    // The number column identifies the row in the expected orders.
    const std::vector<Row> rows = {
        {"2026/03/02", "10", "beta", "￥1,000"},   {"2026/03/01", "9", "Alpha", "￥200"},
        {"2026/03/03", "100", "alpha", "￥1,000"}, {"2026/03/01", "11", "Gamma", "未定"},
        {"2026/03/04", "12", "BETA", "-￥50"},
    };
    struct Case {
        int column;
        bool ascending;
        std::vector<std::string> numbers;
    };
    // Going down is not the reverse of going up. The amounts rise as 11 (none), 12 (-50), 9 (200),
    // then 10 and 100 (both 1,000); falling, 10 still precedes 100, where a plain reversal would
    // put 100 first.
    const Case cases[] = {
        {kNumber, true, {"9", "10", "11", "12", "100"}},
        {kNumber, false, {"100", "12", "11", "10", "9"}},
        // No amount first; equal amounts keep the order they were added in, both ways.
        {kAmount, true, {"11", "12", "9", "10", "100"}},
        {kAmount, false, {"10", "100", "9", "12", "11"}},
        {kCustomer, true, {"9", "100", "10", "12", "11"}},
        {kCustomer, false, {"11", "10", "12", "9", "100"}},
        {kDate, true, {"9", "11", "10", "100", "12"}},
        {kDate, false, {"12", "100", "10", "9", "11"}},
    };
    for (const Case& c : cases) {
        Fill(rows);
        sorter.LVSorterSort(c.column, c.ascending);
        EXPECT_EQ(sorter.GetSortColumn(), c.column);
        EXPECT_EQ(Column(kNumber), c.numbers)
            << "column " << c.column << " ascending " << c.ascending;
    }
}

TEST_F(ListSorterFindTest, ThousandsOfEqualAmountsSortInPlace) {
    constexpr int kRows = 3000;
    std::vector<Row> rows;
    std::vector<std::string> numbers;
    for (int i = 0; i < kRows; ++i) {
        numbers.push_back(std::to_string(i));
        // Rows 0, 7, 14 and so on have no amount: 429 of the 3000, against 2571 that share one
        // amount.
        rows.push_back({"2026/03/01", numbers.back(), "同じ", i % 7 ? "￥5,000" : "―"});
    }
    for (bool ascending : {true, false}) {
        Fill(rows);
        sorter.LVSorterSort(kAmount, ascending);
        std::vector<std::string> sorted = Column(kNumber);
        // The comparison below would fail on a lost row as well, but with thousands of values;
        // this stops with the two counts.
        ASSERT_EQ(sorted.size(), size_t(kRows));
        // The cells without an amount come first going up and last going down, each group
        // in the order added.
        std::vector<std::string> blank, amount;
        for (int i = 0; i < kRows; ++i)
            (i % 7 ? amount : blank).push_back(numbers[size_t(i)]);
        std::vector<std::string> expected = ascending ? blank : amount;
        for (const std::string& n : ascending ? amount : blank)
            expected.push_back(n);
        EXPECT_EQ(sorted, expected);
    }
}

// Rows added already in a column's order, with ties, as a window's query gives them: going
// up they stay as added; going down they turn round, ties still in the order added.
TEST_F(ListSorterFindTest, RowsAddedInOrderKeepTheirTiesBothWays) {
    const std::vector<Row> rows = {
        {"2026/03/01", "1", "alpha", "-￥50"},   {"2026/03/01", "2", "Alpha", "￥0"},
        {"2026/03/02", "3", "BETA", "￥0"},      {"2026/03/02", "4", "beta", "￥1,000"},
        {"2026/03/03", "5", "gamma", "￥1,000"},
    };
    struct Case {
        int column;
        bool ascending;
        std::vector<std::string> numbers;
    };
    // Reversing the list would give 5, 4, 3, 2, 1. By date the right answer going down is 5, then
    // 3 and 4, then 1 and 2, since equal dates keep the order added.
    const Case cases[] = {
        {kDate, true, {"1", "2", "3", "4", "5"}},     {kDate, false, {"5", "3", "4", "1", "2"}},
        {kCustomer, true, {"1", "2", "3", "4", "5"}}, {kCustomer, false, {"5", "3", "4", "1", "2"}},
        {kAmount, true, {"1", "2", "3", "4", "5"}},   {kAmount, false, {"4", "5", "2", "3", "1"}},
    };
    for (const Case& c : cases) {
        Fill(rows);
        sorter.LVSorterSort(c.column, c.ascending);
        EXPECT_EQ(Column(kNumber), c.numbers)
            << "column " << c.column << " ascending " << c.ascending;
    }
}

// Each cell's key is made once; the order must be the one the pairwise comparison gives,
// ties in the order added, on cells that are near each other as bytes but not as amounts.
TEST_F(ListSorterFindTest, KeyedSortOrdersAsThePairwiseComparison) {
    // As bytes "￥1,000" stands before "￥999" and "-￥50" before "-￥9", so a key that kept the text
    // would show up. Three entries hold no amount, and the two largest need more than 32 bits.
    const char* const amounts[] = {"￥1,000",
                                   "￥999",
                                   "-￥50",
                                   "-￥1,000",
                                   "￥0",
                                   "未定",
                                   "",
                                   "―",
                                   "￥10",
                                   "-￥9",
                                   "￥100,000,000,000",
                                   "-￥100,000,000,000"};
    const char* const texts[] = {"beta", "Beta", "BETA", "alpha", "Alpha2", "alpha10",
                                 "山田", "山",   "",     "Zeta",  "zeta",   "_x"};
    // One date lacks the leading zeros and one is empty, so the cells differ in length as well.
    const char* const dates[] = {"2026/03/02", "2026/03/01", "2025/12/31", "2026/3/1", ""};
    std::vector<Row> rows;
    unsigned seed = 7;
    // A fixed seed gives the same rows in each run, so a failure can be repeated. The unsigned
    // product may wrap, which is well defined, and the shift drops the low bits, which repeat
    // soonest in such a generator.
    auto next = [&seed](size_t n) {
        seed = seed * 1103515245u + 12345u;
        return size_t(seed >> 8) % n;
    };
    // With 12 amounts, 12 texts and 5 dates spread over 2000 rows, many cells are equal, and so
    // the order of ties is really tested.
    for (int i = 0; i < 2000; ++i)
        rows.push_back({dates[next(std::size(dates))], amounts[next(std::size(amounts))],
                        texts[next(std::size(texts))], amounts[next(std::size(amounts))]});
    for (int column : {kDate, kNumber, kCustomer, kAmount})
        for (bool ascending : {true, false}) {
            host->LVClear(kList);
            for (size_t i = 0; i < rows.size(); ++i) {
                const Row& row = rows[i];
                const int added = host->LVAddRow(kList, row[0].c_str(), row[1].c_str(),
                                                 row[2].c_str(), row[3].c_str(), nullptr);
                // The number column repeats its values here and cannot identify a row, so each row
                // carries its position in the order added.
                host->LVSetItemData(kList, added, i);
            }
            sorter.LVSorterSort(column, ascending);
            std::vector<size_t> expected(rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                expected[i] = i;
            // Must follow the sort: the result is not turned round here for the falling direction,
            // so the comparison relies on the direction LVSorterSort() has set. A stable sort of
            // the ascending positions keeps ties in the order added.
            std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
                return sorter.LVCompareFunc(&sorter, rows[a][size_t(column)].c_str(),
                                            rows[b][size_t(column)].c_str()) < 0;
            });
            std::vector<size_t> shown;
            for (int row = 0; row < host->LVGetCount(kList); ++row)
                shown.push_back(host->LVGetItemData(kList, row));
            EXPECT_EQ(shown, expected) << "column " << column << " ascending " << ascending;
        }
}

TEST_F(ListSorterFindTest, FindAndFindNextSteps) {
    Fill({
        {"2026/03/01", "1001", "Zeta 商事", "￥100"},
        {"2026/03/02", "1002", "acme 株式会社", "￥200"},
        {"2026/03/03", "1003", "ＡＣＭＥ", "￥300"},
        {"2026/03/04", "2001", "Acme Trading", "￥400"},
        {"2026/03/05", "1004", "xacme", "￥500"},
    });
    // The columns to search, closed by -1. The amount column is left out, so a search for 200
    // cannot match "￥200".
    const int columns[] = {kDate, kNumber, kCustomer, -1};
    const LListFindTexts texts = {"請求書を検索", "「%s」に一致する情報は見つかりませんでした。",
                                  "請求書が見つかりませんでした",
                                  "「%s」に一致する請求書はこれ以上見つかりませんでした。"};
    struct Step {
        const char* find; // null: Find next
        int row;          // selected afterwards, -1 none
        int position;
        const char* alert; // the alert's text, or null
        const char* caption;
    };
    // The position is the found row plus one, where Find next goes on. "ACME" selects row 1 and
    // leaves 2; the next search selects row 3 and leaves 4; the third finds nothing more, clears
    // the selection and goes back to 0, so the fourth starts at the top and finds row 1 again.
    const Step steps[] = {
        // Begins with, ignoring case: not "xacme"; the full-width name is another word.
        {"ACME", 1, 2, nullptr, nullptr},
        {nullptr, 3, 4, nullptr, nullptr},
        {nullptr, -1, 0, "「ACME」に一致する請求書はこれ以上見つかりませんでした。", "検索終了"},
        {nullptr, 1, 2, nullptr, nullptr},
        // The text is trimmed; a match in a later column.
        {"  200 ", 3, 4, nullptr, nullptr},
        {"2026/03/05", 4, 5, nullptr, nullptr},
        // Full-width letters match ignoring case too.
        {"ａｃｍｅ", 2, 3, nullptr, nullptr},
        {"nothing", -1, 0, "「nothing」に一致する情報は見つかりませんでした。",
         "請求書が見つかりませんでした"},
    };
    // One finder serves all steps, because Find next depends on the text and position the step
    // before left.
    LListViewFinder finder;
    for (const Step& step : steps) {
        const std::string label = step.find ? step.find : "(next)";
        size_t asked = Kit().Questions().size();
        // The answer has to be in place before the search runs, since the alert comes up inside
        // that call.
        if (step.alert)
            Kit().Answer(step.alert, "OK");
        bool found = Kit().Run([&] {
            return step.find ? finder.FindText(*host, kList, columns, step.find, texts)
                             : finder.FindNext(*host, kList, columns, texts);
        });
        EXPECT_EQ(found, step.row >= 0) << label;
        EXPECT_EQ(SelectedRow(), step.row) << label;
        EXPECT_EQ(finder.GetFindPosition(), step.position) << label;
        // Exactly one more question when an alert is expected and none otherwise. It is an
        // assertion because back() below needs a question to be there.
        ASSERT_EQ(Kit().Questions().size(), asked + (step.alert ? 1 : 0)) << label;
        if (step.alert) {
            EXPECT_EQ(Kit().Questions().back().caption, step.caption) << label;
        }
    }
    // A search that found nothing still leaves its text as the last one.
    EXPECT_STREQ(finder.GetFindText(), "nothing");

    // Find asks with the last text offered; Cancel leaves everything as it was.
    std::string offered;
    // Set up before Find() is called, because the window opens and closes within that call. The
    // offered text is read before typing replaces it.
    Kit().When("請求書を検索", [&](UserSteps& s) {
        offered = s.Text(kIdStockTextInput);
        s.Type(kIdStockTextInput, "zeta");
        s.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] { return finder.Find(*host, kList, columns, texts); }));
    EXPECT_EQ(offered, "nothing");
    // "zeta" matches "Zeta 商事" in the first row, so the position is 1 afterwards; the cancelled
    // search below has to leave both as they are.
    EXPECT_EQ(SelectedRow(), 0);
    Kit().When("請求書を検索", [](UserSteps& s) {
        s.Type(kIdStockTextInput, "acme");
        s.Press(kCmCancel);
    });
    EXPECT_FALSE(Kit().Run([&] { return finder.Find(*host, kList, columns, texts); }));
    EXPECT_STREQ(finder.GetFindText(), "zeta");
    EXPECT_EQ(finder.GetFindPosition(), 1);
    EXPECT_EQ(SelectedRow(), 0);
}

TEST_F(ListSorterFindTest, FindDoesNothingOnAnEmptyListOrWithoutText) {
    const int columns[] = {kCustomer, -1};
    const LListFindTexts texts = {"請求書を検索", "「%s」なし", "なし", "「%s」終了"};
    LListViewFinder finder;
    Fill({{"2026/03/01", "1", "acme", "￥1"}});
    // The list holds a row, so the missing search text alone must make this answer false.
    EXPECT_FALSE(Kit().Run([&] { return finder.FindNext(*host, kList, columns, texts); }));
    Fill({});
    // On the empty list Find() has to return before it opens its window: no steps are set up to
    // answer one, and the last check expects that none was shown.
    EXPECT_FALSE(Kit().Run([&] { return finder.Find(*host, kList, columns, texts); }));
    EXPECT_FALSE(Kit().Run([&] { return finder.FindNext(*host, kList, columns, texts); }));
    EXPECT_TRUE(Kit().Questions().empty());
    EXPECT_TRUE(Kit().ShownWindows().empty());
}

} // namespace
