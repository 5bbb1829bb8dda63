#pragma once
// The one table model of printed and reported tables: rows of display texts over a fixed
// column table. Callers format amounts, dates and quantities before they add a row, so a
// table is measured and printed on any surface (LColumnSizing.h,
// LReportTablePrinter.h), listed on screen and saved as CSV alike.
//
// Calling order: set the columns, the sort column, the flags and the page texts; add
// rows (a row takes its sort key when its cell is made, so the sort column comes
// first); sort; add the total rows; then measure and print, list or save.
//
// Rows and cells are owned, singly linked lists; the table and each row keep their last
// element, so adding is O(1). A row may have fewer or more cells than the table has
// columns: printing stops at the last column, CSV writes every cell.

#include "llib/gen/LList.h"
#include "llib/gen/LString.h"

#include <initializer_list>

class LByteSink;
class LProfile;
class LReportTable;

// One column of a column table; a column table is an array ended by an entry whose title
// is null. An empty title makes an untitled column.
struct LVColDynamicGlobal {
    const char* title;
    // In average characters; the column sizing turns it into pixels.
    int width;
    // The codes of the on-screen lists (kLColumnAlign...). Printed through
    // LReportDrawText, which centres 2 and left-aligns 0 and 1.
    int alignment;
    // The column takes a share of the spare width of the table.
    bool stretch;
};

inline constexpr int kLColumnAlignLeft = 0;
inline constexpr int kLColumnAlignRight = 1;
inline constexpr int kLColumnAlignCentre = 2;

// The most columns a table is positioned and printed with.
inline constexpr int kLReportTableMaxColumns = 32;

// The printed position of one column: cell text lies between textLeft and textRight,
// rules and frames use the edges left and right.
struct LReportTablePrinterColunm {
    int left = 0;
    int textLeft = 0;
    int right = 0;
    int textRight = 0;
};

// Row kinds. A lower kind sorts before a higher one; the kind chooses the font a row is
// measured and printed in.
enum eReportRowKind : int {
    kLReportRowBlank = 0,      // a blank separator line
    kLReportRowDetail = 1,     // detail lines of documents, statements and most reports
    kLReportRowDetailSub = 2,  // detail lines of the summary reports, their subtotal lines
    kLReportRowRemittance = 5, // remittance-slip lines, in the table's own text size
    kLReportRowClosing = 8,    // the statement's closing total, printed like a detail line
    kLReportRowFinal = 9,      // final totals: "合計", "入金済み", "残高", printed bold
    kLReportRowSpacer = 10,    // not measured; the printer moves down half a line
};

// Cell flags (bits): lines the printer draws with a cell.
enum eReportCellFlags : int {
    kLReportCellUnderline = 1,
    kLReportCellDoubleUnderline = 2,
    kLReportCellOverline = 8, // the sum line over a total
};

// The four flags of a table.
struct LReportTableFlags {
    // The last block of its group: the printer keeps no room below it for a following
    // block and never moves its last row to a new page for one.
    bool totalsBlock = false;
    // A header row of column titles, printed on every page and measured.
    bool showHeaderRow = false;
    // The outer frame and column rules; the report composer hands it to the printer.
    bool drawFrame = false;
    // Alternate rows may be shaded (an invoice style's ShadeAlternateLines decides).
    bool shadeAlternateRows = false;
};

inline constexpr LReportTableFlags kLItemTableFlags{false, true, true, true};
inline constexpr LReportTableFlags kLTotalsTableFlags{true, true, true, false};
inline constexpr LReportTableFlags kLReportTableFlags{false, true, true, false};
inline constexpr LReportTableFlags kLRemittanceTableFlags{false, false, false, false};

// A sort key as rows compare it: its family (amount, percentage or text) and its value
// in that family, read from the key's text (LReportTable.cpp).
struct LReportSortKeyValue {
    int family = 0;
    long long amount = 0;
    double percentage = 0;
};

class LReportTableCell {
public:
    const char* GetText() const { return m_text.c_str(); }
    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }

    LReportTableCell* pNext = nullptr;

private:
    friend class LReportTableRow;
    explicit LReportTableCell(const char* text) : m_text(text ? text : "") {}

    LStringLongTemplate<char> m_text;
    int m_flags = 0;
};

class LReportTableRow {
public:
    LReportTableRow(const LReportTableRow&) = delete;
    LReportTableRow& operator=(const LReportTableRow&) = delete;

    // Appends a cell holding a copy of the text (null counts as empty), flags 0.
    LReportTableCell* AddCell(const char* text);
    // Replaces the flags of the cell at the zero-based index; nothing beyond the cells.
    void SetCellFlags(int index, int flags);

    int GetKind() const { return m_kind; }
    // Units of three spaces put before the first cell's text.
    int GetIndentCount() const { return m_indentCount; }
    // Units of three spaces put after the text of the cell in the last column.
    int GetTrailingCount() const { return m_trailingCount; }
    // A line is printed under the last column after the row.
    bool HasLastColumnUnderline() const { return m_lastColumnUnderline; }
    const LReportTableCell* GetFirstCell() const { return m_cells.GetFirst(); }
    int GetCellCount() const { return m_cellCount; }
    // The text of the cell in the table's sort column when the row was made; empty when
    // the row has no such cell.
    const char* GetSortKey() const { return m_pSortCell ? m_pSortCell->GetText() : ""; }
    // The sort key as compared, read from its text once: a sort compares each row about
    // log n times, and reading an amount costs more than comparing two.
    const LReportSortKeyValue& GetSortKeyValue() const;
    // When not 0, orders the row instead of its sort key (the statement's line dates).
    long long GetSortValue() const { return m_sortValue; }
    void SetSortValue(long long value) { m_sortValue = value; }
    const LReportTable& GetTable() const { return *m_pTable; }

    // The order of rows: by kind; then by sort value when either row has one; then by
    // sort key, compared as amounts, as percentages or as text (see LReportTable.cpp).
    // A strict weak ordering; == holds when neither row is less than the other.
    bool operator<(const LReportTableRow& other) const;
    bool operator==(const LReportTableRow& other) const;
    // a belongs before b in descending order.
    static bool CompareDescending(const LReportTableRow& a, const LReportTableRow& b);

    LReportTableRow* pNext = nullptr;

private:
    friend class LReportTable;
    LReportTableRow(LReportTable& table, int kind, int indentCount, int trailingCount,
                    bool lastColumnUnderline);

    int m_kind;
    int m_indentCount;
    int m_trailingCount;
    bool m_lastColumnUnderline;
    LList<LReportTableCell> m_cells;
    LReportTableCell* m_pLastCell = nullptr;
    int m_cellCount = 0;
    const LReportTableCell* m_pSortCell = nullptr;
    mutable LReportSortKeyValue m_sortKeyValue;
    mutable bool m_bSortKeyRead = false;
    long long m_sortValue = 0;
    LReportTable* m_pTable;
};

// The text a cell is measured and printed with: its own, after the row's indent units
// in the first column and before its trailing units in the last of columnCount columns.
void LReportTableCellPrintText(const LReportTableRow& row, const LReportTableCell& cell, int column,
                               int columnCount, LStringLongTemplate<char>& out);

class LReportTable {
public:
    // No rows, empty page texts, no sort column. The business serves the comparison of
    // amounts and percentages and the CSV option; it may be null.
    LReportTable(LProfile* profile, const LVColDynamicGlobal* columns,
                 const LReportTableFlags& flags);
    LReportTable(const LReportTable&) = delete;
    LReportTable& operator=(const LReportTable&) = delete;

    // Appends a row of the texts, left to right, and answers it for its cell flags or
    // sort value.
    LReportTableRow* AddRow(int kind, std::initializer_list<const char*> texts);
    LReportTableRow* AddRow(int kind, int indentCount, int trailingCount, bool lastColumnUnderline,
                            std::initializer_list<const char*> texts);
    // Deletes every row and cell.
    void Clear();
    // Stable sorts; each answers whether a row moved.
    bool SortAscending();
    bool SortDescending();

    // Writes the table as CSV: UTF-8 (after the byte-order mark when the business's
    // option CSVBOMIncluded is set), a line of column titles, then one line per row with
    // every cell as stored; each field quoted, lines ended by CR LF. False when a write
    // fails.
    bool WriteCSV(LByteSink& sink) const;
    // The same CSV into a file, emptied and written under an exclusive lock waited for up
    // to a second. False when it cannot be opened or locked, or a write fails.
    bool SaveToCSV(const char* path) const;

    const LReportTableRow* GetFirstRow() const { return m_rows.GetFirst(); }
    int GetRowCount() const { return m_rowCount; }

    LProfile* GetProfile() const { return m_pProfile; }
    const LVColDynamicGlobal* GetColumns() const { return m_pColumns; }
    // The column definitions before the end mark; 0 without a column table.
    int GetColumnCount() const;
    int GetSortColumn() const { return m_sortColumn; }
    void SetSortColumn(int column) { m_sortColumn = column; }

    const LReportTableFlags& GetFlags() const { return m_flags; }
    void SetFlags(const LReportTableFlags& flags) { m_flags = flags; }
    bool IsTotalsBlock() const { return m_flags.totalsBlock; }
    bool ShowsHeaderRow() const { return m_flags.showHeaderRow; }
    bool DrawsFrame() const { return m_flags.drawFrame; }
    bool ShadesAlternateRows() const { return m_flags.shadeAlternateRows; }

    // Drawn right-aligned above the frame on every page the table ends.
    const char* GetPageHeaderText() const { return m_szPageHeader; }
    void SetPageHeaderText(const char* text);
    // The "%s" of the page label.
    const char* GetPageFooterLabel() const { return m_szPageFooterLabel; }
    void SetPageFooterLabel(const char* text);

private:
    void AppendRow(LReportTableRow* row);

    LList<LReportTableRow> m_rows;
    LReportTableRow* m_pLastRow = nullptr;
    int m_rowCount = 0;
    LReportTableFlags m_flags;
    char m_szPageHeader[kLFixedBufferSize] = {};
    char m_szPageFooterLabel[kLFixedBufferSize] = {};
    LProfile* m_pProfile;
    const LVColDynamicGlobal* m_pColumns;
    int m_sortColumn = -1;
};
