#include "app/print/LTextBlockGrid.h"

#include <algorithm>

namespace {

// The style's keys of the cells, row by row; null for the bottom row's middle cell.
constexpr const char* kGridKeys[kLTextBlockGridRows][kLTextBlockGridColumns] = {
    {"TextBlockLeftHeader", "TextBlockMiddleHeader", "TextBlockRightHeader"},
    {"TextBlockTopLeft", "TextBlockTopMiddle", "TextBlockTopRight"},
    {"TextBlockMiddleLeft", "TextBlockCenter", "TextBlockMiddleRight"},
    {"TextBlockBottomLeft", nullptr, "TextBlockBottomRight"},
};

// The part of the free middle cell an outer block gets when the block on the other side
// is too narrow as well: in proportion to the two deficits, in single precision.
int SharedPart(int deficit, int otherIdeal, int cellWidth) {
    float share = float(deficit) / float(deficit + otherIdeal - cellWidth);
    return int(share * float(cellWidth));
}

// The share of free width a block at an outer column can take across the middle cell
// towards the other outer column.
int OuterShare(const int* row, const int* idealWidths, int otherColumn, int deficit,
               int cellWidth) {
    if (row[otherColumn] == eTextBlockNone)
        return 2 * cellWidth;
    if (idealWidths[otherColumn] > cellWidth)
        return SharedPart(deficit, idealWidths[otherColumn], cellWidth);
    return cellWidth;
}

} // namespace

void LInvoiceStyleGetTextBlocks(const LInvoiceStyleOptions& style,
                                int grid[kLTextBlockGridRows][kLTextBlockGridColumns]) {
    for (int i = 0; i < kLTextBlockGridRows; ++i)
        for (int j = 0; j < kLTextBlockGridColumns; ++j)
            grid[i][j] = kGridKeys[i][j] ? style.GetOptionInt(kGridKeys[i][j]) : eTextBlockNone;
}

int LTextBlockGridCellWidth(int frameWidth) {
    return frameWidth / kLTextBlockGridColumns + (frameWidth % kLTextBlockGridColumns ? 1 : 0);
}

int LTextBlockGridColumnX(const LReportLayoutData& frame, int column) {
    return frame.left + column * LTextBlockGridCellWidth(frame.width);
}

bool InvoiceStyleTextBlockIdealWidthExpandRight(const int* row, const int* idealWidths, int column,
                                                int cellWidth, int& width) {
    // A free cell at the right.
    if ((column != 0 && column != 1) || row[column + 1] != eTextBlockNone)
        return false;
    // The deficit; one free cell.
    int deficit = idealWidths[column] - cellWidth;
    int share = cellWidth;
    // From the left column across the middle.
    if (column == 0)
        share = OuterShare(row, idealWidths, 2, deficit, cellWidth);
    width += std::min(share, deficit);
    return true;
}

bool InvoiceStyleTextBlockIdealWidthExpandLeft(const int* row, const int* idealWidths, int column,
                                               int cellWidth, int& x, int& width) {
    // A free cell at the left.
    if ((column != 1 && column != 2) || row[column - 1] != eTextBlockNone)
        return false;
    int deficit = idealWidths[column] - cellWidth;
    int share = cellWidth;
    // From the right column across the middle.
    if (column == 2)
        share = OuterShare(row, idealWidths, 0, deficit, cellWidth);
    int grow = std::min(share, deficit);
    x -= grow;
    width += grow;
    return true;
}
