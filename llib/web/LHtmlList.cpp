/*
 * Builds HTML tables that can be sorted and split into pages by the request's parameters. Rows
 * come complete, as LHtmlListRow objects, or deferred, as an id with a sort value whose text
 * RowText makes or finds when the row is shown. Write ties the steps together: it settles the sort
 * column, writes the header, chooses the page, puts the rows in order, writes them and adds the
 * page links. Row text is composed in one shared buffer, m_rowText, which the next row overwrites.
 * The static order functions work on plain values and need no list.
 */
#include "llib/web/LHtmlList.h"

#include "llib/gen/LEscape.h"
#include "llib/web/LWebletScripts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

const char* AlignText(unsigned char alignment) {
    switch (alignment) {
    case kLHtmlAlignCentre:
    case kLHtmlAlignCentreFixed:
        return "center";
    case kLHtmlAlignRight:
        return "right";
    default:
        return "left";
    }
}

// Folds only A to Z; other bytes, those of UTF-8 characters included, compare by their unsigned
// value. When one text begins the other, the shorter comes first, so "AB" stands before "abc".
int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A row's place in the sort: its priority, the order it was added in (which decides between
// equal rows, so the order is total), and its value.
struct SortKey {
    int priority;
    uint32_t index;
    double number;
    // A view, not a copy: the string it points into must stay unchanged while the keys are in use.
    std::string_view text;
};

// The direction turns only the number round; priority and index run upwards either way.
// Descending, the numbers 5, 7, 5 come out as rows 1, 0, 2. The numbers must not be NaN, which
// would be neither before nor after anything and break the strict order that the sort functions
// need.
bool NumberBefore(const SortKey& a, const SortKey& b, bool ascending) {
    if (a.priority != b.priority)
        return a.priority < b.priority;
    if (a.number != b.number)
        return ascending ? a.number < b.number : a.number > b.number;
    return a.index < b.index;
}

// The same rule for texts. "Abc" and "abc" count as equal here, so their index decides.
bool TextBefore(const SortKey& a, const SortKey& b, bool ascending) {
    if (a.priority != b.priority)
        return a.priority < b.priority;
    const int c = CompareIgnoringCase(a.text, b.text);
    if (c != 0)
        return ascending ? c < 0 : c > 0;
    return a.index < b.index;
}

std::vector<uint32_t> IndexesOf(const std::vector<SortKey>& keys) {
    std::vector<uint32_t> indexes;
    indexes.reserve(keys.size());
    for (const SortKey& key : keys)
        indexes.push_back(key.index);
    return indexes;
}

// A whole decimal number of the request, or fallback.
long long RequestNumber(const LWebletForm& form, const char* name, long long fallback) {
    const char* text = form.GetParm(name, nullptr);
    if (!text || !*text)
        return fallback;
    // strtoll sets errno on overflow but never clears it, so an old error would make a good number
    // look bad.
    errno = 0;
    char* end = nullptr;
    const long long value = strtoll(text, &end, 10);
    // Digits followed by anything else, as in "12x", give the fallback, and so does a number too
    // large for long long.
    return errno == 0 && end && !*end ? value : fallback;
}

} // namespace

namespace {

// The bytes %H changes: entities and line ends.
struct HtmlSpecialBytes {
    bool special[256] = {};
    constexpr HtmlSpecialBytes() {
        for (unsigned char c : {'"', '&', '\'', '<', '>', '\r', '\n'})
            special[c] = true;
    }
};
constexpr HtmlSpecialBytes kHtmlSpecial;

size_t FirstSpecial(std::string_view text, size_t from = 0) {
    for (size_t i = from; i < text.size(); ++i)
        if (kHtmlSpecial.special[static_cast<unsigned char>(text[i])])
            return i;
    return std::string_view::npos;
}

} // namespace

// Most values need nothing; links need only entities.
void LHtmlAppendEscaped(std::string& out, std::string_view text) {
    const size_t first = FirstSpecial(text);
    if (first == std::string_view::npos) {
        out += text;
        return;
    }
    // %H's text ends at a NUL.
    text = text.substr(0, text.find('\0'));
    out.reserve(out.size() + text.size() + 32);
    size_t start = 0;
    // When the first special byte lies behind the NUL, this search finds nothing and the append
    // after the loop writes the whole shortened text.
    for (size_t i = FirstSpecial(text, first); i != std::string_view::npos;
         i = FirstSpecial(text, i + 1)) {
        const char* entity = nullptr;
        switch (text[i]) {
        case '"':
            entity = "&quot;";
            break;
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '\'':
            entity = "&#39;";
            break;
        default: {
            // Line ends become <br> and <p> as the formatter writes them.
            LStringLongTemplate<char> escaped;
            // From start, not from i: the plain bytes before the line end have not been appended
            // yet. The formatter takes the whole rest, so the loop is done.
            escaped.sprintf("%H", std::string(text.substr(start)).c_str());
            out.append(escaped.c_str(), escaped.GetLength());
            return;
        }
        }
        out.append(text.data() + start, i - start);
        out += entity;
        // start is the first byte not yet written. For "a<b" the loop appends "a" and the entity
        // and sets start to 2, and the last append adds "b".
        start = i + 1;
    }
    out.append(text.data() + start, text.size() - start);
}

void LHtmlAppendFormatted(std::string& out, const char* format, const LPrintfArg* args,
                          size_t count) {
    // The most common cell: one text, escaped.
    if (count == 1 && args[0].kind == LPrintfArg::Kind::String && format &&
        strcmp(format, "%H") == 0) {
        LHtmlAppendEscaped(out, args[0].s ? args[0].s : "");
        return;
    }
    char buffer[1024];
    LFixedLengthStringWriterTemplate<char> writer(buffer, sizeof buffer - 1);
    tplprintf(writer, format, args, count);
    // Output that fits the stack buffer needs no second pass. Cut output is thrown away and
    // formatted again from the beginning into a string that can grow, so the arguments must stay
    // valid for both passes.
    if (!writer.WasCut()) {
        out.append(buffer, writer.GetLength());
        return;
    }
    LStringLongTemplate<char> text;
    LStringLongTemplateWriter<char> longWriter(text);
    tplprintf(longWriter, format, args, count);
    out.append(text.c_str(), longWriter.GetLength());
}

// ---- rows

void LHtmlListRow::EndCell() {
    // A cell is whatever was added to m_text since the last cell ended: after "ab" and then "cde"
    // the cells are 0 to 2 and 2 to 5. The -1 means that the cell has no sort value of its own,
    // and SortValue then answers its text.
    const uint32_t begin = m_cells.empty() ? 0 : m_cells.back().end;
    m_cells.push_back({begin, static_cast<uint32_t>(m_text.size()), -1});
}

void LHtmlListRow::EndCell(std::string_view sortValue) {
    if (sortValue.size() > 63) {
        // Steps back to the start of a UTF-8 character, so that none is split. If a three-byte
        // character fills bytes 62 to 64, byte 63 is a continuation byte, cut moves to 62 and the
        // character is left out whole.
        size_t cut = 63;
        while (cut > 0 && (static_cast<unsigned char>(sortValue[cut]) & 0xC0) == 0x80)
            --cut;
        sortValue = sortValue.substr(0, cut);
    }
    EndCell();
    m_cells.back().sortValue = static_cast<int>(m_sortValues.size());
    m_sortValues.emplace_back(sortValue);
}

// Priority, sort column and link arguments stay as they were; only the cells go, so that RowText
// can fill the same row object again.
void LHtmlListRow::ClearCells() {
    m_text.clear();
    m_cells.clear();
    m_sortValues.clear();
}

void LHtmlListRow::ReserveCells(size_t count) {
    if (!m_cells.empty())
        return;
    m_cells.reserve(count);
    // About what a cell of a link with an icon takes.
    m_text.reserve(count * 128);
}

// A column the row does not have sorts as empty text. The view points into this row, so adding or
// clearing cells can make it invalid.
std::string_view LHtmlListRow::SortValue(int column) const {
    if (column < 0 || static_cast<size_t>(column) >= m_cells.size())
        return std::string_view();
    const Cell& cell = m_cells[static_cast<size_t>(column)];
    return cell.sortValue >= 0 ? std::string_view(m_sortValues[static_cast<size_t>(cell.sortValue)])
                               : GetCellText(static_cast<size_t>(column));
}

int LHtmlListRow::CompareValues(const LHtmlListRow& other) const {
    return CompareIgnoringCase(SortValue(m_sortColumn), other.SortValue(m_sortColumn));
}

// A lower priority comes first in both directions. Rows of equal priority and value are neither
// before the other, which leaves their order to the caller's algorithm.
bool LHtmlListRow::operator<(const LHtmlListRow& other) const {
    if (m_priority != other.m_priority)
        return m_priority < other.m_priority;
    const int c = CompareValues(other);
    return m_bAscending ? c < 0 : c > 0;
}

bool LHtmlListRow::SortsAsNumber(int) const {
    return false;
}

namespace {

// strtod's number at the start of text (which need not end in a NUL).
double LeadingNumber(std::string_view text) {
    // The copy supplies the NUL that strtod needs. "12 kB" gives 12, and text without a leading
    // number gives 0.
    return strtod(std::string(text).c_str(), nullptr);
}

} // namespace

double LHtmlListRow::NumberAt(int column) const {
    return LeadingNumber(SortValue(column));
}

double LHtmlListRowExB::NumberAt(int column) const {
    // Parsed once per column, because a sort asks for the same number many times. The cells must
    // therefore be complete before the first comparison.
    if (m_numberColumn != column) {
        m_number = LeadingNumber(SortValue(column));
        m_numberColumn = column;
    }
    return m_number;
}

void LHtmlListRowExB::AddNumericColumn(int column) {
    // Columns 0 to 63 are bits of the mask. Others go into a list, where the test before adding
    // keeps them from appearing twice.
    if (column >= 0 && column < 64)
        m_numericMask |= uint64_t{1} << column;
    else if (!SortsAsNumber(column))
        m_wideNumericColumns.push_back(column);
}

bool LHtmlListRowExB::SortsAsNumber(int column) const {
    if (column >= 0 && column < 64)
        return (m_numericMask >> column) & 1;
    return std::find(m_wideNumericColumns.begin(), m_wideNumericColumns.end(), column) !=
           m_wideNumericColumns.end();
}

int LHtmlListRowExB::CompareValues(const LHtmlListRow& other) const {
    // This row alone decides how the pair is compared: if the column is numeric here, the other
    // row's value is read as a number too, whatever that row would choose.
    if (!SortsAsNumber(m_sortColumn))
        return LHtmlListRow::CompareValues(other);
    const double a = NumberAt(m_sortColumn);
    const double b = other.NumberAt(m_sortColumn);
    return a < b ? -1 : (a > b ? 1 : 0);
}

void LHtmlListRow::SetLinkArguments(const char* arguments) {
    m_linkArguments = arguments ? arguments : "";
    if (m_linkArguments.size() > 263)
        m_linkArguments.resize(263);
}

void LHtmlListRow::AddCellTextLink(const char* link, const char* text) {
    const std::string_view linkText = link ? link : "", shown = text ? text : "";
    std::string& html = m_text;
    html += "<a href=\"";
    LHtmlAppendEscaped(html, linkText);
    if (!m_linkArguments.empty()) {
        html += '?';
        LHtmlAppendEscaped(html, m_linkArguments);
    }
    html += "\">";
    LHtmlAppendEscaped(html, shown);
    html += "</a>";
    // Sorts by the shown text; the cell's own text begins with the markup and the link.
    EndCell(shown);
}

void LHtmlListRow::AddCellImageLink(const char* link, const char* image, const char* tip) {
    LStringLongTemplate<char> html;
    html.sprintf("<a href=\"%H%s%H\"><img src=\"%H\" height=16 width=16 title=\"%H\" alt=\"%H\" "
                 "border=0></a>",
                 link, m_linkArguments.empty() ? "" : "?", m_linkArguments.c_str(), image, tip,
                 tip);
    m_text.append(html.c_str(), html.GetLength());
    // Without a sort value the column orders by the markup, and so first by the link.
    EndCell();
}

void LHtmlListRow::AddCellWithOrder(int value, const char* text) {
    char sort[16];
    // Shifts the number so that negative ones become positive: -5 gives 2147483642 and 3 gives
    // 2147483650. Padded to ten places, with a space sorting before any digit, the texts then
    // compare like the numbers from -2147483647 up.
    tplsnprintf(sort, sizeof sort, "%10u",
                static_cast<unsigned>(static_cast<unsigned>(value) + 2147483647u));
    // Added as it is, unlike the text of a link cell, so it may hold markup and plain text must
    // come already escaped.
    m_text += text ? text : "";
    EndCell(sort);
}

// ---- the list

LHtmlList::LHtmlList(const LWebletForm& form, int defaultColumn, bool defaultAscending)
    : m_sortColumn(defaultColumn), m_bSorting(true), m_defaultColumn(defaultColumn) {
    m_requestedColumn = RequestNumber(form, "iCol", -1);
    // Anything but 0 or 1 is the page's default.
    const long long ascending = RequestNumber(form, "bAsc", -1);
    m_bAscending = ascending == 0 ? false : ascending == 1 ? true : defaultAscending;
    // The range is tested before the cast to int. Whether the list has such a column is settled in
    // Write, as no columns have been added yet.
    if (m_requestedColumn >= 0 && m_requestedColumn <= 0x7FFFFFFF)
        m_sortColumn = static_cast<int>(m_requestedColumn);
}

void LHtmlList::SetPaging(const LWebletForm& form, size_t rowsPerPage) {
    m_rowsPerPage = rowsPerPage;
    m_requestedPage = RequestNumber(form, "page", 1);
    LStringLongTemplate<char> query;
    LStringLongTemplateWriter<char> writer(query);
    for (auto* node = form.parameters.GetFirstNode(); node;
         node = LHashTableTemplate<char>::GetNextNode(node)) {
        // Left out because WritePageLinks adds its own page number. The other parameters are kept,
        // so moving to another page does not lose the sort order.
        if (strcmp(node->key.c_str(), "page") == 0)
            continue;
        LURIEncodeToWriter(writer, node->key.c_str());
        writer.Put('=');
        if (node->pValue)
            LURIEncodeToWriter(writer, node->pValue->c_str());
        writer.Put('&');
    }
    // The link ends in "?" or "&", so "page=4" can be put straight behind it.
    m_pageLink = std::string(form.szScriptPath) + "?";
    m_pageLink.append(query.c_str(), writer.GetLength());
}

// Needs m_firstShown and m_shownCount from ChooseShownRows. With 45 rows, 20 to a page, page 3 has
// 40 rows before it and 5 of its own, and the line reads 41 to 45.
void LHtmlList::WritePageLinks(LWebletForm& form, size_t page, size_t pages) const {
    wfprintf(form, "<div class=hlpages>%zu 件中 %zu〜%zu 件", RowCount(), m_firstShown + 1,
             m_firstShown + m_shownCount);
    const auto link = [&](size_t target, const char* text) {
        LStringLongTemplate<char> href;
        href.sprintf("%spage=%zu", m_pageLink.c_str(), target);
        // The link was encoded piece by piece in SetPaging; here it is escaped as a whole for the
        // attribute, which turns its "&" into entities.
        wfprintf(form, " <a href='%H'>%H</a>", href.c_str(), text);
    };
    if (page > 1)
        link(page - 1, "前へ");
    // The first and last pages and two either side of this one.
    bool gap = false;
    for (size_t p = 1; p <= pages; ++p) {
        // Written as p + 2 >= page because page - 2 would wrap round for page 1, the numbers being
        // unsigned. Page 10 of 20 gives 1 … 8 9 10 11 12 … 20.
        const bool near = p == 1 || p == pages || (p + 2 >= page && p <= page + 2);
        if (!near) {
            if (!gap)
                wfprintf(form, " …");
            // Lets a run of skipped pages write a single "…".
            gap = true;
            continue;
        }
        gap = false;
        if (p == page)
            wfprintf(form, " <b>%zu</b>", p);
        else
            link(p, std::to_string(p).c_str());
    }
    if (page < pages)
        link(page + 1, "次へ");
    wfprintf(form, "</div>");
}

void LHtmlList::SetColumns(const Col* table) {
    m_columns.clear();
    // The table ends at the first entry without a title; a null table leaves the list without
    // columns.
    for (; table && table->pTitle; ++table)
        AddColumnRawHTML(table->pTitle, table->width, table->alignment, table->bSortable,
                         table->pTip);
}

// The title is escaped here, because WriteHeader writes titles as they stand. The tip is passed on
// plain and escaped where it is written.
void LHtmlList::AddColumn(const char* title, int width, unsigned char alignment, bool sortable,
                          const char* tip) {
    LStringLongTemplate<char> html;
    html.sprintf("%H", title);
    AddColumnRawHTML(html.c_str(), width, alignment, sortable, tip);
}

void LHtmlList::AddColumnRawHTML(const char* title, int width, unsigned char alignment,
                                 bool sortable, const char* tip) {
    LHtmlListColumnHeader column;
    column.title = title ? title : "";
    column.width = width;
    column.alignment = alignment;
    column.bSortable = sortable;
    column.tip = tip ? tip : "";
    m_columns.push_back(std::move(column));
}

void LHtmlList::AddRow(std::unique_ptr<LHtmlListRow> row) {
    if (!row)
        return;
    if (m_bSorting) {
        // A row is compared through its own operator<, which sees no list, so it has to carry the
        // column and the direction itself.
        row->m_sortColumn = m_sortColumn;
        row->m_bAscending = m_bAscending;
    }
    Entry entry;
    entry.row = std::move(row);
    if (m_bOrderedInsert) {
        // After equal rows.
        auto at = std::upper_bound(m_rows.begin(), m_rows.end(), entry,
                                   [](const Entry& a, const Entry& b) { return *a.row < *b.row; });
        // The binary search relies on m_rows being in order already, and its comparison
        // dereferences the row of the entries, so a list filled this way must not hold deferred
        // rows.
        m_rows.insert(at, std::move(entry));
    } else {
        m_rows.push_back(std::move(entry));
    }
}

void LHtmlList::AddDeferredRow(size_t id, std::string sortValue, bool numeric) {
    Entry entry;
    entry.id = id;
    entry.numeric = numeric;
    // Read before the move below takes the string away.
    if (numeric)
        entry.number = strtod(sortValue.c_str(), nullptr);
    entry.sortValue = std::move(sortValue);
    m_rows.push_back(std::move(entry));
}

void LHtmlList::AddDeferredNumberRow(size_t id, double number) {
    Entry entry;
    entry.id = id;
    entry.numeric = true;
    entry.number = number;
    // sortValue stays empty, so if the list has to fall back to sorting by text, this row compares
    // as empty text.
    m_rows.push_back(std::move(entry));
}

int LHtmlList::WriteHeader(LWebletForm& form, int width, int id) {
    LStringLongTemplate<char> attributes;
    if (m_bSorting && !m_bOrderedInsert)
        attributes.sprintf(" data-sortcolumn=%d data-asc=%d%s", m_sortColumn, m_bAscending ? 1 : 0,
                           m_rowsPerPage ? " data-paged=1" : "");
    if (id != -1)
        attributes.tsprintfappend(" id=%d", id);
    wfprintf(
        form,
        "<table style='width:%d%%' class='hltbl'%s><thead><tr style='height:25px' class=hlhtr>",
        width, attributes.c_str());
    int written = 0;
    int index = -1;
    for (const LHtmlListColumnHeader& column : m_columns) {
        // Counts hidden columns as well, so the index matches m_sortColumn: with column 0 hidden,
        // the first header written has data-col=1.
        ++index;
        if (column.width == 0)
            continue;
        LStringLongTemplate<char> tip;
        if (!column.tip.empty())
            tip.sprintf(" title='%H'", column.tip.c_str());
        if (column.alignment == kLHtmlAlignCentreFixed)
            wfprintf(form, "<th style='text-align:center; width:%d%%;' class=hlhtd%s>%s</th>",
                     column.width, tip.c_str(), column.title.c_str());
        else if (column.bSortable && !m_bOrderedInsert && m_rowsPerPage)
            // The column's own index: hidden columns write no header.
            wfprintf(form,
                     "<th data-sort='true' data-col=%d style='width:%d%%; text-align:%s; "
                     "cursor:pointer'><span class=hlhtd%s>%s</span></th>",
                     index, column.width, AlignText(column.alignment), tip.c_str(),
                     column.title.c_str());
        else if (column.bSortable && !m_bOrderedInsert)
            wfprintf(form,
                     "<th data-sort='true' style='width:%d%%; text-align:%s; cursor:pointer'><span "
                     "class=hlhtd%s>%s</span></th>",
                     column.width, AlignText(column.alignment), tip.c_str(), column.title.c_str());
        else
            wfprintf(form, "<th style='width:%d%%; text-align:%s;' class=hlhtd%s>%s</th>",
                     column.width, AlignText(column.alignment), tip.c_str(), column.title.c_str());
        ++written;
    }
    wfprintf(form, "</tr></thead>");
    // The number of headers written, which leaves out hidden columns.
    return written;
}

// The attributes are the same for all rows, so they are made once per column. A column of width 0
// has no header, but its cells are still written, with display:none, which keeps cell and column
// indexes in step.
void LHtmlList::PrepareCellAttributes() {
    m_cellAttributes.clear();
    for (const LHtmlListColumnHeader& column : m_columns) {
        LStringLongTemplate<char> text;
        text.sprintf("align=%s class=hltd", AlignText(column.alignment));
        if (column.width == 0 || m_bTopAligned)
            text.tsprintfappend(" style='%s%s'", m_bTopAligned ? "vertical-align:top; " : "",
                                column.width == 0 ? "display:none" : "");
        if (!column.tip.empty())
            text.tsprintfappend(" title='%H'", column.tip.c_str());
        m_cellAttributes.emplace_back(text.c_str(), text.GetLength());
    }
}

void LHtmlList::WriteDirectRow(LWebletForm& form, const LHtmlListRow& row) {
    ComposeRow(row);
    form.Write(m_rowText.data(), m_rowText.size());
    // WriteDirectEnd writes its notice for an empty list only while this is 0.
    ++m_rowsWritten;
}

void LHtmlList::ComposeRow(const LHtmlListRow& row) {
    // Made again only when the number of columns differs; a change of alignment or tip alone goes
    // unnoticed until Write clears the list.
    if (m_cellAttributes.size() != m_columns.size())
        PrepareCellAttributes();
    std::string& out = m_rowText;
    out.assign("<tr>");
    const size_t n = row.GetCellCount();
    const size_t k = m_columns.size();
    // Cells beyond the last column are dropped.
    for (size_t i = 0; i < n && i < k; ++i) {
        out += "<td ";
        // A paged list is sorted on the server only.
        if (!m_bOrderedInsert && !m_rowsPerPage && m_columns[i].bSortable &&
            row.CellNeedsOrderAttribute(i)) {
            out += "data-order=\"";
            LHtmlAppendEscaped(out, row.SortValue(static_cast<int>(i)));
            out += "\" ";
        }
        out += m_cellAttributes[i];
        // A short row stretches its last cell over the remaining columns: 3 cells in 5 columns
        // give the third a colspan of 3.
        if (i + 1 == n && n < k) {
            out += " colspan=";
            out += std::to_string(k - n + 1);
        }
        out += '>';
        out += row.GetCellText(i);
        out += "</td>";
    }
    out += "</tr>";
}

void LHtmlList::WriteDirectEnd(LWebletForm& form) {
    if (m_rowsWritten == 0)
        wfprintf(form,
                 "<tr style='height:20px'><td colspan=%d style='text-align:center' "
                 "class=hltd>まだ何も入力されていません</td></tr>",
                 static_cast<int>(m_columns.size()));
    wfprintf(form, "</tbody></table>");
}

// Answers indexes into m_rows for the rows of the page, in the order to write them.
// ChooseShownRows must have set the range first. The keys are sorted instead of the rows, except
// where the rows disagree on how to compare; then m_rows itself is reordered.
std::vector<size_t> LHtmlList::ShownRowsInOrder() {
    std::vector<size_t> shown;
    shown.reserve(m_shownCount);
    const auto inAddedOrder = [&] {
        for (size_t i = m_firstShown; i < m_firstShown + m_shownCount; ++i)
            shown.push_back(i);
        return shown;
    };
    if (!m_bSorting || m_bOrderedInsert || m_rows.empty())
        return inAddedOrder();
    const auto sortsAsNumber = [this](const Entry& entry) {
        return entry.row ? entry.row->SortsAsNumber(m_sortColumn) : entry.numeric;
    };
    const bool firstNumeric = sortsAsNumber(m_rows.front());
    bool agree = true;
    bool deferred = false;
    for (const Entry& entry : m_rows) {
        agree = agree && sortsAsNumber(entry) == firstNumeric;
        deferred = deferred || !entry.row;
    }
    if (!agree && !deferred) {
        // Rows that disagree compare pairwise, as each of them says.
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const Entry& a, const Entry& b) { return *a.row < *b.row; });
        // m_rows is in sorted order now, so the places of the page are the indexes to show.
        return inAddedOrder();
    }
    // Each row's key is read once: the sort compares plain values, not rows. Rows whose
    // writer cannot compare pairwise compare as text when the rows disagree.
    const bool numeric = agree && firstNumeric;
    std::vector<SortKey> keys;
    keys.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Entry& entry = m_rows[i];
        // For a deferred row these values are already the whole key, with priority 0; a complete
        // row replaces them below.
        SortKey key{0, static_cast<uint32_t>(i), entry.number, entry.sortValue};
        if (entry.row) {
            key.priority = entry.row->GetPriority();
            key.number = numeric ? entry.row->NumberAt(m_sortColumn) : 0;
            key.text = numeric ? std::string_view() : entry.row->SortValue(m_sortColumn);
        }
        // A value strtod reads as not-a-number sorts as 0: the order stays a strict one.
        if (std::isnan(key.number))
            key.number = 0;
        keys.push_back(key);
    }
    // Equal rows stay in the order they were added: the index decides last, so the order
    // is total and the shown rows can be picked out before only they are sorted.
    const bool ascending = m_bAscending;
    // With 1000 rows and the third page of 20, first is 40. One nth_element brings the 40 keys
    // that belong before the page to the front, the next gathers the page's 20 behind them, and
    // just those 20 are sorted. At either end of the list there is nothing to part off, and the
    // step is skipped.
    const auto pickShown = [&](auto before) {
        const auto first = keys.begin() + static_cast<std::ptrdiff_t>(m_firstShown);
        const auto last = first + static_cast<std::ptrdiff_t>(m_shownCount);
        if (first != keys.begin())
            std::nth_element(keys.begin(), first, keys.end(), before);
        if (last != keys.end())
            std::nth_element(first, last, keys.end(), before);
        std::sort(first, last, before);
        for (auto key = first; key != last; ++key)
            shown.push_back(key->index);
    };
    if (numeric)
        pickShown([ascending](const SortKey& a, const SortKey& b) {
            return NumberBefore(a, b, ascending);
        });
    else
        pickShown([ascending](const SortKey& a, const SortKey& b) {
            return TextBefore(a, b, ascending);
        });
    return shown;
}

namespace {

// The keys sorted, or in the previous order when that is already theirs: with ties taken
// in index order the sorted order is one, and indexes strictly in order are each once.
template <class Before>
std::vector<uint32_t> SortKeys(std::vector<SortKey>& keys, const std::vector<uint32_t>* previous,
                               Before before) {
    // Checking costs one pass instead of a sort. A previous order of another length cannot fit
    // these keys and is ignored.
    if (previous && previous->size() == keys.size()) {
        const std::vector<uint32_t>& order = *previous;
        bool inOrder = order.empty() || order[0] < keys.size();
        // The index is range-tested before it is used on keys. For the numbers 3, 9, 5, ascending,
        // the previous order 0, 2, 1 reads 3, 5, 9 and is returned as it is.
        for (size_t i = 1; inOrder && i < order.size(); ++i)
            inOrder = order[i] < keys.size() && before(keys[order[i - 1]], keys[order[i]]);
        if (inOrder)
            return order;
    }
    std::sort(keys.begin(), keys.end(), before);
    return IndexesOf(keys);
}

} // namespace

// The result lists row indexes by place: the numbers 5, 2, 5 give 1, 0, 2 ascending and 0, 2, 1
// descending. NaN counts as 0.
std::vector<uint32_t> LHtmlList::SortedOrder(const std::vector<double>& numbers, bool ascending,
                                             const std::vector<uint32_t>* previous) {
    std::vector<SortKey> keys;
    keys.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        keys.push_back({0, static_cast<uint32_t>(i), std::isnan(numbers[i]) ? 0 : numbers[i], {}});
    return SortKeys(keys, previous, [ascending](const SortKey& a, const SortKey& b) {
        return NumberBefore(a, b, ascending);
    });
}

std::vector<uint32_t> LHtmlList::SortedOrder(const std::vector<std::string>& texts, bool ascending,
                                             const std::vector<uint32_t>* previous) {
    std::vector<SortKey> keys;
    keys.reserve(texts.size());
    // The keys view the caller's strings, which must not change during the call.
    for (size_t i = 0; i < texts.size(); ++i)
        keys.push_back({0, static_cast<uint32_t>(i), 0, texts[i]});
    return SortKeys(keys, previous, [ascending](const SortKey& a, const SortKey& b) {
        return TextBefore(a, b, ascending);
    });
}

// Compares just the changed rows with their neighbours, so the answer holds only if order was
// sorted before the change and changed names all rows whose number differs. Take the order 2, 0, 1
// for the numbers 5, 9, 1, ascending: raising row 0 to 8 keeps it between 1 and 9, while raising
// it to 10 answers false.
bool LHtmlList::StaysSorted(const std::vector<uint32_t>& order,
                            const std::vector<uint32_t>& places,
                            const std::vector<double>& numbers, bool ascending,
                            const std::vector<uint32_t>& changed) {
    if (order.size() != numbers.size() || places.size() != numbers.size())
        return false;
    const auto keyAt = [&](uint32_t index) {
        return SortKey{0, index, std::isnan(numbers[index]) ? 0 : numbers[index], {}};
    };
    for (uint32_t index : changed) {
        if (index >= places.size())
            return false;
        const uint32_t place = places[index];
        // places has to be the inverse of order, as PlacesOf makes it; a mismatch answers false,
        // as a lost order does.
        if (place >= order.size() || order[place] != index)
            return false;
        if (place > 0 && !NumberBefore(keyAt(order[place - 1]), keyAt(index), ascending))
            return false;
        if (place + 1 < order.size() &&
            !NumberBefore(keyAt(index), keyAt(order[place + 1]), ascending))
            return false;
    }
    return true;
}

// Turns an order round, from the row at each place to the place of each row: 2, 0, 1 becomes 1, 2,
// 0. Indexes out of range are passed over, and a row that order does not name keeps place 0.
std::vector<uint32_t> LHtmlList::PlacesOf(const std::vector<uint32_t>& order) {
    std::vector<uint32_t> places(order.size());
    for (size_t place = 0; place < order.size(); ++place)
        if (order[place] < places.size())
            places[order[place]] = static_cast<uint32_t>(place);
    return places;
}

// Falls back to the default column by the same test as Write, so a caller can learn the column
// before writing. The columns must have been set by then. The answer is -1 when rows keep the
// order they were added or inserted in.
int LHtmlList::GetRowSortColumn() const {
    if (!m_bSorting || m_bOrderedInsert)
        return -1;
    return m_sortColumn < 0 || static_cast<size_t>(m_sortColumn) >= m_columns.size()
               ? m_defaultColumn
               : m_sortColumn;
}

size_t LHtmlList::ChooseShownRows(size_t& pages) {
    size_t page = 1;
    pages = 1;
    const size_t rows = RowCount();
    m_firstShown = 0;
    m_shownCount = rows;
    if (m_rowsPerPage) {
        // Rounds up, and an empty list still has one page: 45 rows at 20 to a page give 64 / 20 =
        // 3.
        pages = std::max<size_t>(1, (rows + m_rowsPerPage - 1) / m_rowsPerPage);
        // Brings the requested page into range: 0 becomes 1, and 9 of 3 becomes 3. The test for
        // less than 1 comes first, so a negative number never reaches the unsigned cast.
        page = m_requestedPage < 1 ? 1
               : static_cast<unsigned long long>(m_requestedPage) > pages
                   ? pages
                   : static_cast<size_t>(m_requestedPage);
        m_firstShown = (page - 1) * m_rowsPerPage;
        m_shownCount = std::min(m_rowsPerPage, rows - m_firstShown);
    }
    return page;
}

std::string_view LHtmlList::RowText(size_t id, std::shared_ptr<const std::string>& kept) {
    // kept shares ownership of the found text, so the view stays good for as long as the caller
    // holds it. Otherwise the view is of m_rowText and lasts until the next row is composed.
    if (m_rowTextFinder && (kept = m_rowTextFinder(id)))
        return *kept;
    m_shownRow.ClearCells();
    m_shownRow.ReserveCells(m_columns.size());
    if (m_rowWriter)
        m_rowWriter(m_shownRow, id);
    ComposeRow(m_shownRow);
    // Reached only when the text was composed just now; a found text is not handed to the keeper
    // again.
    if (m_rowTextKeeper)
        m_rowTextKeeper(id, m_rowText);
    return m_rowText;
}

void LHtmlList::Write(LWebletForm& form, int width, int id, bool topAligned) {
    m_bTopAligned = topAligned;
    // The cell attributes contain the vertical alignment, so those of an earlier call may not fit
    // this one.
    m_cellAttributes.clear();
    if (m_bSorting && (m_sortColumn < 0 || static_cast<size_t>(m_sortColumn) >= m_columns.size())) {
        // A column this list does not have: the page's own order.
        m_sortColumn = m_defaultColumn;
        // The rows took their copy of the column in AddRow and would otherwise go on comparing by
        // the missing one. This has to happen before the header, which names the sort column.
        for (Entry& entry : m_rows)
            if (entry.row)
                entry.row->m_sortColumn = m_sortColumn;
    }
    WriteHeader(form, width, id);
    wfprintf(form, "<tbody>");
    size_t pages = 1;
    const size_t page = ChooseShownRows(pages);
    const auto writeShown = [&](size_t id) {
        std::shared_ptr<const std::string> kept;
        const std::string_view text = RowText(id, kept);
        form.Write(text.data(), text.size());
        ++m_rowsWritten;
    };
    if (m_sortedRows) {
        // The rows are taken as sorted already, so the place itself serves as the id and m_rows is
        // not consulted.
        for (size_t place = m_firstShown; place < m_firstShown + m_shownCount; ++place)
            writeShown(place);
    } else {
        for (size_t i : ShownRowsInOrder()) {
            const Entry& entry = m_rows[i];
            if (entry.row)
                WriteDirectRow(form, *entry.row);
            else
                writeShown(entry.id);
        }
    }
    WriteDirectEnd(form);
    if (pages > 1)
        WritePageLinks(form, page, pages);
}
