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
#include <functional>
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

// Appends the text of a printf format (with %H, %J, %U and %V), without a heap scratch
// buffer for short texts.
void LHtmlAppendFormatted(std::string& out, const char* format, const LPrintfArg* args,
                          size_t count);
// Appends text HTML-escaped as %H escapes it.
void LHtmlAppendEscaped(std::string& out, std::string_view text);

class LHtmlListRow {
public:
    virtual ~LHtmlListRow() = default;

    // A strict weak ordering: priority, then the sort column's values ignoring ASCII
    // case, a missing cell as an empty one.
    virtual bool operator<(const LHtmlListRow& other) const;

    // A cell is HTML; it sorts by its text unless it is given a sort value of its own.
    template <class... A>
    void AddCellPrintF(const char* format, const A&... args) {
        LHtmlAppendFormatted(m_text, format, LPrintfArgs<A...>(args...).items, sizeof...(A));
        EndCell();
    }
    template <class... A>
    void AddCellPrintFWithOrder(const char* sortValue, const char* format, const A&... args) {
        LHtmlAppendFormatted(m_text, format, LPrintfArgs<A...>(args...).items, sizeof...(A));
        EndCell(sortValue ? sortValue : "");
    }
    // A cell whose HTML write(std::string&) appends: no text of its own to copy.
    template <class Write>
    void AddCellWritten(Write write) {
        write(m_text);
        EndCell();
    }
    void AddCellTextLink(const char* link, const char* text);
    void AddCellImageLink(const char* link, const char* image, const char* tip);
    // The sort value orders signed values as text.
    void AddCellWithOrder(int value, const char* text);
    void ReserveCells(size_t count);
    void ClearCells();

    void SetLinkArguments(const char* arguments);
    void SetPriority(int priority) { m_priority = priority; }
    size_t GetCellCount() const { return m_cells.size(); }
    std::string_view GetCellText(size_t cell) const {
        return std::string_view(m_text).substr(m_cells[cell].begin,
                                               m_cells[cell].end - m_cells[cell].begin);
    }
    // The browser sorts a cell without "data-order" by its text: a plain text needs none.
    bool CellNeedsOrderAttribute(size_t cell) const {
        return m_cells[cell].sortValue >= 0 ||
               GetCellText(cell).find_first_of("<&") != std::string_view::npos;
    }

    // The number of a column's sort value, read once for all the sort's comparisons of a
    // row that keeps it.
    virtual double NumberAt(int column) const;
    // The sort value of column, empty when the row has fewer cells.
    virtual std::string_view SortValue(int column) const;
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
    // Ends the cell whose HTML was appended to m_text since the last one.
    void EndCell();
    // The same, sorted by sortValue (at most 63 bytes, cut on a whole character).
    void EndCell(std::string_view sortValue);

    std::string m_linkArguments;
    int m_priority = 0;

private:
    // A cell: its HTML in m_text, and its own sort value in m_sortValues (-1: its text).
    // One text for the whole row: a list page writes thousands of cells.
    struct Cell {
        uint32_t begin;
        uint32_t end;
        int sortValue;
    };
    std::string m_text;
    std::vector<Cell> m_cells;
    std::vector<std::string> m_sortValues;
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
    // The rows the page shows, [first, last) of the sorted rows (after Write or
    // ChooseShownRows).
    size_t GetFirstShownRow() const { return m_firstShown; }
    size_t GetShownRowCount() const { return m_shownCount; }

    void AddRow(std::unique_ptr<LHtmlListRow> row);
    // A row known only by its value in GetRowSortColumn until the page shows it: then the
    // row writer adds its cells to a row the list lends, from the id it was added with. A
    // long list costs no row object for the rows it does not show. numeric: the value
    // compares as a number (as strtod reads it), else as text ignoring ASCII case. Not for
    // a list of ordered inserts.
    using RowWriter = std::function<void(LHtmlListRow& row, size_t id)>;
    void SetRowWriter(RowWriter writer) { m_rowWriter = std::move(writer); }
    void AddDeferredRow(size_t id, std::string sortValue, bool numeric);
    // Rows the page keeps as written, whole: a shown row whose text find(id) gives is sent
    // as it is, without its writer; a row its writer wrote is handed to keep(id, text). The
    // text holds the cells' attributes too: the page keeps it under the columns as well.
    using RowTextFinder = std::function<std::shared_ptr<const std::string>(size_t id)>;
    using RowTextKeeper = std::function<void(size_t id, const std::string& text)>;
    void SetRowTexts(RowTextFinder find, RowTextKeeper keep) {
        m_rowTextFinder = std::move(find);
        m_rowTextKeeper = std::move(keep);
    }
    // The same for a numeric sort column whose number the page has already.
    void AddDeferredNumberRow(size_t id, double number);
    // Room for that many more rows, when the page knows how many it adds.
    void ReserveMoreRows(size_t count) { m_rows.reserve(m_rows.size() + count); }
    // Instead of deferred rows, rows the page keeps in the order of GetRowSortColumn and
    // IsAscending itself (SortedOrder): the row writer gets each shown row's place in that
    // order as its id.
    void SetSortedRows(size_t count) { m_sortedRows = count; }
    // Chooses the rows the page shows as Write does, for a page that writes them itself;
    // returns the page shown, and pages the number of pages.
    size_t ChooseShownRows(size_t& pages);
    // The text Write writes for the row of id (a kept text, held by kept, or the writer's);
    // valid until the next row's.
    std::string_view RowText(size_t id, std::shared_ptr<const std::string>& kept);
    // The order the list would give rows of these sort values (indexes into them). A
    // previous order of as many rows that is still in order (rows changed where their
    // values kept their places) is that order, and costs no sort.
    static std::vector<uint32_t> SortedOrder(const std::vector<double>& numbers, bool ascending,
                                             const std::vector<uint32_t>* previous = nullptr);
    static std::vector<uint32_t> SortedOrder(const std::vector<std::string>& texts, bool ascending,
                                             const std::vector<uint32_t>* previous = nullptr);
    // Whether an order of these numbers (places: each index's place in it) is still their
    // sorted order when only the numbers of the changed indexes may have moved: each changed
    // index must still stand between its neighbours, the other pairs kept their numbers.
    static bool StaysSorted(const std::vector<uint32_t>& order,
                            const std::vector<uint32_t>& places,
                            const std::vector<double>& numbers, bool ascending,
                            const std::vector<uint32_t>& changed);
    // Each index's place in order.
    static std::vector<uint32_t> PlacesOf(const std::vector<uint32_t>& order);
    void SetOrderedInsert(bool ordered) { m_bOrderedInsert = ordered; }
    size_t GetRowCount() const { return RowCount(); }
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
    size_t RowCount() const { return m_rows.size() + m_sortedRows; }
    // The links to the other pages, below the table.
    void WritePageLinks(LWebletForm& form, size_t page, size_t pages) const;
    // The indexes of the shown rows, [m_firstShown, m_firstShown + m_shownCount) of the rows
    // in the order of the sort column (equal rows as they were added); only those rows are
    // put in order.
    std::vector<size_t> ShownRowsInOrder();
    // What every cell of a column carries after its sort value ("align=... class=hltd",
    // style and tip), made once per list.
    void PrepareCellAttributes();
    // The row's text into m_rowText.
    void ComposeRow(const LHtmlListRow& row);

    std::vector<LHtmlListColumnHeader> m_columns;
    std::vector<std::string> m_cellAttributes;
    // One row's text, sent whole.
    std::string m_rowText;
    // A row of the list: one made whole, or one only its writer makes (row null).
    struct Entry {
        std::unique_ptr<LHtmlListRow> row;
        size_t id = 0;
        std::string sortValue;
        double number = 0;
        bool numeric = false;
    };
    std::vector<Entry> m_rows;
    size_t m_sortedRows = 0;
    RowWriter m_rowWriter;
    RowTextFinder m_rowTextFinder;
    RowTextKeeper m_rowTextKeeper;
    // Lent to the writer for each shown row it writes.
    LHtmlListRow m_shownRow;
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
