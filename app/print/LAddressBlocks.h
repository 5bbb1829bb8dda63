#pragma once
// An address block of a document header (bill-to, ship-to): a heading line such as
// "請求先：" and up to three body parts (a name, an extra text, the address) inside the
// decoration of the address block style (BillToShipToHeaderStyle, or the global one).
// The caller decides the texts; the block knows nothing of customers. It can also only
// measure itself, which composers use to give two blocks one height.
//
// The heading is in the style's header-text attributes, the body in its other-text
// attributes (both global when the style says so). The block leaves the heading font
// current and, after drawing, the text colour black.

#include "app/print/LBlockTextAttributes.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportSurface.h"
#include "app/print/LStyledBlocks.h"

#include <algorithm>

// Answers the block's height: its content, or minimumHeight when that is larger. Drawn
// at (x, y) in width unless measureOnly; then y lies below the content (the minimum
// height enlarges only the decoration) and x at the text column's left edge. Nothing
// is drawn and 0 answered when name, address and extra are all empty, whatever the
// title. The extra text is drawn between the name and the address.
template <class S>
int PrintAddress(S& s, const char* title, const char* name, const char* address, const char* extra,
                 const LInvoiceStyleOptions& style, int& x, int& y, int width, int minimumHeight,
                 bool measureOnly) {
    // Nothing to show.
    if (!name[0] && !address[0] && !extra[0])
        return 0;
    // Fonts, style and layout.
    stTextAttributeSettings headingAttributes, bodyAttributes;
    LReportGetBlockTextAttributes(style, &LInvoiceStyleOptions::GetHeaderTextAttributes,
                                  headingAttributes);
    LReportGetBlockTextAttributes(style, &LInvoiceStyleOptions::GetOtherTextAttributes,
                                  bodyAttributes);
    LGuiFont headingFont = LReportAttributeFont(s, headingAttributes);
    LGuiFont bodyFont = LReportAttributeFont(s, bodyAttributes);
    eInvoiceStyleBlockOptions blockStyle = ReportGetBlockStyle(style, "BillToShipToHeaderStyle");
    BlockStyleLayout layout(s);
    layout.MeasureLayout(s, blockStyle);
    // The text column.
    int textWidth = width - layout.paddingLeft - layout.paddingRight;
    // The heights.
    LReportSelectFont(s, headingFont);
    int titleHeight = title[0] ? LReportMeasureTextHeight(s, title, textWidth) : 0;
    LReportSelectFont(s, bodyFont);
    const char* parts[] = {name, extra, address};
    int partHeights[3];
    for (int i = 0; i < 3; ++i)
        partHeights[i] = parts[i][0] ? LReportMeasureTextHeight(s, parts[i], textWidth) : 0;
    // The block's height.
    int contentHeight = layout.paddingTop + titleHeight + layout.headingGap + partHeights[0] +
                        partHeights[1] + partHeights[2] + layout.paddingBottom;
    int height = std::max(contentHeight, minimumHeight);
    // Measuring only.
    if (measureOnly) {
        LReportRestoreFont(s);
        return height;
    }
    // The decoration, then the texts.
    ReportDrawStyleBlock(s, x, y, width, height, titleHeight, blockStyle, style);
    y += layout.paddingTop;
    x += layout.paddingLeft;
    // The heading font is selected with or without a title, so that it is the one left
    // current at the end.
    LReportSelectFont(s, headingFont);
    if (title[0]) {
        LReportSetTextColor(s, headingAttributes.colour);
        LReportDrawBlockText(s, layout, title, x, y, textWidth, titleHeight,
                             headingAttributes.alignment);
        y += titleHeight;
    }
    y += layout.headingGap;
    LReportSelectFont(s, bodyFont);
    LReportSetTextColor(s, bodyAttributes.colour);
    for (int i = 0; i < 3; ++i) {
        if (!parts[i][0])
            continue;
        LReportDrawBlockText(s, layout, parts[i], x, y, textWidth, partHeights[i],
                             bodyAttributes.alignment);
        y += partHeights[i];
    }
    y += layout.paddingBottom;
    // The heading font, black text.
    LReportRestoreFont(s);
    LReportSetTextColorBlack(s);
    return height;
}
