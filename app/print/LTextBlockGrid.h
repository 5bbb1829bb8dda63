#pragma once
// The header of a styled document is a grid of four rows (header, top, middle, bottom) of
// three cells (left, middle, right). The invoice style says which block each cell holds;
// a block too narrow for its cell takes width from empty cells of its row, up to its
// ideal width, towards the side its text leans to.
//
// The composers walk the grid row by row, each row left to right (LTextBlockGridWalk):
// x = the column's start, y = the row's top, width = the cell width;
// InvoiceStyleTextBlockIdealWidthAdjust; the cell's block at (x, y) in that width. A
// row's bottom is the lowest y its blocks left (its top when none drew); the next row
// starts LTextBlockGridRowGap below it, so even an empty row takes that much room.

#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportSurface.h"

#include <algorithm>

enum eInvoiceStyleTextBlocks : int {
    eTextBlockNone = 0,
    eTextBlockTitle = 1,
    eTextBlockCompany = 2,
    eTextBlockDetails = 3,
    eTextBlockLogo = 4,
    eTextBlockBillTo = 5,
    eTextBlockShipTo = 6,
};

inline constexpr int kLTextBlockGridRows = 4;
inline constexpr int kLTextBlockGridColumns = 3;
using LTextBlockRow = int[kLTextBlockGridColumns];

// The ideal widths of the kinds in inches, and of any other stored kind.
inline constexpr int kLTextBlockKindCount = 7;
inline constexpr double kLTextBlockIdealWidths[kLTextBlockKindCount] = {0.0, 3.0,  3.75, 3.0,
                                                                        2.0, 3.75, 3.75};
inline constexpr double kLTextBlockUnknownIdealWidth = 2.5;
// Between one row's bottom and the next row's top.
inline constexpr double kLTextBlockRowGap = 0.1;

// The grid of the style, rows header, top, middle, bottom; the bottom row's middle cell is
// always empty.
void LInvoiceStyleGetTextBlocks(const LInvoiceStyleOptions& style,
                                int grid[kLTextBlockGridRows][kLTextBlockGridColumns]);

// The width of a cell: the frame's width / 3 rounded up.
int LTextBlockGridCellWidth(int frameWidth);
// Where column j starts.
int LTextBlockGridColumnX(const LReportLayoutData& frame, int column);
template <class S>
int LTextBlockGridRowGap(const S& s) {
    return LReportPixels(s, kLTextBlockRowGap);
}

// The ideal width of a kind in pixels.
template <class S>
int LTextBlockIdealWidth(const S& s, int kind) {
    bool known = kind >= 0 && kind < kLTextBlockKindCount;
    return LReportPixels(s, known ? kLTextBlockIdealWidths[kind] : kLTextBlockUnknownIdealWidth);
}

// Grow the cell of the column into the empty cell at its right (left); false when that
// cell is not empty or there is none. idealWidths are those of the row's three cells.
bool InvoiceStyleTextBlockIdealWidthExpandRight(const int* row, const int* idealWidths, int column,
                                                int cellWidth, int& width);
bool InvoiceStyleTextBlockIdealWidthExpandLeft(const int* row, const int* idealWidths, int column,
                                               int cellWidth, int& x, int& width);

// Called for each cell before its block is drawn, with x = the column's start and
// width = cellWidth: may move x left and enlarge width, never beyond the block's ideal
// width. Right-aligned other text grows left first, centred text in the middle of an
// otherwise empty row to both sides, all other text right first.
template <class S>
void InvoiceStyleTextBlockIdealWidthAdjust(const int* row, int column, const S& s,
                                           const LInvoiceStyleOptions& style, int cellWidth, int& x,
                                           int& width) {
    // A cell of the row.
    if (!row || column < 0 || column >= kLTextBlockGridColumns)
        return;
    // Wide enough already.
    int ideal = LTextBlockIdealWidth(s, row[column]);
    if (cellWidth >= ideal)
        return;
    // The row's ideal widths.
    int idealWidths[kLTextBlockGridColumns];
    for (int j = 0; j < kLTextBlockGridColumns; ++j)
        idealWidths[j] = LTextBlockIdealWidth(s, row[j]);
    // Where the text leans.
    stTextAttributeSettings attributes;
    style.GetOtherTextAttributes(attributes);
    // Right-aligned.
    if (attributes.alignment == kLTextAlignRight) {
        if (!InvoiceStyleTextBlockIdealWidthExpandLeft(row, idealWidths, column, cellWidth, x,
                                                       width))
            InvoiceStyleTextBlockIdealWidthExpandRight(row, idealWidths, column, cellWidth, width);
        return;
    }
    // Centred, alone in the middle.
    if (attributes.alignment == kLTextAlignCentre && column == 1 && row[0] == eTextBlockNone &&
        row[2] == eTextBlockNone) {
        int grow = std::min(ideal - cellWidth, cellWidth);
        x -= grow / 2;
        width += grow;
        return;
    }
    // Otherwise right first.
    if (!InvoiceStyleTextBlockIdealWidthExpandRight(row, idealWidths, column, cellWidth, width))
        InvoiceStyleTextBlockIdealWidthExpandLeft(row, idealWidths, column, cellWidth, x, width);
}

// The composers' walk of the grid from gridTop. For each cell, in reading order,
// drawCell(kind, row, column, x, y, width) draws the cell's block (or nothing) at the
// adjusted (x, y) in the adjusted width and leaves y below what it drew. Answers the top
// of what follows the grid: the last row's bottom plus the row gap.
template <class S, class DrawCell>
int LTextBlockGridWalk(S& s, const LReportLayoutData& frame, const LInvoiceStyleOptions& style,
                       const int (&grid)[kLTextBlockGridRows][kLTextBlockGridColumns], int gridTop,
                       DrawCell drawCell) {
    int cellWidth = LTextBlockGridCellWidth(frame.width);
    for (int row = 0; row < kLTextBlockGridRows; ++row) {
        int rowBottom = gridTop;
        for (int column = 0; column < kLTextBlockGridColumns; ++column) {
            int x = LTextBlockGridColumnX(frame, column);
            int y = gridTop;
            int width = cellWidth;
            InvoiceStyleTextBlockIdealWidthAdjust(grid[row], column, s, style, cellWidth, x, width);
            drawCell(grid[row][column], row, column, x, y, width);
            rowBottom = std::max(rowBottom, y);
        }
        gridTop = rowBottom + LTextBlockGridRowGap(s);
    }
    return gridTop;
}
