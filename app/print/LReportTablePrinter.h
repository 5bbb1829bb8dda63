#pragma once
// LReportTablePrinterPrintWithCols prints one report table from y downwards, in columns
// laid out by LReportTablePrinterGetColumns, over as many pages as it needs: the header
// row at the top of every page, a font per row kind, an invoice style's header fill,
// header separators, horizontal and vertical rules and alternate-row shading; a row
// taller than the space left is split across pages; full pages get their furniture
// (LReportPageHeaderFooter) and end; the last row stays with the block that must follow
// it; and y ends at the top of the room kept for what the composer prints below.
//
// Vertical rhythm: each page's part of the table begins with half a line; the header row
// takes its height and half a line; every row half a line, its height and half a line,
// plus a pixel when horizontal rules are on; a spacer row half a line.
//
// A small-paper frame (a receipt roll) has no page furniture, no shading, no cell or row
// underlines and no frame: pages end at the paper's bottom, continue at y = 0, and after
// a split row the header row is no longer repeated.
//
// Style keys read (only with a style): UseGlobalTextAttributes (the header row takes the
// table-heading attributes when off), TableHorizontalColor and TableVerticalColor (missing:
// black rules; 0: none; n: style colour n), HeaderVerticalPadding (pixels added to the
// header row, half above its titles), ShadeAlternateLines, ItemTableHeaderColor (a fill
// behind the header row) and TableHeaderSeparators (lines between the header's titles).

#include "app/print/LColumnSizing.h"
#include "app/print/LPageHeaderFooter.h"
#include "app/print/LReportLayoutData.h"

#include <algorithm>

// Below a table's last row the printer keeps the following block's height and this much
// (inches).
inline constexpr double kLTableFollowingGap = 0.2;
inline constexpr int kLTableShadingGrey = 224;
// Lines under a cell's text lie this far below its row (a double line's second twice as
// far); a line over it this far above.
inline constexpr int kLCellUnderlineGap = 2;
inline constexpr int kLCellOverlineGap = 2;

// Rules of one direction: on and black unless a style's key says otherwise.
struct LReportTableRules {
    bool on = true;
    LGuiColor colour;
};

inline LReportTableRules LReportTableRulesOf(const LInvoiceStyleOptions* style, const char* key) {
    LReportTableRules rules;
    if (style && style->TestFieldExists(key)) {
        int n = style->GetOptionInt(key);
        rules.on = n != 0;
        rules.colour = style->GetColor(n);
    }
    return rules;
}

template <class S>
class LReportTablePrinter {
public:
    LReportTablePrinter(S& s, const LReportTable& table, LReportLayoutData& frame,
                        const LReportTablePrinterColunm* columns, unsigned long& page,
                        int followingHeight, int bottomReserve, bool drawFrame,
                        const LInvoiceStyleOptions* style, bool compact);
    ~LReportTablePrinter() { LReportSetTextColorBlack(m_s); }
    LReportTablePrinter(const LReportTablePrinter&) = delete;
    LReportTablePrinter& operator=(const LReportTablePrinter&) = delete;

    // False when a page that the printer started could take nothing more of the table:
    // the rest is not printed, rather than pages made without end.
    bool Print(int& y);

private:
    int TextWidth(int j) const { return m_columns[j].textRight - m_columns[j].textLeft; }
    void SetPen(const LGuiColor& colour) { LReportSurfaceSetPenColor(m_s, colour); }
    void Line(int x1, int y1, int x2, int y2) { LReportSurfaceDrawLine(m_s, x1, y1, x2, y2); }

    void DrawHeaderRow(int& y);
    // Row heights beyond limit are not measured exactly: any height above it is answered.
    int LoadRow(const LReportTableRow& row, int limit);
    int MeasureBuffers(int limit);
    // The height of what is left of cell j; an amount takes one line (LReportMeasureCellHeight).
    int CellHeight(int j, int limit);
    void ShadeRow(int y, int rowHeight, int spaceLeft, bool last, bool fits);
    bool DrawCells(const LReportTableRow& row, int y, int rowHeight, int heightLimit,
                   bool transparent);
    void DrawFrame(int bottom);
    void DrawSplitRules(int y);
    void ChangePage(int& y);

    S& m_s;
    const LReportTable& m_table;
    LReportLayoutData& m_frame;
    const LReportTablePrinterColunm* m_columns;
    unsigned long& m_page;
    bool m_drawFrame;
    const LInvoiceStyleOptions* m_style;
    LReportSavedFonts<S> m_savedFonts;

    int m_count = 0;
    int m_tableLeft = 0;
    int m_tableRight = 0;
    LReportTableFonts m_fonts;
    LGuiFont m_headingFont;
    LGuiColor m_bodyColour;
    LGuiColor m_headingColour;
    int m_lineHeight = 0;
    int m_halfLine = 0;
    int m_headerPadding = 0;
    int m_headerHeight = 0;
    bool m_noHeader = true;
    bool m_shadingEnabled = false;
    int m_headerFill = 0;
    int m_headerSeparators = 0;
    LReportTableRules m_horizontal;
    LReportTableRules m_vertical;
    int m_bottomLimit = 0;
    int m_nearReserve = 0;
    int m_fullReserve = 0;
    int m_lastRowReserve = 0;

    int m_sectionTop = 0;
    int m_headerLeft = -1;
    int m_headerRight = -1;
    LStringLongTemplate<char> m_buffers[kLReportTableMaxColumns];
    // Per cell, the leading part its measure ended on and its cut begins with.
    LReportTextProbe m_probes[kLReportTableMaxColumns];
    LStringLongTemplate<char> m_part;
};

template <class S>
LReportTablePrinter<S>::LReportTablePrinter(S& s, const LReportTable& table,
                                            LReportLayoutData& frame,
                                            const LReportTablePrinterColunm* columns,
                                            unsigned long& page, int followingHeight,
                                            int bottomReserve, bool drawFrame,
                                            const LInvoiceStyleOptions* style, bool compact)
    : m_s(s), m_table(table), m_frame(frame), m_columns(columns), m_page(page),
      m_drawFrame(drawFrame), m_style(style), m_savedFonts(s) {
    m_count = std::min(table.GetColumnCount(), kLReportTableMaxColumns);
    if (m_count > 0) {
        m_tableLeft = columns[0].left;
        m_tableRight = columns[m_count - 1].right;
    }
    // Fonts and colours: the body's, and the heading's from the table-heading attributes
    // unless the style's global attributes apply.
    stTextAttributeSettings body = LReportTableAttributes(style, compact);
    m_fonts = LReportMakeTableFonts(s, body);
    m_bodyColour = body.colour;
    m_headingFont = m_fonts.boldRow;
    if (style && !style->GetOptionBool("UseGlobalTextAttributes")) {
        stTextAttributeSettings heading;
        style->GetTableHeadingTextAttributes(heading);
        if (compact)
            --heading.fontSize;
        m_headingFont = LReportTableMakeFont(s, heading, heading.fontSize, heading.fontWeight);
        m_headingColour = heading.colour;
    } else if (style) {
        m_headingColour = body.colour;
    }
    // The line, in the bold row font.
    LReportUseFont(s, m_fonts.boldRow);
    m_lineHeight = LReportMeasureTextHeight(s, kLLineHeightSample, int(s.pageWidth));
    m_halfLine = m_lineHeight / 2;
    // The header row, unless no column has a title.
    const LVColDynamicGlobal* definitions = table.GetColumns();
    for (int j = 0; j < m_count; ++j)
        m_noHeader = m_noHeader && !definitions[j].title[0];
    if (!m_noHeader) {
        m_headerPadding = style ? style->GetOptionInt("HeaderVerticalPadding") : 0;
        LReportUseFont(s, m_headingFont);
        for (int j = 0; j < m_count; ++j)
            m_headerHeight = std::max(
                m_headerHeight, LReportMeasureTextHeight(s, definitions[j].title, TextWidth(j)));
        m_headerHeight += m_headerPadding;
    }
    // Decoration.
    m_shadingEnabled = !frame.smallPaper && table.ShadesAlternateRows() &&
                       (!style || style->GetOptionBool("ShadeAlternateLines")) && !m_noHeader;
    if (style) {
        m_headerFill = style->GetOptionInt("ItemTableHeaderColor");
        m_headerSeparators = style->GetOptionInt("TableHeaderSeparators");
    }
    m_horizontal = LReportTableRulesOf(style, "TableHorizontalColor");
    m_vertical = LReportTableRulesOf(style, "TableVerticalColor");
    // Limits and reserves.
    m_bottomLimit = frame.smallPaper ? int(s.pageHeight) : frame.bottom;
    m_nearReserve =
        (table.IsTotalsBlock() ? 0 : followingHeight) + LReportPixels(s, kLTableFollowingGap);
    m_fullReserve = bottomReserve + m_nearReserve;
    m_lastRowReserve = m_fullReserve;
}

template <class S>
bool LReportTablePrinter<S>::Print(int& y) {
    // The first row, the toggles and flags.
    const LReportTableRow* row = m_table.GetFirstRow();
    int rowIndex = 1;
    int rowCount = m_table.GetRowCount();
    bool skipHeader = m_noHeader;
    bool shade = false;
    bool continued = false;
    // A page this call started on which no row has been drawn yet: breaking it again
    // would change nothing.
    bool freshPage = false;
    do {
        // A section: the table's part on one page (the first even without rows).
        m_sectionTop = y;
        y += m_halfLine;
        m_headerLeft = m_headerRight = -1;
        if (!skipHeader && m_table.ShowsHeaderRow())
            DrawHeaderRow(y);
        LReportSetTextColor(m_s, m_bodyColour);
        bool pageChanged = false;
        while (row && !pageChanged) {
            // Half a line; a spacer is nothing more.
            y += m_halfLine;
            if (row->GetKind() == kLReportRowSpacer) {
                row = row->pNext;
                ++rowIndex;
                continue;
            }
            // The row's font and height.
            LReportUseFont(m_s, m_fonts.ForKind(row->GetKind()));
            // A row taller than the space left and a line is only known to be that tall:
            // it is split, and nothing below depends on how much taller it is.
            int limit = m_bottomLimit - y + m_lineHeight;
            int rowHeight = continued ? MeasureBuffers(limit) : LoadRow(*row, limit);
            continued = false;
            // The space left and the row's reserve.
            int spaceLeft = m_bottomLimit - y;
            bool last = rowIndex == rowCount;
            if (last && rowHeight + m_lastRowReserve > spaceLeft)
                m_lastRowReserve = m_table.IsTotalsBlock() ? 0 : m_nearReserve;
            int reserve = last ? m_lastRowReserve : 0;
            // A page break before the row: no room for a line, or a last row that
            // would leave no room for the block that follows it.
            bool noRoom = spaceLeft < m_halfLine + m_lineHeight;
            bool keepWithFollowing = rowHeight < spaceLeft && rowHeight + reserve > spaceLeft &&
                                     rowCount > 1 && !m_table.IsTotalsBlock();
            if (freshPage && noRoom)
                return false;
            if (freshPage && keepWithFollowing) {
                reserve = 0;
                keepWithFollowing = false;
            }
            if (noRoom || keepWithFollowing) {
                DrawFrame(m_bottomLimit);
                ChangePage(y);
                continued = true;
                freshPage = true;
                pageChanged = true;
                continue;
            }
            // Whether the row fits; a split on small paper ends the header rows.
            bool fits = reserve + rowHeight + m_halfLine <= spaceLeft + m_lineHeight;
            if (m_frame.smallPaper && !fits)
                skipHeader = true;
            // Shading and cells; a row that fits is drawn whole.
            if (shade)
                ShadeRow(y, rowHeight, spaceLeft, last, fits);
            bool progressed = DrawCells(*row, y, rowHeight, fits ? -1 : spaceLeft, shade);
            if (fits) {
                if (!m_frame.smallPaper && row->HasLastColumnUnderline() && m_count > 0) {
                    const LReportTablePrinterColunm& lastColumn = m_columns[m_count - 1];
                    int underline = y + rowHeight + kLCellUnderlineGap;
                    Line(lastColumn.left, underline, lastColumn.right, underline);
                }
                row = row->pNext;
                y += rowHeight + m_halfLine;
                if (m_horizontal.on) {
                    SetPen(m_horizontal.colour);
                    if (m_headerLeft >= 0)
                        Line(m_headerLeft, y, m_headerRight, y);
                    y += 1;
                }
                if (m_shadingEnabled)
                    shade = !shade;
                ++rowIndex;
                freshPage = false;
            } else {
                // The rest of the row goes on the next page.
                if (freshPage && !progressed)
                    return false;
                DrawSplitRules(y);
                ChangePage(y);
                continued = true;
                freshPage = true;
                pageChanged = true;
            }
        }
    } while (row);
    // The frame reaches down to the room kept below the table.
    if (!m_frame.smallPaper && m_table.ShowsHeaderRow()) {
        int closing = m_bottomLimit - y > m_fullReserve ? m_bottomLimit - m_fullReserve : y;
        DrawFrame(closing);
        y = closing;
    }
    return true;
}

template <class S>
void LReportTablePrinter<S>::DrawHeaderRow(int& y) {
    const LVColDynamicGlobal* definitions = m_table.GetColumns();
    LReportUseFont(m_s, m_headingFont);
    int bandHeight = m_headerHeight + m_lineHeight;
    // The fill.
    if (m_style && m_headerFill != 0)
        LReportSurfaceFillSolid(m_s, m_style->GetColor(m_headerFill), m_tableLeft, m_sectionTop,
                                m_tableRight - m_tableLeft, bandHeight);
    // The separators.
    if (m_style && m_headerSeparators != 0) {
        SetPen(m_style->GetColor(m_headerSeparators));
        int bottom = m_sectionTop + bandHeight - 1;
        for (int j = 0; j < m_count; ++j)
            Line(m_columns[j].left, m_sectionTop, m_columns[j].left, bottom);
        Line(m_tableRight, m_sectionTop, m_tableRight, bottom);
    }
    // The titles.
    LReportSetTextColor(m_s, m_headingColour);
    for (int j = 0; j < m_count; ++j) {
        const LReportTablePrinterColunm& column = m_columns[j];
        m_headerLeft = m_columns[0].left;
        m_headerRight = std::max(m_headerRight, column.right);
        int top = y + m_headerPadding / 2;
        if (m_style && m_headerFill != 0)
            LReportDrawTextTransparent(m_s, definitions[j].title, column.textLeft, top,
                                       TextWidth(j), m_headerHeight, definitions[j].alignment);
        else
            LReportDrawText(m_s, definitions[j].title, column.textLeft, top, TextWidth(j),
                            m_headerHeight, definitions[j].alignment);
    }
    y += m_headerHeight + m_halfLine;
    if (m_horizontal.on && m_headerLeft >= 0) {
        SetPen(m_horizontal.colour);
        Line(m_headerLeft, m_sectionTop, m_headerRight, m_sectionTop);
        Line(m_headerLeft, y, m_headerRight, y);
    }
}

template <class S>
int LReportTablePrinter<S>::LoadRow(const LReportTableRow& row, int limit) {
    int height = 0;
    const LReportTableCell* cell = row.GetFirstCell();
    for (int j = 0; j < m_count; ++j) {
        if (cell) {
            LReportTableCellPrintText(row, *cell, j, m_count, m_buffers[j]);
            cell = cell->pNext;
        } else {
            m_buffers[j].Empty();
        }
        m_probes[j] = LReportTextProbe();
        height = std::max(height, CellHeight(j, limit));
    }
    return height;
}

template <class S>
int LReportTablePrinter<S>::MeasureBuffers(int limit) {
    int height = 0;
    for (int j = 0; j < m_count; ++j)
        height = std::max(height, CellHeight(j, limit));
    return height;
}

template <class S>
int LReportTablePrinter<S>::CellHeight(int j, int limit) {
    if (LReportCellNeedsSmallerFont(m_s, m_buffers[j].c_str(), TextWidth(j)))
        return LReportMeasureCellHeight(m_s, m_buffers[j].c_str(), TextWidth(j));
    return LReportMeasureTextHeightBeyond(m_s, m_buffers[j], TextWidth(j), limit, m_probes[j]);
}

template <class S>
void LReportTablePrinter<S>::ShadeRow(int y, int rowHeight, int spaceLeft, bool last, bool fits) {
    int height = rowHeight + m_lineHeight;
    // A row that is split is shaded down to the bottom limit only, on every page it
    // continues to.
    if (!fits) {
        // The room kept for what follows may exceed the room left: the band then shrinks to
        // nothing instead of reaching up over the rows above.
        if (last && spaceLeft - m_lastRowReserve <= rowHeight)
            height = std::max(0, spaceLeft - m_lastRowReserve + m_lineHeight);
        else if (!last && rowHeight >= spaceLeft)
            height = spaceLeft + m_lineHeight;
    }
    LReportSurfaceFillSolid(
        m_s, LGuiColor(kLTableShadingGrey, kLTableShadingGrey, kLTableShadingGrey), m_tableLeft + 1,
        y - m_halfLine, m_tableRight - m_tableLeft - 1, height);
}

template <class S>
bool LReportTablePrinter<S>::DrawCells(const LReportTableRow& row, int y, int rowHeight,
                                       int heightLimit, bool transparent) {
    const LVColDynamicGlobal* definitions = m_table.GetColumns();
    bool progressed = false;
    const LReportTableCell* cell = row.GetFirstCell();
    for (int j = 0; j < m_count && cell; ++j, cell = cell->pNext) {
        const LReportTablePrinterColunm& column = m_columns[j];
        // An amount too wide for its column goes whole, smaller, where its line fits.
        if (LReportCellNeedsSmallerFont(m_s, m_buffers[j].c_str(), TextWidth(j))) {
            m_part.Empty();
            if (heightLimit < 0 || CellHeight(j, heightLimit) <= heightLimit) {
                LReportDrawOneLineCell(m_s, m_buffers[j].c_str(), column.textLeft, y, TextWidth(j),
                                       rowHeight, definitions[j].alignment);
                m_buffers[j].Empty();
                progressed = true;
            }
        } else {
            LFitFirstString(m_s, m_buffers[j], TextWidth(j), heightLimit, m_part, m_probes[j]);
        }
        if (!m_part.IsEmpty()) {
            progressed = true;
            if (transparent)
                LReportDrawTextTransparent(m_s, m_part.c_str(), column.textLeft, y, TextWidth(j),
                                           rowHeight, definitions[j].alignment);
            else
                LReportDrawText(m_s, m_part.c_str(), column.textLeft, y, TextWidth(j), rowHeight,
                                definitions[j].alignment);
        }
        if (m_frame.smallPaper)
            continue;
        int flags = cell->GetFlags();
        int below = y + rowHeight + kLCellUnderlineGap;
        if (flags & (kLReportCellUnderline | kLReportCellDoubleUnderline))
            Line(column.textLeft, below, column.textRight, below);
        if (flags & kLReportCellDoubleUnderline)
            Line(column.textLeft, below + kLCellUnderlineGap, column.textRight,
                 below + kLCellUnderlineGap);
        if (flags & kLReportCellOverline)
            Line(column.textLeft, y - kLCellOverlineGap, column.textRight, y - kLCellOverlineGap);
    }
    return progressed;
}

// The outer frame and the column rules from the section top down to bottom (steps 16 and
// 18): only for a table with a header row that asks for its frame.
template <class S>
void LReportTablePrinter<S>::DrawFrame(int bottom) {
    if (m_frame.smallPaper || !m_table.ShowsHeaderRow() || !m_drawFrame || m_count == 0)
        return;
    if (m_horizontal.on) {
        SetPen(m_horizontal.colour);
        Line(m_tableLeft, m_sectionTop, m_tableRight, m_sectionTop);
        Line(m_tableLeft, bottom, m_tableRight, bottom);
    }
    if (m_vertical.on) {
        SetPen(m_vertical.colour);
        for (int j = 0; j < m_count; ++j)
            Line(m_columns[j].left, m_sectionTop, m_columns[j].left, bottom);
        Line(m_tableRight, m_sectionTop, m_tableRight, bottom);
    }
}

// Step 15.6: the frame down to the top of a row that goes on on the next page.
template <class S>
void LReportTablePrinter<S>::DrawSplitRules(int y) {
    if (m_frame.smallPaper || !m_table.ShowsHeaderRow() || !m_drawFrame)
        return;
    if (m_horizontal.on && m_headerLeft >= 0) {
        SetPen(m_horizontal.colour);
        Line(m_headerLeft, y, m_headerRight, y);
    }
    if (m_vertical.on) {
        SetPen(m_vertical.colour);
        for (int j = 0; j < m_count; ++j)
            Line(m_columns[j].left, m_sectionTop, m_columns[j].left, y);
        if (m_headerRight >= 0)
            Line(m_headerRight, m_sectionTop, m_headerRight, y);
    }
}

// Step 17.
template <class S>
void LReportTablePrinter<S>::ChangePage(int& y) {
    if (m_frame.smallPaper) {
        PrintingFunction_EndPage(m_s, m_style);
        LReportStartPage(m_s);
        y = 0;
        return;
    }
    LReportPageHeaderFooter(m_s, m_table, m_page, m_frame, m_style);
    PrintingFunction_EndPage(m_s, m_style);
    LReportStartPage(m_s);
    y = m_frame.top;
}

// Prints the table; see the top of this header. y: on entry the table's top, on return
// where the next block starts. followingHeight must fit below the last row on its page
// (the totals table's height, for both the item and the totals table); bottomReserve is
// everything the composer prints below the tables. The table, its columns and the frame
// are not changed. False when a page the printer started could take nothing more of the
// table (a header or a row's first line taller than a page, margins that leave no room):
// the rest is left out, the page stays open and y stays where printing stopped.
template <class S>
bool LReportTablePrinterPrintWithCols(S& s, const LReportTable& table, int& y,
                                      LReportLayoutData& frame,
                                      const LReportTablePrinterColunm* columns, unsigned long& page,
                                      int followingHeight, int bottomReserve, bool drawFrame,
                                      const LInvoiceStyleOptions* style, bool compact) {
    LReportTablePrinter<S> printer(s, table, frame, columns, page, followingHeight, bottomReserve,
                                   drawFrame, style, compact);
    return printer.Print(y);
}
