#pragma once
// The details blocks of the header grid's details cell: what every one of them starts
// with, and the block of labels and values that the packing slip and the delivery
// statement print (labels in a column of a fixed share of the text width, values after
// it).

#include "app/print/LBlockTextAttributes.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportSurface.h"
#include "app/print/LStyledBlocks.h"
#include "llib/gen/LString.h"

#include <algorithm>

// The first steps of a details block: the style's other-text attributes (or the global
// ones) with their font made current, and the details block style
// (InvoiceDetailsHeaderStyle, or the global one) with its insets measured into layout.
template <class S>
eInvoiceStyleBlockOptions LReportBeginDetailsBlock(S& s, const LInvoiceStyleOptions& style,
                                                   stTextAttributeSettings& attributes,
                                                   BlockStyleLayout& layout) {
    LReportGetBlockTextAttributes(style, &LInvoiceStyleOptions::GetOtherTextAttributes, attributes);
    LReportSelectFont(s, LReportAttributeFont(s, attributes));
    eInvoiceStyleBlockOptions blockStyle = ReportGetBlockStyle(style, "InvoiceDetailsHeaderStyle");
    layout.MeasureLayout(s, blockStyle);
    return blockStyle;
}

// The label column takes this share (in two-hundredths) of the block's text width.
inline constexpr int kLLabelValueLabelShare = 110;
inline constexpr int kLLabelValueShareWhole = 200;

// One label and value of the block.
struct LLabelValueRow {
    char label[kLFixedBufferSize] = {};
    char value[kLFixedBufferSize] = {};
    // The label is measured in the label column but drawn in full on one line, its value
    // moved right as far as it needs.
    bool wideLabel = false;
};

// Draws the first count rows in the block at (x, y) in width; y ends below it, x is not
// changed. The font current on entry is current again afterwards, the text colour black.
template <class S, int kRows>
void LReportPrintLabelValueBlock(S& s, const LLabelValueRow (&rows)[kRows], int count,
                                 const LInvoiceStyleOptions& style, int& x, int& y, int width) {
    // Font, block style, layout.
    stTextAttributeSettings attributes;
    BlockStyleLayout layout(s);
    eInvoiceStyleBlockOptions blockStyle = LReportBeginDetailsBlock(s, style, attributes, layout);
    // The columns.
    int inner = width - layout.paddingLeft - layout.paddingRight;
    int split = inner * kLLabelValueLabelShare / kLLabelValueShareWhole;
    int labelX = x + layout.paddingLeft;
    int labelWidth = split - layout.paddingLeft;
    int valueX = x + split;
    int valueWidth = x + width - layout.paddingRight - valueX;
    // The heights, in the plain columns.
    count = std::min(count, kRows);
    int labelHeights[kRows], valueHeights[kRows];
    int contentHeight = 0;
    for (int n = 0; n < count; ++n) {
        labelHeights[n] = LReportMeasureTextHeight(s, rows[n].label, labelWidth);
        valueHeights[n] = LReportMeasureTextHeight(s, rows[n].value, valueWidth);
        contentHeight += std::max(labelHeights[n], valueHeights[n]);
    }
    // The decoration.
    ReportDrawStyleBlock(s, x, y, width, contentHeight + layout.paddingTop + layout.paddingBottom,
                         0, blockStyle, style);
    y += layout.paddingTop;
    // The rows.
    LReportSetTextColor(s, attributes.colour);
    for (int n = 0; n < count; ++n) {
        int rowLabelWidth = labelWidth;
        int rowValueX = valueX;
        if (rows[n].wideLabel) {
            rowLabelWidth = std::max(labelWidth, LReportMeasureTextWidth(s, rows[n].label));
            rowValueX = labelX + rowLabelWidth;
        }
        LReportDrawBlockText(s, layout, rows[n].label, labelX, y, rowLabelWidth, labelHeights[n],
                             attributes.alignment);
        LReportDrawBlockText(s, layout, rows[n].value, rowValueX, y, valueWidth, valueHeights[n],
                             attributes.alignment);
        y += std::max(labelHeights[n], valueHeights[n]);
    }
    // Below the block; the caller's font, black text.
    y += layout.paddingBottom;
    LReportRestoreFont(s);
    LReportSetTextColorBlack(s);
}
