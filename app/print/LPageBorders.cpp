#include "app/print/LPageBorders.h"

namespace {

constexpr int kMainBorderStyles = 10;
constexpr int kBandStyles = 8;

// Main border styles 1-10: outer line, inner line, their colours.
constexpr LMainBorderStyle kMainBorders[kMainBorderStyles] = {
    {kLBorderLineThin, kLBorderLineNone, 1, 0},  {kLBorderLineThin, kLBorderLineNone, 2, 0},
    {kLBorderLineThick, kLBorderLineNone, 1, 0}, {kLBorderLineThick, kLBorderLineNone, 2, 0},
    {kLBorderLineThin, kLBorderLineThin, 1, 1},  {kLBorderLineThin, kLBorderLineThin, 2, 2},
    {kLBorderLineThin, kLBorderLineThin, 1, 2},  {kLBorderLineThick, kLBorderLineThin, 1, 1},
    {kLBorderLineThick, kLBorderLineThin, 2, 2}, {kLBorderLineThick, kLBorderLineThin, 1, 2},
};

// The double just below 0.44: at 600 pixels per inch it gives 263 pixels, not 264.
constexpr double kDoubleThickMargin = 0.43999999999999995;

// The room each main border style takes inside the margins, in inches.
constexpr double kMainBorderMargins[kMainBorderStyles] = {
    0.12,
    0.12,
    0.22,
    0.22,
    0.24,
    0.24,
    0.24,
    kDoubleThickMargin,
    kDoubleThickMargin,
    kDoubleThickMargin,
};

// Band styles 1-8: the reserved height (drawn height and one gap) and half the drawn
// height, in inches.
constexpr double kBandHeights[kBandStyles] = {0.15, 0.15, 0.35, 0.35, 0.35, 0.30, 0.30, 0.50};
constexpr double kBandInlineOffsets[kBandStyles] = {0.03, 0.03,  0.13,  0.13,
                                                    0.13, 0.105, 0.105, 0.205};
constexpr double kNoBandInlineOffset = -0.045;

bool IsMainBorderStyle(int style) {
    return style >= 1 && style <= kMainBorderStyles;
}

bool IsBandStyle(int style) {
    return style >= 1 && style <= kBandStyles;
}

} // namespace

LMainBorderStyle LGetMainBorderStyle(int borderStyle) {
    return IsMainBorderStyle(borderStyle) ? kMainBorders[borderStyle - 1] : LMainBorderStyle();
}

double ReportMeasureMainBorderMargin(const LInvoiceStyleOptions* style) {
    if (!style)
        return 0;
    int borderStyle = style->GetOptionInt("BorderStyle");
    return IsMainBorderStyle(borderStyle) ? kMainBorderMargins[borderStyle - 1] : 0;
}

double ReportMeasureHeaderFooterBorderHeight(const LInvoiceStyleOptions* style, bool header) {
    if (!style)
        return 0;
    int band = style->GetOptionInt(header ? "HeaderBorderStyle" : "FooterBorderStyle");
    return IsBandStyle(band) ? kBandHeights[band - 1] : 0;
}

double ReportMeasureHeaderBorderInlineOffset(const LInvoiceStyleOptions* style) {
    int band = style ? style->GetOptionInt("HeaderBorderStyle") : 0;
    return IsBandStyle(band) ? kBandInlineOffsets[band - 1] : kNoBandInlineOffset;
}
