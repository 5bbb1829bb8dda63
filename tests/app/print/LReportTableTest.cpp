#include "app/print/LReportTable.h"

#include "app/data/LProfile.h"
#include "llib/gen/LMoneyFormat.h"
#include "tests/app/print/YenDocumentTestSupport.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;
namespace {

const LVColDynamicGlobal kOneColumn[] = {{"キー", 10, kLColumnAlignLeft, false},
                                         {nullptr, -1, 4, false}};

// The first cells of the rows in table order.
std::vector<std::string> FirstCells(const LReportTable& table) {
    std::vector<std::string> cells;
    for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext)
        cells.push_back(row->GetFirstCell() ? row->GetFirstCell()->GetText() : "");
    return cells;
}

// The yen business and its money text.
class LReportTableTest : public print_test::YenDocumentTest {
protected:
    std::string Money(long long amount) {
        char text[kLFixedBufferSize];
        LLocaleFormatCurrencyToText(Profile().GetCurrencyProfile(), amount, text, "", false);
        return text;
    }
};

struct Keyed {
    int kind;
    std::string key;
    long long value;
};

LReportTableRow* AddKeyed(LReportTable& table, const Keyed& keyed) {
    LReportTableRow* row = table.AddRow(keyed.kind, {keyed.key.c_str()});
    row->SetSortValue(keyed.value);
    return row;
}

TEST_F(LReportTableTest, RowOrder) {
    struct Case {
        Keyed a, b;
        int expected; // -1: a first, 0: equal, 1: b first
    } cases[] = {
        {{1, "b", 0}, {2, "a", 0}, -1},                  // the kind first
        {{9, "", 0}, {1, "z", 0}, 1},                    // totals after details
        {{1, Money(300), 0}, {1, Money(1200), 0}, -1},   // amounts, not "¥3" > "¥1"
        {{1, Money(-500), 0}, {1, Money(20), 0}, -1},    // a negative amount
        {{1, "1,200", 0}, {1, "300", 0}, 1},             // numbers read as amounts
        {{1, "9%", 0}, {1, "10%", 0}, -1},               // percentages as numbers
        {{1, "8.5%", 0}, {1, "10%", 0}, -1},             // with a decimal point too
        {{1, "", 0}, {1, "", 0}, 0},                     // empty keys are equal
        {{1, "abc", 0}, {1, "ABC", 0}, 0},               // text ignores ASCII case
        {{1, "abc", 0}, {1, "abd", 0}, -1},              // and is byte order otherwise
        {{1, "2024-01-05", 0}, {1, "2023-12-31", 0}, 1}, // dates as text
        {{1, "z", 5}, {1, "a", 7}, -1},                  // a sort value beats the key
        {{1, "z", 5}, {1, "a", 5}, 0},                   // equal values are equal rows
        {{1, "z", 0}, {1, "a", 3}, -1},                  // a row without value is 0
        {{1, "25%", 0}, {1, "300", 0}, -1},              // families: percentages first,
        {{1, "300", 0}, {1, "abc", 0}, -1},              // then amounts, then text
        {{1, "", 0}, {1, Money(-5), 0}, -1},             // the empty key is 0 %
    };
    for (const Case& c : cases) {
        LReportTable table(&Profile(), kOneColumn, kLReportTableFlags);
        table.SetSortColumn(0);
        const LReportTableRow& a = *AddKeyed(table, c.a);
        const LReportTableRow& b = *AddKeyed(table, c.b);
        SCOPED_TRACE("\"" + c.a.key + "\" vs \"" + c.b.key + "\"");
        EXPECT_EQ(a < b, c.expected < 0);
        EXPECT_EQ(b<a, c.expected> 0);
        EXPECT_EQ(a == b, c.expected == 0);
        EXPECT_EQ(LReportTableRow::CompareDescending(a, b), c.expected > 0);
        EXPECT_EQ(LReportTableRow::CompareDescending(b, a), c.expected < 0);
    }
}

// Keys of every family, kind and sort value: the order must be a strict weak ordering,
// or sorting them is undefined. Compared pair by pair as amounts, percentages or text,
// "1,200" < "25%" < "300" < "1,200" would be a cycle.
TEST_F(LReportTableTest, RowOrderIsAStrictWeakOrdering) {
    std::vector<std::string> keys = {"",     "0",   "9%",    "10%",        "25%",
                                     "8.5%", "300", "1,200", Money(300),   Money(-1200),
                                     "abc",  "ABC", "-",     "2024-01-05", "%"};
    LReportTable table(&Profile(), kOneColumn, kLReportTableFlags);
    table.SetSortColumn(0);
    std::vector<const LReportTableRow*> rows;
    for (int kind : {1, 2})
        for (long long value : {0LL, 3LL})
            for (const std::string& key : keys)
                rows.push_back(AddKeyed(table, {kind, key, value}));
    size_t n = rows.size();
    std::vector<std::vector<bool>> less(n, std::vector<bool>(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            less[i][j] = *rows[i] < *rows[j];
    auto name = [&](size_t i) {
        return "\"" + std::string(rows[i]->GetSortKey()) + "\"/" +
               std::to_string(rows[i]->GetKind()) + "/" + std::to_string(rows[i]->GetSortValue());
    };
    for (size_t i = 0; i < n; ++i) {
        ASSERT_FALSE(less[i][i]) << name(i);
        for (size_t j = 0; j < n; ++j) {
            ASSERT_FALSE(less[i][j] && less[j][i]) << name(i) << " " << name(j);
            bool equal = !less[i][j] && !less[j][i];
            ASSERT_EQ(*rows[i] == *rows[j], equal) << name(i) << " " << name(j);
            for (size_t k = 0; k < n; ++k) {
                if (less[i][j] && less[j][k]) {
                    ASSERT_TRUE(less[i][k]) << name(i) << " " << name(j) << " " << name(k);
                }
                if (equal && !less[j][k] && !less[k][j]) {
                    ASSERT_TRUE(!less[i][k] && !less[k][i])
                        << name(i) << " " << name(j) << " " << name(k);
                }
            }
        }
    }
    // Sorted, the rows stand in that order.
    table.SortAscending();
    for (const LReportTableRow* row = table.GetFirstRow(); row && row->pNext; row = row->pNext)
        ASSERT_FALSE(*row->pNext < *row) << row->GetSortKey() << " " << row->pNext->GetSortKey();
}

TEST_F(LReportTableTest, Sorting) {
    const LVColDynamicGlobal columns[] = {{"金額", 10, kLColumnAlignRight, false},
                                          {"順", 4, kLColumnAlignLeft, false},
                                          {nullptr, -1, 4, false}};
    LReportTable table(&Profile(), columns, kLReportTableFlags);
    table.SetSortColumn(0);
    std::string m1200 = Money(1200), m300 = Money(300), m50 = Money(50);
    table.AddRow(kLReportRowDetail, {m1200.c_str(), "a"});
    table.AddRow(kLReportRowBlank, {"", ""});
    table.AddRow(kLReportRowDetail, {m300.c_str(), "b"});
    table.AddRow(kLReportRowDetail, {m1200.c_str(), "c"});
    table.AddRow(kLReportRowDetail, {m50.c_str(), "d"});
    auto order = [&] {
        std::string seen;
        for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext)
            seen += row->GetFirstCell()->pNext->GetText()[0] ? row->GetFirstCell()->pNext->GetText()
                                                             : "_";
        return seen;
    };

    EXPECT_TRUE(table.SortAscending());
    EXPECT_EQ(order(), "_dbac") << "by kind, then by amount; equal rows keep their order";
    EXPECT_TRUE(table.SortDescending());
    EXPECT_EQ(order(), "acbd_") << "descending keeps equal rows in their order";
    EXPECT_FALSE(table.SortDescending()) << "nothing moves";
    // A total row added after sorting stays last, and rows keep being appended there.
    table.AddRow(kLReportRowFinal, {"合計", "t"});
    table.AddRow(kLReportRowDetail, {m50.c_str(), "e"});
    EXPECT_EQ(order(), "acbd_te");
    EXPECT_EQ(table.GetRowCount(), 7);

    // Without sort column every key is empty: only the kinds are grouped.
    LReportTable unkeyed(&Profile(), columns, kLReportTableFlags);
    unkeyed.AddRow(kLReportRowFinal, {"x"});
    unkeyed.AddRow(kLReportRowDetail, {"c"});
    unkeyed.AddRow(kLReportRowDetail, {"a"});
    // The key is taken when the row is made: a sort column set later changes nothing.
    unkeyed.SetSortColumn(0);
    unkeyed.AddRow(kLReportRowDetail, {"b"});
    unkeyed.SortAscending();
    EXPECT_EQ(FirstCells(unkeyed), (std::vector<std::string>{"c", "a", "b", "x"}));
    // A sort column beyond a row's cells gives it the empty key.
    LReportTable beyond(&Profile(), columns, kLReportTableFlags);
    beyond.SetSortColumn(5);
    EXPECT_STREQ(beyond.AddRow(kLReportRowDetail, {"a", "b"})->GetSortKey(), "");

    unkeyed.Clear();
    EXPECT_EQ(unkeyed.GetFirstRow(), nullptr);
    EXPECT_EQ(unkeyed.GetRowCount(), 0);
    EXPECT_FALSE(unkeyed.SortAscending());
}

TEST_F(LReportTableTest, CellsAndFlags) {
    LReportTable table(&Profile(), kOneColumn, kLItemTableFlags);
    LReportTableRow* row = table.AddRow(kLReportRowDetail, 2, 1, true, {"a", nullptr});
    row->AddCell("c");
    row->SetCellFlags(2, kLReportCellOverline);
    row->SetCellFlags(3, kLReportCellUnderline); // beyond the cells: nothing
    EXPECT_EQ(row->GetCellCount(), 3);
    EXPECT_EQ(row->GetIndentCount(), 2);
    EXPECT_EQ(row->GetTrailingCount(), 1);
    EXPECT_TRUE(row->HasLastColumnUnderline());
    std::vector<std::pair<std::string, int>> cells;
    for (const LReportTableCell* cell = row->GetFirstCell(); cell; cell = cell->pNext)
        cells.emplace_back(cell->GetText(), cell->GetFlags());
    EXPECT_EQ(cells, (std::vector<std::pair<std::string, int>>{
                         {"a", 0}, {"", 0}, {"c", kLReportCellOverline}}));
    EXPECT_EQ(table.GetColumnCount(), 1);
    // Page texts are cut at a whole character.
    std::string label;
    for (int i = 0; i < 100; ++i)
        label += "番";
    table.SetPageFooterLabel(label.c_str());
    EXPECT_EQ(std::string(table.GetPageFooterLabel()), label.substr(0, 258));
}

// Every field quoted, inner quotes doubled, bytes 1-32 as blanks, CR LF, cells beyond the
// columns kept, total rows included, a stale longer file replaced whole.
TEST_F(LReportTableTest, CSVBytes) {
    const LVColDynamicGlobal columns[] = {{"日付", 10, kLColumnAlignLeft, false},
                                          {"取引先 \"A\"", 10, kLColumnAlignLeft, true},
                                          {"", 8, kLColumnAlignRight, false},
                                          {nullptr, -1, 4, false}};
    LReportTable table(&Profile(), columns, kLReportTableFlags);
    table.AddRow(kLReportRowDetail, {"2024-01-05", "株式会社\r\nテスト", "1,200"});
    table.AddRow(kLReportRowDetail, {"", "tab\there", "x", "extra"});
    table.AddRow(kLReportRowFinal, 1, 1, true, {"合計", "", "3,000"});
    const std::string body = "\"日付\",\"取引先 \"\"A\"\"\",\"\"\r\n"
                             "\"2024-01-05\",\"株式会社  テスト\",\"1,200\"\r\n"
                             "\"\",\"tab here\",\"x\",\"extra\"\r\n"
                             "\"合計\",\"\",\"3,000\"\r\n";
    std::string path = Home().Path("report.csv");
    WriteFileBytes(path, std::string(4000, 'x'));
    ASSERT_TRUE(table.SaveToCSV(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), body);

    SetOption("Options", "CSVBOMIncluded", "1");
    ASSERT_TRUE(table.SaveToCSV(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF" + body);
    SetOption("Options", "CSVBOMIncluded", "0");

    // No rows: the titles alone; no columns: an empty first line.
    LReportTable empty(&Profile(), columns, kLReportTableFlags);
    ASSERT_TRUE(empty.SaveToCSV(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "\"日付\",\"取引先 \"\"A\"\"\",\"\"\r\n");
    const LVColDynamicGlobal noColumns[] = {{nullptr, -1, 4, false}};
    LReportTable untitled(&Profile(), noColumns, kLReportTableFlags);
    untitled.AddRow(kLReportRowDetail, {"a"});
    ASSERT_TRUE(untitled.SaveToCSV(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "\r\n\"a\"\r\n");
}

TEST_F(LReportTableTest, CSVFailuresAreReported) {
    LReportTable table(&Profile(), kOneColumn, kLReportTableFlags);
    table.AddRow(kLReportRowDetail, {"a"});
    EXPECT_FALSE(table.SaveToCSV(Home().Path("missing/report.csv").c_str()));

    // A file that another writer holds is neither emptied nor written.
    std::string path = Home().Path("held.csv");
    WriteFileBytes(path, "held");
    int holder = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(table.SaveToCSV(path.c_str())) << "gave up waiting for the lock";
    EXPECT_EQ(ReadFileBytes(path), "held");
    close(holder);
    EXPECT_TRUE(table.SaveToCSV(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "\"キー\"\r\n\"a\"\r\n");
}

} // namespace
