#pragma once
// Page borders of an invoice style: a main border, a frame drawn around the page frame on
// every page (style key BorderStyle, 0 none, 1-10), and header and footer bands across
// the page frame at the top of the first page and the bottom of the last
// (HeaderBorderStyle, FooterBorderStyle, 0 none, 1-8). Everything is solid, opaque filled
// rectangles in the style's colours 1 and 2 (black where the style has no such colour).
//
// The measures give the room a border takes: the page frame keeps
// ReportMeasureMainBorderMargin inside the margins; composers reserve
// int(ppi x ReportMeasureHeaderFooterBorderHeight) for a band and, for a header band
// drawn through the title (HeaderBorderStyleInline), place it by
// ReportMeasureHeaderBorderInlineOffset.

#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportSurface.h"

// The room in inches that the style's main border takes inside the margins; 0 without a
// style.
double ReportMeasureMainBorderMargin(const LInvoiceStyleOptions* style);
// The height in inches a header (or footer) band reserves: its drawn height and one gap;
// 0 for none or without a style.
double ReportMeasureHeaderFooterBorderHeight(const LInvoiceStyleOptions* style, bool header);
// Half the header band's drawn height in inches; -0.045 when there is no band.
double ReportMeasureHeaderBorderInlineOffset(const LInvoiceStyleOptions* style);

// Line weights in inches, and what each style of main border and band is made of.
struct LBorderLines {
    static constexpr double kMainThin = 0.03;
    static constexpr double kMainThick = 0.13;
    static constexpr double kMainGap = 0.09;
    static constexpr double kBandThin = 0.06;
    static constexpr double kBandThick = 0.26;
    static constexpr double kBandGap = 0.09;
};

enum LBorderLineWeight : int {
    kLBorderLineNone = 0,
    kLBorderLineThin = 1,
    kLBorderLineThick = 2,
};

// A main border: the outer line and, for the double styles, an inner one, each in colour
// 1 or 2 of the style.
struct LMainBorderStyle {
    LBorderLineWeight outer = kLBorderLineNone;
    LBorderLineWeight inner = kLBorderLineNone;
    int outerColour = 0;
    int innerColour = 0;
};
// The lines of BorderStyle; no lines for 0 or a value outside 1-10.
LMainBorderStyle LGetMainBorderStyle(int borderStyle);

// Draws the style's main border around the rectangle (the page frame).
template <class S>
void ReportDrawMainBorder(S& s, int left, int top, int width, int height,
                          const LInvoiceStyleOptions& style) {
    // The lines and colours of the style.
    LMainBorderStyle lines = LGetMainBorderStyle(style.GetOptionInt("BorderStyle"));
    if (lines.outer == kLBorderLineNone)
        return;
    int thin = LReportPixels(s, LBorderLines::kMainThin);
    int thick = LReportPixels(s, LBorderLines::kMainThick);
    int gap = LReportPixels(s, LBorderLines::kMainGap);
    int outer = lines.outer == kLBorderLineThick ? thick : thin;
    int inner = lines.inner == kLBorderLineNone    ? 0
                : lines.inner == kLBorderLineThick ? thick
                                                   : thin;
    // The room between the frame and the outer edge.
    int room = outer + gap;
    if (inner > 0)
        room += gap + inner;
    int half = room / 2;
    // The outer rectangle's four edges.
    int x0 = left - room - half;
    int y0 = top - room - half;
    int w0 = width + 2 * (room + half);
    int h0 = height + 2 * (room + half);
    LGuiColor outerColour = style.GetColor(lines.outerColour);
    LReportSurfaceFillSolid(s, outerColour, x0, y0, w0, outer);
    LReportSurfaceFillSolid(s, outerColour, x0, y0, outer, h0);
    LReportSurfaceFillSolid(s, outerColour, x0 + w0 - outer, y0, outer, h0);
    LReportSurfaceFillSolid(s, outerColour, x0, y0 + h0 - outer, w0, outer);
    // The inner rectangle, one line and one gap inside the outer one.
    if (inner <= 0)
        return;
    int x1 = x0 + outer + gap;
    int y1 = y0 + outer + gap;
    int w1 = w0 - 2 * (outer + gap);
    int h1 = h0 - 2 * (outer + gap);
    LGuiColor innerColour = style.GetColor(lines.innerColour);
    LReportSurfaceFillSolid(s, innerColour, x1, y1, w1, inner);
    LReportSurfaceFillSolid(s, innerColour, x1, y1, inner, h1);
    LReportSurfaceFillSolid(s, innerColour, x1 + w1 - inner, y1, inner, h1);
    LReportSurfaceFillSolid(s, innerColour, x1, y1 + h1 - inner, w1, inner);
}

// Draws the header band (header set) or the footer band with its top edge at y, from x
// over width.
template <class S>
void ReportDrawHeaderFooterBorder(S& s, int x, int y, int width, bool header,
                                  const LInvoiceStyleOptions& style) {
    int band = style.GetOptionInt(header ? "HeaderBorderStyle" : "FooterBorderStyle");
    int thin = LReportPixels(s, LBorderLines::kBandThin);
    int thick = LReportPixels(s, LBorderLines::kBandThick);
    int gap = LReportPixels(s, LBorderLines::kBandGap);
    LGuiColor first = style.GetColor(1);
    LGuiColor second = style.GetColor(2);
    switch (band) {
    case 1:
    case 2:
        LReportSurfaceFillSolid(s, band == 1 ? first : second, x, y, width, thin);
        break;
    case 3:
    case 4:
        LReportSurfaceFillSolid(s, band == 3 ? first : second, x, y, width, thick);
        break;
    case 5: {
        int third = width / 3;
        LReportSurfaceFillSolid(s, first, x, y, width - third, thick);
        LReportSurfaceFillSolid(s, second, x + width - third, y, third, thick);
        break;
    }
    case 6:
    case 7: {
        LGuiColor colour = band == 6 ? first : second;
        LReportSurfaceFillSolid(s, colour, x, y, width, thin);
        LReportSurfaceFillSolid(s, colour, x, y + thin + gap, width, thin);
        break;
    }
    case 8:
        // The footer's band is the header's upside down.
        if (header) {
            LReportSurfaceFillSolid(s, first, x, y, width, thick);
            LReportSurfaceFillSolid(s, second, x, y + thick + gap, width, thin);
        } else {
            LReportSurfaceFillSolid(s, second, x, y, width, thin);
            LReportSurfaceFillSolid(s, first, x, y + thin + gap, width, thick);
        }
        break;
    default:
        break;
    }
}
