#pragma once
// Page breaks in the middle of a document, outside the table printer. Both give the page
// being finished its furniture (LReportPageHeaderFooter, which counts the page), end it,
// start the next page and put y at the frame's top.
//
// - The blocks that flow text over pages (notes and footer text, bottom custom fields,
//   statement comments) break bare: furniture without the style (no main border), the
//   surface's own page end without the style's layer-3 images; on a small-paper frame
//   (a receipt roll) no furniture at all, and the next page goes on at y = 0.
// - The composers break with the style before a block that does not fit (the remittance
//   slip, the footer band): the page's main border, its layer-3 images, its end.

#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LPageHeaderFooter.h"
#include "app/print/LReportLayoutData.h"

template <class S, class Table>
void LReportBreakPageBare(S& s, const Table& pageTable, unsigned long& page,
                          const LReportLayoutData& frame, int& y) {
    if (frame.smallPaper) {
        LReportSurfaceEndPage(s);
        LReportStartPage(s);
        y = 0;
        return;
    }
    LReportPageHeaderFooter(s, pageTable, page, frame, nullptr);
    LReportSurfaceEndPage(s);
    LReportStartPage(s);
    y = frame.top;
}

template <class S, class Table>
void LReportBreakPageStyled(S& s, const Table& pageTable, unsigned long& page,
                            const LReportLayoutData& frame, const LInvoiceStyleOptions& style,
                            int& y) {
    LReportPageHeaderFooter(s, pageTable, page, frame, &style);
    PrintingFunction_EndPage(s, &style);
    LReportStartPage(s);
    y = frame.top;
}
