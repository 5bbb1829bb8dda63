#pragma once
// The sortable HTML table of every list in the browser pages: columns, then rows of
// cells, then one Write. Rows are sorted on the server by the request's "iCol" and
// "bAsc" (a stable sort; a column outside the list means the page's default), and the
// table carries the attributes the browser's "table.js" sorts by ("data-sort",
// "data-sortcolumn", "data-asc", "data-order").

#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"
#include "llib/web/LWebletForm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum LHtmlListAlign : unsigned char {
    kLHtmlAlignLeft = 0,
    kLHtmlAlignCentre = 1,
    kLHtmlAlignRight = 2,
    // Centred, not sortable in the header.
    kLHtmlAlignCentreFixed = 3,
};

struct LHtmlListColumnHeader {
    std::string title; // HTML
    int width = 0;     // percent; 0 hides the column
    unsigned char alignment = kLHtmlAlignLeft;
    bool bSortable = false;
    std::string tip;
};

// The text of a printf format (with %H, %J, %U and %V) as a string, without a heap
// scratch buffer for short texts.
std::string LHtmlFormatArgs(const char* format, const LPrintfArg* args, size_t count);
// Appends text HTML-escaped as %H escapes it.
void LHtmlAppendEscaped(std::string& out, std::string_view text);

struct LHtmlListCell {
    // Sorted by its own text.
    explicit LHtmlListCell(std::string html) : text(std::move(html)), m_bSortsByText(true) {}
    LHtmlListCell(std::string sort, std::string html);
    const std::string& SortValue() const { return m_bSortsByText ? text : m_sortValue; }
    // The browser sorts a cell without "data-order" by its text: a plain text needs none.
    bool NeedsOrderAttribute() const {
        return !m_bSortsByText || text.find_first_of("<&") != std::string::npos;
    }
    std::string text;

private:
    std::string m_sortValue;
    bool m_bSortsByText = false;
};

class LHtmlListRow {
public:
    virtual ~LHtmlListRow() = default;

    // A strict weak ordering: priority, then the sort column's values ignoring ASCII
    // case, a missing cell as an empty one.
    virtual bool operator<(const LHtmlListRow& other) const;

    template <class... A>
    void AddCellPrintF(const char* format, const A&... args) {
        m_cells.emplace_back(
            LHtmlFormatArgs(format, LPrintfArgs<A...>(args...).items, sizeof...(A)));
    }
    template <class... A>
    void AddCellPrintFWithOrder(const char* sortValue, const char* format, const A&... args) {
        AddCell(
            LHtmlListCell(sortValue ? sortValue : "",
                          LHtmlFormatArgs(format, LPrintfArgs<A...>(args...).items, sizeof...(A))));
    }
    void AddCellTextLink(const char* link, const char* text);
    void AddCellImageLink(const char* link, const char* image, const char* tip);
    // The sort value orders signed values as text.
    void AddCellWithOrder(int value, const char* text);
    void AddCell(LHtmlListCell cell) { m_cells.push_back(std::move(cell)); }
    void ReserveCells(size_t count) { m_cells.reserve(count); }

    // Called for each row the page shows, just before it is written: a row of a long list
    // may hold only its sort values until then.
    virtual void PrepareForWrite() {}

    void SetLinkArguments(const char* arguments);
    void SetPriority(int priority) { m_priority = priority; }
    const std::vector<LHtmlListCell>& GetCells() const { return m_cells; }

    // The number of a column's sort value, read once for all the sort's comparisons of a
    // row that keeps it.
    virtual double NumberAt(int column) const;
    // The sort value of column, empty when the row has fewer cells.
    virtual const std::string& SortValue(int column) const;
    // Whether the row compares column by NumberAt (else by SortValue, ignoring ASCII case).
    // The list sorts by these keys, read once a row, when every row agrees on it.
    virtual bool SortsAsNumber(int column) const;
    int GetPriority() const { return m_priority; }

    // Set by the list when the row is added.
    int m_sortColumn = 0;
    bool m_bAscending = true;

protected:
    // Comparison of the two rows' values at the sort column (<0, 0, >0).
    virtual int CompareValues(const LHtmlListRow& other) const;

    std::string m_linkArguments;
    std::vector<LHtmlListCell> m_cells;
    int m_priority = 0;
};

// A row whose listed columns compare as numbers.
class LHtmlListRowExB : public LHtmlListRow {
public:
    void AddNumericColumn(int column);

protected:
    int CompareValues(const LHtmlListRow& other) const override;

private:
    double NumberAt(int column) const override;
    bool SortsAsNumber(int column) const override;

    // Columns 0 to 63 as bits, others listed (rows are many: no allocation for the usual).
    uint64_t m_numericMask = 0;
    std::vector<int> m_wideNumericColumns;
    mutable int m_numberColumn = -1;
    mutable double m_number = 0;
};

class LHtmlList {
public:
    struct Col {
        const char* pTitle;
        int width;
        unsigned char alignment;
        bool bSortable;
        const char* pTip;
    };

    // Empty list, sorting off.
    LHtmlList() = default;
    // Sorting by the request's "iCol" and "bAsc", or the defaults.
    LHtmlList(const LWebletForm& form, int defaultColumn, bool defaultAscending);
    virtual ~LHtmlList() = default;

    void SetColumns(const Col* table);
    // Title escaped.
    void AddColumn(const char* title, int width, unsigned char alignment, bool sortable,
                   const char* tip = nullptr);
    template <class... A>
    void AddColumnPrintF(const char* format, unsigned char alignment, bool sortable, int width,
                         const A&... args) {
        LStringLongTemplate<char> title;
        title.sprintf(format, args...);
        AddColumnRawHTML(title.c_str(), width, alignment, sortable, nullptr);
    }
    void AddColumnRawHTML(const char* title, int width, unsigned char alignment, bool sortable,
                          const char* tip = nullptr);

    // At most rowsPerPage rows a page, the request's "page" (from 1, clamped to the pages
    // there are) choosing which after all rows are sorted; the header sorts on the server
    // and the links to the other pages keep the request's other parameters. Call before
    // the page sets parameters of its own on the form.
    void SetPaging(const LWebletForm& form, size_t rowsPerPage);
    // The rows the page shows, [first, last) of the sorted rows (after Write).
    size_t GetFirstShownRow() const { return m_firstShown; }
    size_t GetShownRowCount() const { return m_shownCount; }

    void AddRow(std::unique_ptr<LHtmlListRow> row);
    void SetOrderedInsert(bool ordered) { m_bOrderedInsert = ordered; }
    size_t GetRowCount() const { return m_rows.size(); }
    size_t GetColumnCount() const { return m_columns.size(); }
    int GetSortColumn() const { return m_sortColumn; }
    // The column Write sorts the rows by once every column is added (the request's, or the
    // default for a column the list does not have); -1 when the list does not sort.
    int GetRowSortColumn() const;
    bool IsAscending() const { return m_bAscending; }

    void Write(LWebletForm& form, int width, bool topAligned = false) {
        Write(form, width, -1, topAligned);
    }
    void Write(LWebletForm& form, int width, int id, bool topAligned);
    int WriteHeader(LWebletForm& form, int width, int id = -1);
    void WriteDirectRow(LWebletForm& form, const LHtmlListRow& row);
    void WriteDirectEnd(LWebletForm& form);

protected:
    // The links to the other pages, below the table.
    void WritePageLinks(LWebletForm& form, size_t page, size_t pages) const;
    // The rows in the order of the sort column, equal rows as they were added.
    void SortRows();
    // What every cell of a column carries after its sort value ("align=... class=hltd",
    // style and tip), made once per list.
    void PrepareCellAttributes();

    std::vector<LHtmlListColumnHeader> m_columns;
    std::vector<std::string> m_cellAttributes;
    // One row's text, sent whole.
    std::string m_rowText;
    std::vector<std::unique_ptr<LHtmlListRow>> m_rows;
    int m_sortColumn = 0;
    bool m_bAscending = true;
    bool m_bSorting = false;
    bool m_bOrderedInsert = false;
    size_t m_rowsWritten = 0;
    bool m_bTopAligned = false;
    // Paging: rows a page (0: one page of every row), the page asked for, and the request's
    // link without "page" ending in "?" or "&".
    size_t m_rowsPerPage = 0;
    long long m_requestedPage = 1;
    std::string m_pageLink;
    size_t m_firstShown = 0;
    size_t m_shownCount = 0;
    // The request's "iCol" before the columns are known; -1 when it named none.
    long long m_requestedColumn = -1;
    int m_defaultColumn = 0;
};
