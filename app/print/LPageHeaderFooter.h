#pragma once
// The furniture of every page: the style's main border, a one-line page header above the
// page frame and the page label near the bottom edge ("%s ページ %lu": the table's
// page-footer label and the page number).
//
// The page counter: one unsigned long per document, owned by the composer and passed by
// reference to every block that can end a page; only LReportPageHeaderFooter changes it.
// The composer sets it to 1 before the first page.
// Every page that ends gets LReportPageHeaderFooter first: it prints the label of the
//    current value and adds 1, so page n shows n.
// Before the last page's furniture the composer turns 1 into 0 (any other value stays):
//    a one-page document shows no page label, the last page of a longer one its number.
// A block that only measures takes the counter by value.
// The caller follows the call with the page end (and, inside a document, a page start).
//
// The table is any type with the two page texts of the report table:
//   const char* GetPageHeaderText() const;   // drawn right-aligned above the frame
//   const char* GetPageFooterLabel() const;  // the "%s" of the page label

#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LPageBorders.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportSurface.h"
#include "llib/gen/LPrintf.h"

// The page label's top lies this far above the page's bottom edge.
inline constexpr double kLPageLabelFromBottom = 0.25;
inline constexpr const char* kLPageLabelFormat = "%s ページ %lu";

// Without style options no border is drawn and the text is Helvetica 11, black.
template <class S, class Table>
void LReportPageHeaderFooter(S& s, const Table& table, unsigned long& page,
                             const LReportLayoutData& frame, const LInvoiceStyleOptions* style) {
    // The text attributes.
    stTextAttributeSettings attributes;
    LInvoiceStyleOptions::GetTextAttributes(attributes, style);
    // The main border.
    if (style)
        ReportDrawMainBorder(s, frame.left, frame.top, frame.width, frame.height, *style);
    // The header font and the footer font, one size smaller.
    LGuiFont headerFont =
        LReportMakeFont(LReportScaledFontSize(s, attributes.fontSize), attributes.fontWeight,
                        attributes.italic, attributes.fontFace);
    LGuiFont footerFont =
        LReportMakeFont(LReportScaledFontSize(s, attributes.fontSize - 1), attributes.fontWeight,
                        attributes.italic, attributes.fontFace);
    // The colour.
    LReportSetTextColor(s, attributes.colour);
    // The header font, parking the font current on entry; the line height.
    LReportSelectFont(s, headerFont);
    int lineHeight = LReportMeasureTextHeight(s, "0", frame.width);
    // The page header, two lines above the frame.
    LDrawTextFormat rightLine(kLAlignRight, kLAlignTop, kLTextNoWrapping, kLTextTrimClip);
    LReportSurfaceDrawText(s, table.GetPageHeaderText(), frame.left, frame.top - 2 * lineHeight,
                           frame.width, lineHeight, rightLine);
    // The footer font; the entry font stays parked.
    s.context.font.SetFont(footerFont);
    // The label; none on a page counted 0.
    char label[kLFixedBufferSize] = {};
    if (page != 0)
        tplsnprintf(label, sizeof label, kLPageLabelFormat, table.GetPageFooterLabel(), page);
    // The label near the bottom edge.
    int labelTop = int(s.pageHeight) - LReportPixels(s, kLPageLabelFromBottom);
    LReportSurfaceDrawText(s, label, frame.left, labelTop, frame.width, lineHeight, rightLine);
    // The next page's number.
    ++page;
    // The entry font, black text.
    LReportRestoreFont(s);
    LReportSetTextColorBlack(s);
}
