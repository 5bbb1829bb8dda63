// HTML lists: header, rows and the empty row as the browser's table script reads them, and
// the server's stable sort by the request's column and direction.
#include "llib/web/LHtmlList.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <regex>

namespace {

// A request whose answer stays in its output buffer.
class BufferedForm {
public:
    // SetOutputBuffer is given a pointer and no length, so the array is made with the form's own
    // size constant and stays owned by this object.
    BufferedForm() : m_buffer(new char[LWebletForm::kOutputBufferSize]) {
        form.SetOutputBuffer(m_buffer.get());
    }
    // GetOutputRoom returns the end of what has been written so far, and the distance from the
    // start of the buffer is the answer's length. The text is copied out by that length, not up to
    // a zero byte; the remaining room is not needed.
    std::string Output() {
        size_t room = 0;
        char* end = form.GetOutputRoom(room);
        return std::string(m_buffer.get(), static_cast<size_t>(end - m_buffer.get()));
    }
    LWebletForm form;

private:
    std::unique_ptr<char[]> m_buffer;
};

// Cells go through %H, so markup characters in a test value reach the page escaped. Rows of a
// lower priority stand above the others whatever the sort direction; 0 is the ordinary priority
// here.
std::unique_ptr<LHtmlListRow> Row(std::initializer_list<const char*> cells, int priority = 0) {
    auto row = std::make_unique<LHtmlListRow>();
    for (const char* cell : cells)
        row->AddCellPrintF("%H", cell);
    row->SetPriority(priority);
    return row;
}

// The first cells of the written rows, in order.
std::vector<std::string> FirstCells(const std::string& html) {
    std::vector<std::string> cells;
    // The header's th cells cannot match. The captured text may not contain "<", so a row whose
    // first cell holds markup is skipped rather than returned in part: tests using this keep the
    // first cell plain.
    std::regex row("<tr><td [^>]*>([^<]*)</td>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row);
         it != std::sregex_iterator(); ++it)
        cells.push_back((*it)[1]);
    return cells;
}

// The request carries no sort parameters, so the constructor's column 0 and ascending direction
// appear in the table's data attributes.
TEST(LHtmlList, EmptyListWritesTheHeaderAndOneSpanningRow) {
    BufferedForm request;
    LHtmlList list(request.form, 0, true);
    list.AddColumn("番号", 20, kLHtmlAlignLeft, true, "並べ替え <a>");
    list.AddColumn("隠し", 0, kLHtmlAlignLeft, false);
    list.AddColumn("金額", 30, kLHtmlAlignRight, false);
    list.Write(request.form, 100);
    const std::string html = request.Output();
    EXPECT_NE(html.find("<table style='width:100%' class='hltbl' data-sortcolumn=0 data-asc=1>"),
              std::string::npos)
        << html;
    EXPECT_NE(
        html.find("<th data-sort='true' style='width:20%; text-align:left; cursor:pointer'><span "
                  "class=hlhtd title='並べ替え &lt;a&gt;'>番号</span></th>"),
        std::string::npos)
        << html;
    // A width of 0 hides a column: its heading is left out of the header altogether, yet the
    // column still counts in the spans of the body.
    EXPECT_EQ(html.find("隠し"), std::string::npos);
    // The span is 3 although two headings are shown, because the hidden column is counted too.
    EXPECT_NE(html.find("<td colspan=3 style='text-align:center' "
                        "class=hltd>まだ何も入力されていません</td></tr></tbody></table>"),
              std::string::npos)
        << html;
}

TEST(LHtmlList, RowsSortStablyByTheRequestedColumnWithPrioritiesOnTop) {
    BufferedForm request;
    // These parameters override the column 0, ascending, that the constructor is given below.
    request.form.parameters.LoadHTTPString("iCol=1&bAsc=0");
    LHtmlList list(request.form, 0, true);
    list.AddColumn("a", 30, kLHtmlAlignLeft, true);
    list.AddColumn("b", 30, kLHtmlAlignLeft, true);
    list.AddColumn("c", 0, kLHtmlAlignLeft, true);
    list.AddRow(Row({"1", "apple", "x"}));
    list.AddRow(Row({"2", "Banana"}));
    list.AddRow(Row({"3"}));                 // fewer cells: sorts as empty
    list.AddRow(Row({"4", "BANANA", "y"}));  // equal ignoring case: stays after "2"
    list.AddRow(Row({"5", "aardvark"}, -1)); // a lower priority stays on top
    list.Write(request.form, 100);
    const std::string html = request.Output();
    // Descending by "b" without regard to case gives the two bananas in the order they were added
    // (2, 4), then apple (1), then the missing cell (3). Row 5 would stand between 1 and 3 by its
    // text, but its priority of -1 is compared first.
    EXPECT_EQ(FirstCells(html), (std::vector<std::string>{"5", "2", "4", "1", "3"})) << html;
    // A short row's last cell spans the rest; a hidden column's cells are hidden; a plain
    // text sorts in the browser by itself, without "data-order".
    EXPECT_NE(html.find("<td align=left class=hltd colspan=3>3</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("style='display:none'>x</td>"), std::string::npos) << html;
}

// A column that cannot be used is replaced by the page's default column alone; the direction in
// the same request still counts. An unusable direction likewise falls back by itself.
TEST(LHtmlList, BadSortParametersMeanThePageDefault) {
    // The columns are 0 and 1, so 9 and -1 lie outside them. 2147483648 is one more than a signed
    // 32-bit integer holds, and the twenty-digit number does not fit 64 bits either.
    const char* const queries[] = {
        "iCol=9&bAsc=1",   "iCol=-1&bAsc=1", "iCol=99999999999999999999&bAsc=1",
        "iCol=abc&bAsc=1", "iCol=&bAsc=1",   "iCol=2147483648&bAsc=1"};
    for (const char* query : queries) {
        BufferedForm request;
        request.form.parameters.LoadHTTPString(query);
        // The defaults are column 1 and descending, while each query asks for ascending. The
        // expected y, x, z (1, 2, 3) therefore shows the default column with the requested
        // direction: descending would give z, x, y, and column 0 would give x, y, z.
        LHtmlList list(request.form, 1, false);
        list.AddColumn("a", 50, kLHtmlAlignLeft, true);
        list.AddColumn("b", 50, kLHtmlAlignLeft, true);
        list.AddRow(Row({"x", "2"}));
        list.AddRow(Row({"y", "1"}));
        list.AddRow(Row({"z", "3"}));
        list.Write(request.form, 100);
        EXPECT_EQ(FirstCells(request.Output()), (std::vector<std::string>{"y", "x", "z"})) << query;
    }
    // A direction other than 0 or 1 (huge, negative, not a number) is the page's default.
    for (const char* query :
         {"iCol=0&bAsc=4294967297", "iCol=0&bAsc=-1", "iCol=0&bAsc=2", "iCol=0&bAsc=abc"}) {
        BufferedForm request;
        request.form.parameters.LoadHTTPString(query);
        // The default is ascending, so "a" comes first; a direction taken as 0 would put "b"
        // first.
        LHtmlList list(request.form, 0, true);
        list.AddColumn("a", 100, kLHtmlAlignLeft, true);
        list.AddRow(Row({"a"}));
        list.AddRow(Row({"b"}));
        list.Write(request.form, 100);
        EXPECT_EQ(FirstCells(request.Output()), (std::vector<std::string>{"a", "b"})) << query;
    }
}

TEST(LHtmlList, NumericColumnsAndSignedOrderValues) {
    // The row is told that column 0 is numeric before its cell is added. Compared as texts, the
    // three values would come out as -3, 10, 9; as numbers they come out as -3, 9, 10.
    auto numeric = [](const char* value) {
        auto row = std::make_unique<LHtmlListRowExB>();
        row->AddNumericColumn(0);
        row->AddCellPrintF("%s", value);
        return row;
    };
    BufferedForm request;
    LHtmlList list(request.form, 0, true);
    list.AddColumn("n", 100, kLHtmlAlignRight, true);
    list.AddRow(numeric("10"));
    list.AddRow(numeric("9"));
    list.AddRow(numeric("-3"));
    list.Write(request.form, 100);
    EXPECT_EQ(FirstCells(request.Output()), (std::vector<std::string>{"-3", "9", "10"}));

    // Columns past 63 are kept apart from the others.
    LHtmlList wide(request.form, 70, true);
    // Indexes 0 to 70 make 71 columns, so the default sort column 70 exists and is the last one.
    for (int i = 0; i <= 70; ++i)
        wide.AddColumn("c", 1, kLHtmlAlignRight, true);
    for (const char* value : {"10", "9", "-3"}) {
        auto row = std::make_unique<LHtmlListRowExB>();
        row->AddNumericColumn(70);
        // Naming the same column a second time must change nothing: the column stays numeric.
        row->AddNumericColumn(70);
        // The value is repeated in every cell, so FirstCells, which sees only column 0, still
        // shows the order produced by column 70.
        for (int i = 0; i <= 70; ++i)
            row->AddCellPrintF("%s", value);
        wide.AddRow(std::move(row));
    }
    // The list was constructed from the first request but is written to a fresh one, so the output
    // read back holds only this table.
    BufferedForm wideRequest;
    wide.Write(wideRequest.form, 100);
    EXPECT_EQ(FirstCells(wideRequest.Output()), (std::vector<std::string>{"-3", "9", "10"}));

    // An integer order value is turned into a text whose comparison must agree with the numbers,
    // negative ones included. The fixed width matters for that: without padding, "10" would sort
    // before "9".
    LHtmlListRow row;
    row.AddCellWithOrder(-5, "a");
    row.AddCellWithOrder(3, "b");
    EXPECT_LT(row.SortValue(0), row.SortValue(1));
    EXPECT_EQ(row.SortValue(0).size(), 10u);
}

// Cells and links are escaped without the formatter: the same bytes as its %H.
TEST(LHtmlList, EscapingMatchesTheFormatter) {
    // The text with a zero byte inside is built with an explicit length, because a plain literal
    // would end at that byte. The formatter sees it through c_str() and stops after "cut", so the
    // escaping function has to stop there as well.
    const std::string texts[] = {"",
                                 "plain 請求書",
                                 "a?b=1&c=2",
                                 "<script>alert('x')</script>",
                                 "\"&'<>",
                                 "line\r\nbreak\n\nand <p>",
                                 std::string("cut\0&after", 11),
                                 "%s%n&amp;"};
    for (const std::string& text : texts) {
        // The prefix must survive, since the function appends to the string it is given and does
        // not replace it.
        std::string escaped = "kept:";
        LHtmlAppendEscaped(escaped, text);
        LStringLongTemplate<char> expected;
        // The text is passed as an argument and not as the format, so the "%s%n" in the last
        // sample is plain data.
        expected.sprintf("kept:%H", text.c_str());
        EXPECT_EQ(escaped, expected.c_str()) << text;
    }
}

} // namespace

// The bytes of written rows: sort values, tips, hidden columns, a short row's span and
// top alignment, with escaping in every place a value reaches.
TEST(LHtmlList, RowsAreWrittenByteForByte) {
    // With top alignment each cell gets a style; without it only the hidden cell has one. In the
    // hidden cell both declarations have to share a single style attribute.
    for (const bool topAligned : {false, true}) {
        BufferedForm request;
        LHtmlList list(request.form, 0, true);
        list.AddColumn("番号", 20, kLHtmlAlignLeft, true, "並べ替え 'a'");
        list.AddColumn("隠し", 0, kLHtmlAlignCentre, false);
        list.AddColumn("金額", 30, kLHtmlAlignRight, false);
        list.AddColumn("操作", 10, kLHtmlAlignCentreFixed, false);
        auto row = std::make_unique<LHtmlListRow>();
        // The sort value differs from the shown text and goes into a quoted attribute, so quotes
        // are escaped there too. In the shown text the line break becomes a br element.
        row->AddCellPrintFWithOrder("a\"<&'>", "%H", "x<y>&\"'\nz");
        // This is the row's last cell and it falls in column 1 of 4, so it spans the remaining 3
        // columns. That column is hidden, and the cell keeps its display:none along with the span.
        row->AddCellTextLink("invoiceprop?id=1&x=<", "リンク");
        list.AddRow(std::move(row));
        auto full = std::make_unique<LHtmlListRow>();
        // Five cells for four columns: the fifth is not written, which is why no "5" appears in
        // the expected body.
        for (const char* cell : {"1", "2", "3", "4", "5"})
            full->AddCellPrintF("%s", cell);
        list.AddRow(std::move(full));
        list.Write(request.form, 100, topAligned);
        const std::string html = request.Output();
        // The comparison starts at the body. If the tag were absent, find would give npos and
        // substr would throw, which fails the test.
        const std::string body = html.substr(html.find("<tbody>"));
        const std::string top = topAligned ? "vertical-align:top; " : "";
        const std::string topStyle = topAligned ? " style='vertical-align:top; '" : "";
        // The row added second is expected first: the list sorts ascending by column 0, and "1"
        // comes before the other row's sort value, which begins with "a". That value is written as
        // data-order, while the plain cells have no such attribute.
        EXPECT_EQ(body, "<tbody><tr><td align=left class=hltd" + topStyle +
                            " title='並べ替え &#39;a&#39;'>1</td><td align=center class=hltd "
                            "style='" +
                            top + "display:none'>2</td><td align=right class=hltd" + topStyle +
                            ">3</td><td align=center class=hltd" + topStyle +
                            ">4</td></tr><tr><td data-order=\"a&quot;&lt;&amp;&#39;&gt;\" "
                            "align=left class=hltd" +
                            topStyle +
                            " title='並べ替え &#39;a&#39;'>x&lt;y&gt;&amp;&quot;&#39;<br>z</td><td "
                            "align=center class=hltd style='" +
                            top +
                            "display:none' colspan=3><a href=\"invoiceprop?id=1&amp;x=&lt;\">リンク"
                            "</a></td></tr></tbody></table>")
            << body;
    }
}

// A paged list sorts every row, shows the requested page's slice (a page outside the list,
// or not a number, reads as the nearest one) and links the other pages with the request's
// other parameters.
// Only the shown page is put in order: every page, end to end, must give the rows of a
// full stable sort, ties (within a page and across its edges) in the order they were added.
// A row's sort value: numbers with ties, a NaN, and texts that differ in case.
const char* MixedValue(size_t id) {
    static const char* const kValues[] = {"5", "-1",  "10", "nan", "x", "5",
                                          "0", "2.5", "10", "-1",  "B", "a"};
    // 7 and the table's 12 entries share no factor, so any 12 successive ids use each entry once
    // and the pattern then repeats. Ids 0 to 5 give 5, 2.5, 10, -1, x, a. Equal values therefore
    // lie far apart and fall on different pages.
    return kValues[id * 7 % std::size(kValues)];
}

TEST(LHtmlList, PagesOfMixedRowsFollowAFullStableSort) {
    // 97 rows at 10 a page make (97 + 9) / 10 = 10 pages, the last holding 7 rows.
    constexpr size_t kRows = 97;
    constexpr size_t kPerPage = 10;
    for (const bool numeric : {true, false})
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(std::string(numeric ? "numeric " : "text ") + (ascending ? "up" : "down"));
            std::vector<size_t> expected(kRows);
            for (size_t id = 0; id < kRows; ++id)
                expected[id] = id;
            // strtod gives 0 for a text that is no number, and NaN is made 0 as well, so "nan",
            // "x", "B", "a" and "0" all tie and keep the order of their ids. A NaN left in the
            // comparison would break the strict ordering that stable_sort requires.
            const auto number = [&](size_t id) {
                const double n = strtod(MixedValue(id), nullptr);
                return std::isnan(n) ? 0 : n;
            };
            const auto lower = [&](size_t id) {
                // Texts are compared without regard to case, so "B" sorts after "a" and before
                // "x". The cast to unsigned char is needed because tolower is undefined for
                // negative values other than EOF.
                std::string text = MixedValue(id);
                for (char& c : text)
                    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
                return text;
            };
            // Descending swaps the comparison instead of reversing the result, so rows with equal
            // values stay in the order of their ids in both directions.
            std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
                if (numeric)
                    return ascending ? number(a) < number(b) : number(a) > number(b);
                return ascending ? lower(a) < lower(b) : lower(a) > lower(b);
            });
            std::vector<std::string> seen;
            for (size_t page = 1; page <= (kRows + kPerPage - 1) / kPerPage; ++page) {
                // Each page is a separate request with its own list and the same rows, as a
                // browser would ask for them one after another.
                BufferedForm request;
                request.form.parameters.SetString("page", std::to_string(page).c_str());
                request.form.parameters.SetString("bAsc", ascending ? "1" : "0");
                LHtmlList list(request.form, 0, true);
                list.SetPaging(request.form, kPerPage);
                // The cell in this column shows the id, but the column sorts by the mixed value
                // given as its order value. The rows have no cell for the second column.
                list.AddColumn("id", 50, kLHtmlAlignLeft, true);
                list.AddColumn("value", 50, kLHtmlAlignLeft, true);
                // The writer fills a deferred row from its id once the row is to be shown; until
                // then the list holds only the id and the sort value.
                list.SetRowWriter(
                    [](LHtmlListRow& row, size_t id) { row.AddCellPrintF("%zu", id); });
                for (size_t id = 0; id < kRows; ++id) {
                    // Every third row is made whole; the others only when shown.
                    if (id % 3 == 0) {
                        auto row = std::make_unique<LHtmlListRowExB>();
                        // Without this the order value of a finished row would be compared as text
                        // while the deferred rows around it compare as numbers.
                        if (numeric)
                            row->AddNumericColumn(0);
                        row->AddCellPrintFWithOrder(MixedValue(id), "%zu", id);
                        list.AddRow(std::move(row));
                    } else {
                        list.AddDeferredRow(id, MixedValue(id), numeric);
                    }
                }
                list.Write(request.form, 100);
                // The ids of all pages are strung together, so a row lost, repeated or misplaced
                // at a page edge shows up as a difference from the full sort.
                for (const std::string& cell : FirstCells(request.Output()))
                    seen.push_back(cell);
            }
            std::vector<std::string> want;
            for (size_t id : expected)
                want.push_back(std::to_string(id));
            EXPECT_EQ(seen, want);
        }
}

// A page that keeps its rows' order (SortedOrder, SetSortedRows) writes every page byte for
// byte as the list writes the same rows deferred.
TEST(LHtmlList, RowsInAKeptOrderWriteAsDeferredRowsDo) {
    // 57 rows make 6 pages, the last with 7 rows. Page 9, asked for below, does not exist and is
    // answered with page 6.
    constexpr size_t kRows = 57;
    constexpr size_t kPerPage = 10;
    for (const bool numeric : {true, false})
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(std::string(numeric ? "numeric " : "text ") + (ascending ? "up" : "down"));
            std::vector<double> numbers;
            std::vector<std::string> texts;
            for (size_t id = 0; id < kRows; ++id) {
                // The NaN is passed on unchanged here, so SortedOrder has to place it exactly
                // where the list places a deferred numeric row with the value "nan".
                numbers.push_back(strtod(MixedValue(id), nullptr));
                texts.emplace_back(MixedValue(id));
            }
            const std::vector<uint32_t> order = numeric ? LHtmlList::SortedOrder(numbers, ascending)
                                                        : LHtmlList::SortedOrder(texts, ascending);
            for (const char* page : {"1", "3", "6", "9"}) {
                std::string written[2];
                // The flag also serves as the index into written: 0 is the deferred page, 1 the
                // page in kept order.
                for (const bool kept : {false, true}) {
                    BufferedForm request;
                    request.form.parameters.SetString("page", page);
                    request.form.parameters.SetString("bAsc", ascending ? "1" : "0");
                    LHtmlList list(request.form, 0, true);
                    list.SetPaging(request.form, kPerPage);
                    list.AddColumn("value", 50, kLHtmlAlignLeft, true);
                    list.SetRowWriter([&](LHtmlListRow& row, size_t id) {
                        // The writer's id means different things in the two runs. A deferred row
                        // passes the id it was added with; after SetSortedRows it is the place in
                        // the sorted order, and order turns that place into the row.
                        row.AddCellPrintF("%zu %s", kept ? order[id] : id,
                                          MixedValue(kept ? order[id] : id));
                    });
                    // SetSortedRows receives only the number of rows. The list has no values to
                    // sort by, so the order computed above must already match the requested
                    // direction.
                    if (kept)
                        list.SetSortedRows(kRows);
                    else
                        for (size_t id = 0; id < kRows; ++id)
                            list.AddDeferredRow(id, MixedValue(id), numeric);
                    list.Write(request.form, 100);
                    written[kept] = request.Output();
                }
                EXPECT_EQ(written[1], written[0]) << page;
                // Equality alone would also hold for two empty answers; the count line shows that
                // a paged table was written.
                EXPECT_NE(written[0].find(" 件中 "), std::string::npos);
            }
        }
}

// Rows kept as written are sent as they were, without their writer; only a row without a
// kept text is written, and handed back to be kept. The page is the same either way.
TEST(LHtmlList, RowsKeptAsWrittenAreSentWithoutTheirWriter) {
    constexpr size_t kRows = 25;
    std::map<size_t, std::string> kept;
    // Records which rows the writer was asked for, which is how the runs below tell a kept text
    // from a newly written one.
    std::vector<size_t> writtenIds;
    const auto write = [&](bool useKept) {
        BufferedForm request;
        request.form.parameters.SetString("page", "2");
        LHtmlList list(request.form, 0, true);
        list.SetPaging(request.form, 10);
        list.AddColumn("value", 50, kLHtmlAlignLeft, true);
        list.AddColumn("link", 50, kLHtmlAlignRight, false);
        list.SetRowWriter([&](LHtmlListRow& row, size_t id) {
            writtenIds.push_back(id);
            row.AddCellPrintF("%zu <&>", id);
            row.AddCellPrintF("<a href='x?id=%zu'>x</a>", id);
        });
        if (useKept)
            list.SetRowTexts(
                [&](size_t id) -> std::shared_ptr<const std::string> {
                    // A null result means there is no kept text and makes the list call the
                    // writer. Otherwise the text is handed over as a shared copy, so it does not
                    // depend on the map entry staying in place.
                    const auto found = kept.find(id);
                    return found == kept.end() ? nullptr
                                               : std::make_shared<const std::string>(found->second);
                },
                [&](size_t id, const std::string& text) { kept[id] = text; });
        // Rows arrive already in order, so ids are places: page 2 at 10 rows a page is 10 to 19.
        list.SetSortedRows(kRows);
        list.Write(request.form, 100);
        return request.Output();
    };
    // The page written without kept texts is the reference for the later runs. It has also filled
    // writtenIds, which is why that is cleared before the next run.
    const std::string plain = write(false);
    writtenIds.clear();
    EXPECT_EQ(write(true), plain);
    // The map was empty, so each row of the page was written once and stored; rows of the other
    // pages were not touched.
    EXPECT_EQ(writtenIds, (std::vector<size_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    ASSERT_EQ(kept.size(), 10u);
    // The stored text is the whole row with its tr tag, not just the contents of its cells.
    EXPECT_EQ(kept[12].rfind("<tr>", 0), 0u);
    writtenIds.clear();
    EXPECT_EQ(write(true), plain);
    EXPECT_TRUE(writtenIds.empty());
    // A row made again: only its text is written anew.
    kept.erase(15);
    EXPECT_EQ(write(true), plain);
    EXPECT_EQ(writtenIds, std::vector<size_t>{15});
}

// An order given from before the rows changed is the answer only while it is still the
// rows' order; otherwise the rows are sorted afresh.
TEST(LHtmlList, APreviousOrderIsKeptOnlyWhileItIsStillTheRowsOrder) {
    // Going up, the order is 1, 2, 3, 0, 4 and going down 4, 0, 2, 3, 1. The texts give the same
    // two orders when case is ignored, so one replacement order in a case serves both kinds.
    const std::vector<double> before = {3, 1, 2, 2, 5};
    const std::vector<std::string> beforeTexts = {"c", "A", "b", "B", "e"};
    struct Case {
        const char* what;
        std::vector<double> numbers;
        std::vector<std::string> texts;
        // Replace the previous order, going up and down, when not empty.
        std::vector<uint32_t> previousUp, previousDown;
    };
    // Orders that look sorted must also be refused. In 1, 3, 2, 0, 4 the values rise, but rows 2
    // and 3 are equal and must stand by index. In 1, 1, 2, 3, 4 the values rise too, but row 1 is
    // there twice and row 0 is missing. Index 9 must be rejected before it is used to read a
    // value.
    const Case cases[] = {
        {"unchanged", before, beforeTexts, {}, {}},
        {"a value changed in its place", {3, 1, 2, 2, 4}, {"c", "A", "b", "B", "d"}, {}, {}},
        {"a value moved", {3, 1, 9, 2, 5}, {"c", "A", "z", "B", "e"}, {}, {}},
        {"equal values out of index order", before, beforeTexts, {1, 3, 2, 0, 4}, {4, 0, 3, 2, 1}},
        {"a row more", {3, 1, 2, 2, 5, 0}, {"c", "A", "b", "B", "e", "0"}, {}, {}},
        {"a row fewer", {3, 1, 2, 2}, {"c", "A", "b", "B"}, {}, {}},
        {"an index twice", before, beforeTexts, {1, 1, 2, 3, 4}, {4, 4, 2, 3, 1}},
        {"an index past the rows", before, beforeTexts, {1, 2, 3, 0, 9}, {9, 4, 0, 2, 3}},
    };
    for (const bool ascending : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ascending ? " up" : " down"));
            const std::vector<uint32_t>& given = ascending ? c.previousUp : c.previousDown;
            // When the case gives no order of its own, the order of the rows before the change is
            // offered.
            const std::vector<uint32_t> numberOrder =
                given.empty() ? LHtmlList::SortedOrder(before, ascending) : given;
            const std::vector<uint32_t> textOrder =
                given.empty() ? LHtmlList::SortedOrder(beforeTexts, ascending) : given;
            // The answer with a previous order has to equal the one without it in every case,
            // whether the previous order was usable or not.
            EXPECT_EQ(LHtmlList::SortedOrder(c.numbers, ascending, &numberOrder),
                      LHtmlList::SortedOrder(c.numbers, ascending));
            EXPECT_EQ(LHtmlList::SortedOrder(c.texts, ascending, &textOrder),
                      LHtmlList::SortedOrder(c.texts, ascending));
        }
}

// Checking only the changed rows against their neighbours gives the same answer as sorting
// afresh: every row of a list with ties, moved to every value around the others, up and down.
TEST(LHtmlList, AnOrderStaysSortedExactlyWhenItsChangedRowsStillStandBetweenTheirNeighbours) {
    const std::vector<double> before = {30, 10, 20, 20, 50, 40};
    // The values lie below, on, between and above those in the list. Ties are where the index
    // decides: going up, row 2 set to 10 still follows row 1, but row 3 set to 30 must go behind
    // row 0, which has the same value and a lower index.
    const double values[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, std::nan("")};
    int kept = 0, moved = 0;
    for (const bool ascending : {true, false}) {
        const std::vector<uint32_t> order = LHtmlList::SortedOrder(before, ascending);
        // Places are the order turned round: going up, the order 1, 2, 3, 0, 5, 4 gives rows 0 to
        // 5 the places 3, 0, 1, 2, 5, 4. A changed row finds its neighbours through them without a
        // search.
        const std::vector<uint32_t> places = LHtmlList::PlacesOf(order);
        for (uint32_t row = 0; row < before.size(); ++row)
            for (double value : values) {
                std::vector<double> numbers = before;
                numbers[row] = value;
                // A full sort of the changed values decides what StaysSorted ought to answer.
                const bool sorted = LHtmlList::SortedOrder(numbers, ascending) == order;
                EXPECT_EQ(LHtmlList::StaysSorted(order, places, numbers, ascending, {row}), sorted)
                    << (ascending ? "up" : "down") << ", row " << row << " to " << value;
                ++(sorted ? kept : moved);
            }
        // Two rows changed at once, each still between its neighbours' new values or not.
        std::vector<double> swapped = before;
        // Rows 1 and 4 hold the smallest and the largest value. After the swap the order going up
        // starts with 50 and the one going down with 10, so neither stands.
        std::swap(swapped[1], swapped[4]);
        EXPECT_FALSE(LHtmlList::StaysSorted(order, places, swapped, ascending, {1, 4}));
        // A changed row the order does not hold, or places of another order.
        EXPECT_FALSE(LHtmlList::StaysSorted(order, places, before, ascending, {9}));
        // The values are unchanged, but these places put row 1 at place 1, where the order holds
        // row 2 going up and row 5 going down. The mismatch alone makes the answer false.
        EXPECT_FALSE(LHtmlList::StaysSorted(order, LHtmlList::PlacesOf({0, 1, 2, 3, 4, 5}), before,
                                            ascending, {1}));
    }
    // Both outcomes must have occurred, or the comparison above would have tested only one side.
    EXPECT_GT(kept, 0);
    EXPECT_GT(moved, 0);
}

TEST(LHtmlList, PagesShowTheirSliceOfTheSortedRows) {
    struct Case {
        const char* page;
        const char* first;
        size_t rows;
    };
    // Sorted downwards, page 1 begins at 249, page 2 at 149 and page 3 at 049 with the last 50
    // rows. Values below 1 and values that are no number give page 1. 1099511627776 is 2 to the
    // power 40, whose low 32 bits are zero: it must still count as too large and give the last
    // page, not page 0.
    for (const Case& c : {Case{nullptr, "249", 100}, Case{"2", "149", 100}, Case{"3", "049", 50},
                          Case{"-1", "249", 100}, Case{"0", "249", 100}, Case{"abc", "249", 100},
                          Case{"1099511627776", "049", 50}, Case{"", "249", 100}}) {
        SCOPED_TRACE(c.page ? c.page : "none");
        BufferedForm request;
        // The page links are built on this path, as the expected href below shows.
        strcpy(request.form.szScriptPath, "invoicelist");
        request.form.parameters.SetString("iCol", "0");
        request.form.parameters.SetString("bAsc", "0");
        request.form.parameters.SetString("filtercustomer", "A&B 商会");
        if (c.page)
            request.form.parameters.SetString("page", c.page);
        LHtmlList list(request.form, 0, true);
        // The links carry the parameters present at this call, so whatever they should repeat has
        // to be set before it.
        list.SetPaging(request.form, 100);
        // Set after: no page link carries it.
        request.form.parameters.SetString("103", "2026-01-01");
        list.AddColumn("番号", 20, kLHtmlAlignLeft, true);
        for (int i = 0; i < 250; ++i) {
            char key[8];
            // Padding to three digits makes the order of the texts the order of the numbers; the
            // longest key, with its terminator, takes 4 of the 8 bytes.
            snprintf(key, sizeof key, "%03d", i);
            list.AddRow(Row({key}));
        }
        list.Write(request.form, 100);
        const std::string html = request.Output();
        const std::vector<std::string> cells = FirstCells(html);
        // This one must stop the test, because front() on an empty vector below would be
        // undefined.
        ASSERT_EQ(cells.size(), c.rows);
        EXPECT_EQ(cells.front(), c.first);
        EXPECT_NE(html.find("data-paged=1"), std::string::npos);
        EXPECT_NE(html.find("<th data-sort='true' data-col=0 "), std::string::npos);
        // The count is that of the whole list, not of the rows on this page.
        EXPECT_NE(html.find("250 件中"), std::string::npos);
        // The value is percent-encoded for the URL, so its "&" becomes %26 and cannot split the
        // query, while the separators are escaped for HTML as &amp;. The old page number is not
        // repeated; page comes last with the number of the linked page.
        EXPECT_NE(html.find("href='invoicelist?bAsc=0&amp;filtercustomer=A%26B%20%E5%95%86%E4%BC%9A"
                            "&amp;iCol=0&amp;page="),
                  std::string::npos)
            << html.substr(html.find("<div class=hlpages>"));
        EXPECT_EQ(html.find("103="), std::string::npos);
    }
    // One page: no links.
    BufferedForm request;
    LHtmlList list(request.form, 0, true);
    list.SetPaging(request.form, 100);
    list.AddColumn("番号", 20, kLHtmlAlignLeft, true);
    list.AddRow(Row({"1"}));
    list.Write(request.form, 100);
    EXPECT_EQ(request.Output().find("hlpages"), std::string::npos);
}
