#pragma once
// Styled heading blocks: the decoration of the header blocks of a document (title,
// company details, addresses, the document's details, the remittance slip's heading) by
// the block style of the invoice style: a background, a frame, bars and rules, or a bar
// down the left side, in colour 1 (odd styles) or 2 (even styles).
//
// How a block uses this, in order:
// Style = ReportGetBlockStyle(styleOptions, its own key) (GlobalHeaderStyle when
//    UseGlobalHeaderStyle is set).
// BlockStyleLayout layout(surface); layout.MeasureLayout(surface, style).
// Measure its texts in block width - paddingLeft - paddingRight.
// Block height = paddingTop + heading height + headingGap + the other lines +
//    paddingBottom (a block may raise it to a minimum of its own).
// ReportDrawStyleBlock before any text, so the decoration lies under the text.
// Text from x + paddingLeft, y + paddingTop; after the heading line y moves down by
//    the heading height and headingGap, after the last line by paddingBottom. Texts are
//    drawn with LReportDrawBlockText, which picks the transparent primitive when the
//    layout asks for it.

#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportSurface.h"

enum eInvoiceStyleBlockOptions : int {
    eBlockStyleNone = 0,
    eBlockStyleBackground1 = 1,
    eBlockStyleBackground2 = 2,
    eBlockStyleBox1 = 3,
    eBlockStyleBox2 = 4,
    eBlockStyleBlockRules1 = 5,
    eBlockStyleBlockRules2 = 6,
    eBlockStyleHeadingRules1 = 7,
    eBlockStyleHeadingRules2 = 8,
    eBlockStyleLeftBar1 = 9,
    eBlockStyleLeftBar2 = 10,
};

// The block style of one block: the style's GlobalHeaderStyle when UseGlobalHeaderStyle
// is set, else the block's own key ("InvoiceTitleHeaderStyle", "CompanyInfoHeaderStyle",
// "BillToShipToHeaderStyle", "InvoiceDetailsHeaderStyle", "RemittanceSlipHeaderStyle").
// The value is as stored: the operations treat any value outside 0-10 as none.
eInvoiceStyleBlockOptions ReportGetBlockStyle(const LInvoiceStyleOptions& style,
                                              const char* blockKey);

// The style's colour of a block style: 1 for odd styles, 2 for even ones.
int ReportBlockStyleColour(eInvoiceStyleBlockOptions style);

// Line weights and paddings in inches; each padding leaves one gap between a bar, rule
// or frame and the text (0.155 inch beside a left bar of about 0.065 inch).
struct LBlockStyleLines {
    static constexpr double kThin = 0.03;
    static constexpr double kBar = 0.13;
    static constexpr double kGap = 0.09;
    static constexpr double kFramePadding = 0.12; // thin + gap
    static constexpr double kBarPadding = 0.22;   // bar + gap
    static constexpr double kHeadingGap = 0.21;   // gap + thin + gap
    static constexpr double kLeftBarPadding = 0.155;
};

// The spaces a block style needs around a block's text, in surface pixels.
struct BlockStyleLayout {
    // Every padding one gap (0.09 inch), no heading gap, opaque text.
    template <class S>
    explicit BlockStyleLayout(const S& s);

    // Overrides the fields the style needs.
    template <class S>
    void MeasureLayout(const S& s, eInvoiceStyleBlockOptions style);

    int paddingTop;
    int paddingRight;
    int paddingBottom;
    int paddingLeft;
    int headingGap = 0;
    bool textTransparent = false;
};

template <class S>
BlockStyleLayout::BlockStyleLayout(const S& s)
    : paddingTop(LReportPixels(s, LBlockStyleLines::kGap)),
      paddingRight(LReportPixels(s, LBlockStyleLines::kGap)),
      paddingBottom(LReportPixels(s, LBlockStyleLines::kGap)),
      paddingLeft(LReportPixels(s, LBlockStyleLines::kGap)) {}

template <class S>
void BlockStyleLayout::MeasureLayout(const S& s, eInvoiceStyleBlockOptions style) {
    switch (style) {
    case eBlockStyleBackground1:
    case eBlockStyleBackground2:
        textTransparent = true;
        break;
    case eBlockStyleBox1:
    case eBlockStyleBox2:
        paddingTop = paddingRight = paddingBottom = paddingLeft =
            LReportPixels(s, LBlockStyleLines::kFramePadding);
        textTransparent = true;
        break;
    case eBlockStyleBlockRules1:
    case eBlockStyleBlockRules2:
        paddingTop = LReportPixels(s, LBlockStyleLines::kBarPadding);
        paddingBottom = LReportPixels(s, LBlockStyleLines::kFramePadding);
        break;
    case eBlockStyleHeadingRules1:
    case eBlockStyleHeadingRules2:
        paddingTop = LReportPixels(s, LBlockStyleLines::kBarPadding);
        headingGap = LReportPixels(s, LBlockStyleLines::kHeadingGap);
        break;
    case eBlockStyleLeftBar1:
    case eBlockStyleLeftBar2:
        paddingLeft = LReportPixels(s, LBlockStyleLines::kLeftBarPadding);
        break;
    default:
        break;
    }
}

// Draws the decoration of the block (x, y, width, height) whose heading line is
// headingHeight high (0 for a block without one).
template <class S>
void ReportDrawStyleBlock(S& s, int x, int y, int width, int height, int headingHeight,
                          eInvoiceStyleBlockOptions style,
                          const LInvoiceStyleOptions& styleOptions) {
    int thin = LReportPixels(s, LBlockStyleLines::kThin);
    int bar = LReportPixels(s, LBlockStyleLines::kBar);
    int gap = LReportPixels(s, LBlockStyleLines::kGap);
    LGuiColor colour = styleOptions.GetColor(ReportBlockStyleColour(style));
    switch (style) {
    case eBlockStyleBackground1:
    case eBlockStyleBackground2:
        LReportSurfaceFillSolid(s, colour, x, y, width, height);
        break;
    case eBlockStyleBox1:
    case eBlockStyleBox2:
        LReportSurfaceFillSolid(s, colour, x, y, width, thin);
        LReportSurfaceFillSolid(s, colour, x, y, thin, height);
        LReportSurfaceFillSolid(s, colour, x + width - thin, y, thin, height);
        LReportSurfaceFillSolid(s, colour, x, y + height - thin, width, thin);
        break;
    case eBlockStyleBlockRules1:
    case eBlockStyleBlockRules2:
        LReportSurfaceFillSolid(s, colour, x, y, width, bar);
        LReportSurfaceFillSolid(s, colour, x, y + height - thin, width, thin);
        break;
    case eBlockStyleHeadingRules1:
    case eBlockStyleHeadingRules2:
        if (headingHeight == 0)
            break;
        LReportSurfaceFillSolid(s, colour, x, y, width, bar);
        LReportSurfaceFillSolid(s, colour, x, y + bar + headingHeight + 2 * gap, width, thin);
        break;
    case eBlockStyleLeftBar1:
    case eBlockStyleLeftBar2:
        LReportSurfaceFillSolid(s, colour, x, y, bar / 2, height);
        break;
    default:
        break;
    }
}

// A text of a styled block: transparent when the layout asks for it.
template <class S>
void LReportDrawBlockText(S& s, const BlockStyleLayout& layout, const char* text, int x, int y,
                          int width, int height, int alignment) {
    if (layout.textTransparent)
        LReportDrawTextTransparent(s, text, x, y, width, height, alignment);
    else
        LReportDrawText(s, text, x, y, width, height, alignment);
}
