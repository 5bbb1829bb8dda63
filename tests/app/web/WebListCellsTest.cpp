// The list pages' own cell writers: links and icon cells as the formatter would write them,
// and rows that keep only their sort value until they are shown.
#include "app/web/LWebDocumentListPage.h"
#include "app/web/LWebListCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace {

// The expected text comes from the general formatter with the same format and arguments, so the
// cell writers must match its escaping byte for byte: %U in a link, %H in an attribute.
TEST(WebListCells, LinksAndIconCellsAreTheFormattersBytes) {
    const char* values[] = {"",
                            "INV-1001",
                            "株式会社サンプル 商事",
                            "a&b=c?d#e/f%g+h",
                            "-._~!*'()",
                            "<script>\"x\"</script>"};
    // All 36 ordered pairs run, so each value, the empty one included, stands in every position
    // and beside every other.
    for (const char* a : values)
        for (const char* b : values) {
            const std::string link = WLListLink("edit%U?type=%U&id=%U", {a, b, a});
            LStringLongTemplate<char> expected;
            expected.sprintf("edit%U?type=%U&id=%U", a, b, a);
            EXPECT_EQ(link, expected.c_str()) << a << " " << b;

            LHtmlListRow row;
            // Left unescaped on purpose: its & and, for some values, quotes and angle brackets
            // must be escaped by the cell writer.
            const std::string href = std::string(a) + "?x=1&y=" + b;
            WLListIconCell(row, href, "pdf", b);
            LStringLongTemplate<char> cell;
            cell.sprintf("<a class='ic ic-%s' href='%H' title='%H'></a>", "pdf", href.c_str(), b);
            ASSERT_EQ(row.GetCellCount(), 1u);
            EXPECT_EQ(row.GetCellText(0), cell.c_str()) << a << " " << b;

            // Made from the format in one pass: the same as from the made link.
            WLListIconCell(row, "edit%U?type=%U&id=%U", {a, b, a}, "pdf", b);
            // Both calls append to the row that already holds the first cell, hence three cells,
            // of which the last two are compared.
            WLListIconCell(row, link, "pdf", b);
            ASSERT_EQ(row.GetCellCount(), 3u);
            EXPECT_EQ(row.GetCellText(1), row.GetCellText(2)) << a << " " << b;
        }
}

// A request whose answer stays in its output buffer.
struct BufferedForm {
    BufferedForm() : buffer(new char[LWebletForm::kOutputBufferSize]) {
        form.SetOutputBuffer(buffer.get());
    }
    // The length is the distance from the buffer's start to the form's current write position, so
    // no terminating null is needed; the room reported is ignored.
    std::string Output() {
        size_t room = 0;
        return std::string(buffer.get(),
                           static_cast<size_t>(form.GetOutputRoom(room) - buffer.get()));
    }
    LWebletForm form;
    std::unique_ptr<char[]> buffer;
};

// The rows shown of a two-column list sorted on the server, each row's cells written only
// when it is shown.
std::string Shown(const char* query, bool numeric, std::vector<const char*> values, int& written) {
    BufferedForm request;
    request.form.parameters.LoadHTTPStringUTF8(query);
    LHtmlList list(request.form, 1, true);
    list.AddColumn("name", 50, kLHtmlAlignLeft, true);
    list.AddColumn("value", 50, kLHtmlAlignRight, true);
    list.SetPaging(request.form, 3);
    // The id is the index given to the deferred row below. Both captures are references, so they
    // must live until the list is written.
    list.SetRowWriter([&values, &written](LHtmlListRow& row, size_t id) {
        ++written;
        row.AddCellPrintF("%H", values[id]);
        row.AddCellPrintF("%H", values[id]);
    });
    for (size_t id = 0; id < values.size(); ++id)
        WLListAddDeferredRow(list, id, {"", values[id]},
                             numeric ? std::vector<int>{1} : std::vector<int>{});
    list.Write(request.form, 100);
    std::string shown;
    const std::string html = request.Output();
    // Takes only the first cell of a row, as the writer puts the same value in both.
    std::regex cell("<tr><td [^>]*>([^<]*)</td>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), cell);
         it != std::sregex_iterator(); ++it)
        shown += (shown.empty() ? "" : " ") + (*it)[1].str();
    return shown;
}

TEST(WebListCells, DeferredRowsSortByTheirValueAndWriteOnlyWhenShown) {
    // Ascending as numbers the values are -3 2 9 10 100, as text -3 10 100 2 9; a page shows
    // three. Column 9 does not exist, and the order expected is that of column 1.
    const struct {
        const char* query;
        bool numeric;
        const char* shown;
    } cases[] = {
        {"iCol=1&bAsc=1", true, "-3 2 9"},     {"iCol=1&bAsc=0", true, "100 10 9"},
        {"iCol=1&bAsc=1", false, "-3 10 100"}, {"iCol=1&bAsc=1&page=2", true, "10 100"},
        {"iCol=0&bAsc=1", true, "10 9 100"},   {"iCol=9&bAsc=1", true, "-3 2 9"},
    };
    for (const auto& c : cases) {
        int written = 0;
        EXPECT_EQ(Shown(c.query, c.numeric, {"10", "9", "100", "-3", "2"}, written), c.shown)
            << c.query << " " << c.numeric;
        // Five rows at three a page leave two for page 2.
        EXPECT_EQ(written, c.query == std::string("iCol=1&bAsc=1&page=2") ? 2 : 3) << c.query;
    }
}

} // namespace
