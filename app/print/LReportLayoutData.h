#pragma once
// The page frame of a printed document and the page sequence every composer follows.
//
// LReportLayoutData is computed once per document, before the first block is drawn,
// from the business's margins ("Options": MarginTopBottom and MarginSides, or with small
// paper SmallMarginTopBottom and SmallMarginSides, in inches) plus the room the style's
// main border takes. It is symmetric (bottom margin = top margin, right = left); the
// composer may raise bottom afterwards and passes the frame by reference to every block.
// On the printer and thumbnail surfaces the unprintable offsets are taken off, so the
// content lands at the same place on the paper as on a PDF page; LReportPositionedX does
// the same for blocks placed at an x from the options.
//
// Pages: the composer starts the first page with LReportStartPage, sets the stroke with
// LReportSetDefaultStroke and draws the style's layer-1 images; every page ends with
// PrintingFunction_EndPage (the style's layer-3 images, then the surface's page end);
// the last page draws the layer-2 images after all its content. The thumbnail surface
// has one bitmap: a second page draws over the first.

#include "app/data/LOptions.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LPageBorders.h"
#include "app/print/LReportSurface.h"

#include <cstdlib>

class LReportLayoutData {
public:
    template <class S>
    LReportLayoutData(const LOptions& options, const S& s, bool small,
                      const LInvoiceStyleOptions* style);

    int top = 0;
    int left = 0;
    int width = 0;
    int halfWidth = 0;
    int bottom = 0;
    int height = 0;
    bool smallPaper = false;

private:
    // Step 7 of the construction: negative values, each tested as computed.
    void Repair(int pageWidth, int pageHeight);
};

template <class S>
LReportLayoutData::LReportLayoutData(const LOptions& options, const S& s, bool small,
                                     const LInvoiceStyleOptions* style) {
    // The margins.
    double topBottomMargin =
        options.GetOptionDouble(small ? "SmallMarginTopBottom" : "MarginTopBottom");
    double sideMargin = options.GetOptionDouble(small ? "SmallMarginSides" : "MarginSides");
    // The main border's room.
    double border = ReportMeasureMainBorderMargin(style);
    double scale = LReportSurfaceScale(s);
    bool printer = LReportSurfaceKindOf<S> != kLReportSurfacePDF;
    // Top.
    top = LReportPixels(s, topBottomMargin);
    if (printer)
        top -= int(LReportSurfaceUnprintableTop(s) * scale);
    top += LReportPixels(s, border);
    // Left.
    left = LReportPixels(s, sideMargin);
    if (printer)
        left -= int(LReportSurfaceUnprintableLeft(s) * scale);
    left += LReportPixels(s, border);
    // The rest, then the repairs.
    int pageWidth = int(s.pageWidth);
    int pageHeight = int(s.pageHeight);
    width = pageWidth - 2 * left;
    halfWidth = width / 2;
    bottom = pageHeight - top;
    height = bottom - top;
    smallPaper = small;
    Repair(pageWidth, pageHeight);
}

inline void LReportLayoutData::Repair(int pageWidth, int pageHeight) {
    bool negativeTop = top < 0;
    bool negativeLeft = left < 0;
    bool negativeWidth = width < 0;
    bool negativeBottom = bottom < 0;
    bool negativeHeight = height < 0;
    if (negativeTop)
        top = 0;
    if (negativeLeft)
        left = 0;
    if (negativeWidth) {
        width = std::abs(pageWidth);
        halfWidth = int(unsigned(width) / 2);
        left = 0;
    }
    if (negativeBottom) {
        bottom = std::abs(pageHeight);
        top = 0;
    }
    if (negativeHeight) {
        height = bottom;
        top = 0;
    }
}

// The x of a block placed at a position in inches from the paper's left edge (the
// company and address blocks that the options position): on the printer and thumbnail
// surfaces less the unprintable left offset, so the block lands where it does on a PDF
// page. Positions from the top are used as they are.
template <class S>
int LReportPositionedX(const S& s, double inches) {
    int x = LReportPixels(s, inches);
    if constexpr (LReportSurfaceKindOf<S> != kLReportSurfacePDF)
        x -= int(LReportSurfaceUnprintableLeft(s) * LReportSurfaceScale(s));
    return x;
}

// Starts a page of the document (the composers, the table printer and the blocks that
// break pages use it alike).
template <class S>
void LReportStartPage(S& s) {
    LReportSurfaceStartPage(s);
}

// The stroke a document's first page starts with: opaque black, width 1, no dash (later
// pages start with the same by default).
template <class S>
void LReportSetDefaultStroke(S& s) {
    LReportSurfaceSetStroke(s, LGuiSolidPen());
}

// Ends a page: with a style, its layer-3 images first.
template <class S>
void PrintingFunction_EndPage(S& s, const LInvoiceStyleOptions* style) {
    if (style)
        style->DrawImages(kLStyleImageLayerEveryPage, s);
    LReportSurfaceEndPage(s);
}
