#pragma once
// The styled title block of a document ("請求書" and the like) in one cell of the header
// grid, and the large coloured status stamp at the top of an invoice's first page
// ("入金済み", "支払期限超過", "コピー"). Both give back the current font as they found it
// and leave the text colour black.
//
// The title is drawn in the style's title text attributes (the global ones when
// UseGlobalTextAttributes is set) at twice their size, or at 1.75 times when only that
// fits the cell on one line; its block style is InvoiceTitleHeaderStyle (or the global
// one). A white box under it hides whatever runs through the title's row, such as a
// header band drawn inline.

#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportSurface.h"
#include "app/print/LStyledBlocks.h"

inline constexpr double kLTitleSizeFactor = 2;
inline constexpr double kLTitleShrunkSizeFactor = 1.75;
// A title that wraps is drawn in a box this much wider than the text width.
inline constexpr int kLTitleWrapSlack = 5;
inline constexpr const char* kLStatusStampFace = "Helvetica";
inline constexpr int kLStatusStampSize = 24;

// The height of the title block (top padding, text, bottom padding). With measureOnly
// nothing is drawn and x and y stay; otherwise the block is drawn at (x, y) within
// width, x moves right by the left padding and y down by the block's height.
template <class S>
int LReportPrintTitle(S& s, const LInvoiceStyleOptions& style, const char* text, int& x, int& y,
                      int width, bool measureOnly) {
    // The attributes and the title font.
    stTextAttributeSettings attributes;
    if (style.GetOptionBool("UseGlobalTextAttributes"))
        style.GetGlobalTextAttributes(attributes);
    else
        style.GetInvoiceTitleTextAttributes(attributes);
    LGuiFont titleFont =
        LReportMakeFont(LReportScaledFontSize(s, kLTitleSizeFactor * attributes.fontSize),
                        attributes.fontWeight, attributes.italic, attributes.fontFace);
    // The block style and the text width.
    eInvoiceStyleBlockOptions blockStyle = ReportGetBlockStyle(style, "InvoiceTitleHeaderStyle");
    BlockStyleLayout layout(s);
    layout.MeasureLayout(s, blockStyle);
    int textWidth = width - layout.paddingLeft - layout.paddingRight;
    // The title font, the caller's parked.
    LReportSelectFont(s, titleFont);
    // The smaller font when only that fits on one line.
    int naturalWidth = LReportMeasureTextWidth(s, text);
    if (naturalWidth > textWidth) {
        LGuiFont shrunkFont =
            LReportMakeFont(LReportScaledFontSize(s, kLTitleShrunkSizeFactor * attributes.fontSize),
                            attributes.fontWeight, attributes.italic, attributes.fontFace);
        s.context.font.SetFont(shrunkFont);
        int shrunkWidth = LReportMeasureTextWidth(s, text);
        if (shrunkWidth <= textWidth)
            naturalWidth = shrunkWidth;
        else
            s.context.font.SetFont(titleFont);
    }
    // The height.
    int textHeight = LReportMeasureTextHeight(s, text, textWidth);
    int blockHeight = layout.paddingTop + textHeight + layout.paddingBottom;
    // Measuring only.
    if (measureOnly) {
        LReportRestoreFont(s);
        return blockHeight;
    }
    // Where the text sits in the cell.
    int drawnWidth = naturalWidth < textWidth ? naturalWidth : textWidth;
    int textX = x + layout.paddingLeft;
    if (attributes.alignment == kLTextAlignRight)
        textX += textWidth - drawnWidth;
    else if (attributes.alignment == kLTextAlignCentre)
        textX += (textWidth - drawnWidth) / 2;
    int blockX = textX - layout.paddingLeft;
    int blockWidth = drawnWidth + layout.paddingLeft + layout.paddingRight;
    // White under the block.
    LReportSurfaceFillSolid(s, LGuiColor(255, 255, 255), blockX, y, blockWidth, blockHeight);
    // The decoration.
    ReportDrawStyleBlock(s, blockX, y, blockWidth, blockHeight, textHeight, blockStyle, style);
    // The text's corner and colour.
    x += layout.paddingLeft;
    y += layout.paddingTop;
    LReportSetTextColor(s, attributes.colour);
    // The title.
    if (layout.textTransparent) {
        LReportDrawTextTransparent(s, text, x, y, textWidth, textHeight, attributes.alignment);
    } else {
        int boxWidth = naturalWidth > textWidth ? textWidth + kLTitleWrapSlack : textWidth;
        LReportDrawText(s, text, x, y, boxWidth, textHeight, attributes.alignment);
    }
    y += textHeight + layout.paddingBottom;
    LReportSetTextColorBlack(s);
    // The caller's font.
    LReportRestoreFont(s);
    return blockHeight;
}

// Draws the stamp text centred across the page frame at y, wrapped, in the colour, and
// moves y down by the height it took.
template <class S>
void LReportPrintStatus(S& s, const LReportLayoutData& frame, const char* text, int& y,
                        LGuiColorRef colour) {
    // Helvetica 24 bold, the caller's font parked.
    LGuiFont stampFont = LReportMakeFont(LReportScaledFontSize(s, kLStatusStampSize),
                                         kLFontWeightBold, false, kLStatusStampFace);
    LReportSelectFont(s, stampFont);
    // The colour.
    LReportSetTextColor(s, colour);
    // The stamp.
    y += LReportDrawTextCenterAlignWrap(s, text, frame.left, y, frame.width);
    // Black, the caller's font.
    LReportSetTextColorBlack(s);
    LReportRestoreFont(s);
}
