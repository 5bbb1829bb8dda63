// HTML lists: header, rows and the empty row as the browser's table script reads them, and
// the server's stable sort by the request's column and direction.
#include "llib/web/LHtmlList.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace {

// A request whose answer stays in its output buffer.
class BufferedForm {
public:
    BufferedForm() : m_buffer(new char[LWebletForm::kOutputBufferSize]) {
        form.SetOutputBuffer(m_buffer.get());
    }
    std::string Output() {
        size_t room = 0;
        char* end = form.GetOutputRoom(room);
        return std::string(m_buffer.get(), static_cast<size_t>(end - m_buffer.get()));
    }
    LWebletForm form;

private:
    std::unique_ptr<char[]> m_buffer;
};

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
    std::regex row("<tr><td [^>]*>([^<]*)</td>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row);
         it != std::sregex_iterator(); ++it)
        cells.push_back((*it)[1]);
    return cells;
}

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
    EXPECT_EQ(html.find("隠し"), std::string::npos);
    EXPECT_NE(html.find("<td colspan=3 style='text-align:center' "
                        "class=hltd>まだ何も入力されていません</td></tr></tbody></table>"),
              std::string::npos)
        << html;
}

TEST(LHtmlList, RowsSortStablyByTheRequestedColumnWithPrioritiesOnTop) {
    BufferedForm request;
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
    EXPECT_EQ(FirstCells(html), (std::vector<std::string>{"5", "2", "4", "1", "3"})) << html;
    // A short row's last cell spans the rest; a hidden column's cells are hidden; a plain
    // text sorts in the browser by itself, without "data-order".
    EXPECT_NE(html.find("<td align=left class=hltd colspan=3>3</td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("style='display:none'>x</td>"), std::string::npos) << html;
}

TEST(LHtmlList, BadSortParametersMeanThePageDefault) {
    const char* const queries[] = {
        "iCol=9&bAsc=1",   "iCol=-1&bAsc=1", "iCol=99999999999999999999&bAsc=1",
        "iCol=abc&bAsc=1", "iCol=&bAsc=1",   "iCol=2147483648&bAsc=1"};
    for (const char* query : queries) {
        BufferedForm request;
        request.form.parameters.LoadHTTPString(query);
        LHtmlList list(request.form, 1, false);
        list.AddColumn("a", 50, kLHtmlAlignLeft, true);
        list.AddColumn("b", 50, kLHtmlAlignLeft, true);
        list.AddRow(Row({"x", "2"}));
        list.AddRow(Row({"y", "1"}));
        list.AddRow(Row({"z", "3"}));
        list.Write(request.form, 100);
        EXPECT_EQ(FirstCells(request.Output()), (std::vector<std::string>{"y", "x", "z"})) << query;
    }
    // A huge or negative direction is not ascending.
    for (const char* query : {"iCol=0&bAsc=4294967297", "iCol=0&bAsc=-1"}) {
        BufferedForm request;
        request.form.parameters.LoadHTTPString(query);
        LHtmlList list(request.form, 0, true);
        list.AddColumn("a", 100, kLHtmlAlignLeft, true);
        list.AddRow(Row({"a"}));
        list.AddRow(Row({"b"}));
        list.Write(request.form, 100);
        EXPECT_EQ(FirstCells(request.Output()), (std::vector<std::string>{"b", "a"})) << query;
    }
}

TEST(LHtmlList, NumericColumnsAndSignedOrderValues) {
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

    LHtmlListRow row;
    row.AddCellWithOrder(-5, "a");
    row.AddCellWithOrder(3, "b");
    EXPECT_LT(row.GetCells()[0].SortValue(), row.GetCells()[1].SortValue());
    EXPECT_EQ(row.GetCells()[0].SortValue().size(), 10u);
}

} // namespace

// The bytes of written rows: sort values, tips, hidden columns, a short row's span and
// top alignment, with escaping in every place a value reaches.
TEST(LHtmlList, RowsAreWrittenByteForByte) {
    for (const bool topAligned : {false, true}) {
        BufferedForm request;
        LHtmlList list(request.form, 0, true);
        list.AddColumn("番号", 20, kLHtmlAlignLeft, true, "並べ替え 'a'");
        list.AddColumn("隠し", 0, kLHtmlAlignCentre, false);
        list.AddColumn("金額", 30, kLHtmlAlignRight, false);
        list.AddColumn("操作", 10, kLHtmlAlignCentreFixed, false);
        auto row = std::make_unique<LHtmlListRow>();
        row->AddCellPrintFWithOrder("a\"<&'>", "%H", "x<y>&\"'\nz");
        row->AddCellTextLink("invoiceprop?id=1&x=<", "リンク");
        list.AddRow(std::move(row));
        auto full = std::make_unique<LHtmlListRow>();
        for (const char* cell : {"1", "2", "3", "4", "5"})
            full->AddCellPrintF("%s", cell);
        list.AddRow(std::move(full));
        list.Write(request.form, 100, topAligned);
        const std::string html = request.Output();
        const std::string body = html.substr(html.find("<tbody>"));
        const std::string top = topAligned ? "vertical-align:top; " : "";
        const std::string topStyle = topAligned ? " style='vertical-align:top; '" : "";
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
