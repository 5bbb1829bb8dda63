#pragma once
// The printout of every list report: PrintingFunction(surface, LReportPrinter) draws a
// plain header (the report's title at the right, its sub-title and summary lines under
// it, the business's company block at the left) and then the report's table, paginated,
// with the page header and footer on every page, the last one included: a report of one
// page shows "ページ 1". Reports use no invoice style: no style colours, borders, images
// or styled headings, and the page frame keeps no border margin.

#include "app/data/LInvoiceOptions.h"
#include "app/print/LColumnSizing.h"
#include "app/print/LPageHeaderFooter.h"
#include "app/print/LPlainReportHeader.h"
#include "app/print/LReportBase.h"
#include "app/print/LReportPrinterData.h"
#include "app/print/LReportTablePrinter.h"

#include <algorithm>
#include <cmath>

// The printer data of a list report: the business and the generated report, which the
// caller keeps alive. Its paper is the business's, turned across for a landscape report.
class LReportPrinter {
public:
    LReportPrinter(LProfile& business, LReportBase& generated)
        : profile(business), report(generated) {}

    LPrint::PaperSize GetPaperSize() const {
        return LReportGetPaperSize(profile, report.bLandscape);
    }
    LPaperSizeID GetPaperSizeID() const { return LReportGetPaperSizeID(profile); }

    LProfile& profile;
    LReportBase& report;
};

inline constexpr const char* kLReportFace = "Helvetica";
inline constexpr int kLReportTitleSize = 18;
inline constexpr int kLReportBodySize = 11;
// Between the header's halves, and below the title and the whole header (inches).
inline constexpr double kLReportHalvesGap = 0.2;
inline constexpr double kLReportHeaderGap = 0.3;

// The lines under the title, in order: the sub-title (after its prefix and a blank) and
// the summary pairs ("%s %s"); a line is absent (empty) without its value.
struct LReportHeaderLines {
    explicit LReportHeaderLines(const LReportBase& report);

    char subTitle[kLFixedBufferSize] = {};
    char summaries[kLReportSummaryCount][kLFixedBufferSize] = {};
};

// Prints a table from y over the frame's width, its columns from the frame's left edge,
// with the table's own frame flag and no style; pages end as the table needs.
template <class S>
void PrintingFunction(S& s, const LReportTable& table, int& y, LReportLayoutData& frame,
                      unsigned long& page) {
    LReportTablePrinterColunm columns[kLReportTableMaxColumns];
    LReportTablePrinterGetColumns(s, table, frame.left, frame.left, columns, nullptr, false);
    LReportTablePrinterPrintWithCols(s, table, y, frame, columns, page, 0, 0, table.DrawsFrame(),
                                     nullptr, false);
}

template <class S>
void PrintingFunction(S& s, LReportPrinter& data) {
    const LReportBase& report = data.report;
    // The first page.
    LReportStartPage(s);
    // The frame and the header's measures.
    LOptions options;
    LOptionRecordOpen(data.profile, options);
    LReportLayoutData frame(options, s, false, nullptr);
    int gap = LReportPixels(s, kLReportHalvesGap);
    int below = LReportPixels(s, kLReportHeaderGap);
    int rightWidth = std::max(0, frame.halfWidth - gap);
    int y = frame.top;
    LDrawTextFormat wrapped(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip);
    // The title, right-aligned in the right half.
    int titleWidth = 0;
    if (report.szTitle[0]) {
        LReportSelectFont(s, LReportMakeFont(LReportScaledFontSize(s, kLReportTitleSize),
                                             kLFontWeightBold, false, kLReportFace));
        int height = LReportMeasureTextHeight(s, report.szTitle, rightWidth);
        titleWidth = LReportMeasureTextWidth(s, report.szTitle);
        LDrawTextFormat right(kLAlignRight, kLAlignTop, kLTextWrap, kLTextTrimClip);
        LReportSurfaceDrawText(s, report.szTitle, frame.left + frame.halfWidth + gap, y, rightWidth,
                               height, right);
        y += height + below;
        LReportRestoreFont(s);
    }
    // The body font; the lines under the title.
    LGuiFont body = LReportMakeFont(LReportScaledFontSize(s, kLReportBodySize), kLFontWeightRegular,
                                    false, kLReportFace);
    LReportSelectFont(s, body);
    LReportHeaderLines lines(report);
    // The block's width: its widest line, at most the right half's.
    int blockWidth = LReportMeasureTextWidth(s, lines.subTitle);
    for (const char* line : lines.summaries)
        blockWidth = std::max(blockWidth, LReportMeasureTextWidth(s, line));
    blockWidth = std::min(blockWidth, rightWidth);
    // The block, its right edge at the frame's.
    if (blockWidth > 0) {
        int blockX = frame.left + frame.width - blockWidth;
        auto draw = [&](const char* text, int x, int width) {
            int height = LReportMeasureTextHeight(s, text, width);
            LReportSurfaceDrawText(s, text, x, y, width, height, wrapped);
            y += height;
        };
        if (report.szSubTitle[0] && report.szSubTitlePrefix[0]) {
            // The prefix on one line, in a box of its own size.
            float prefixWidth = 0, prefixHeight = 0;
            LReportSurfaceMeasureText(s, prefixWidth, prefixHeight, report.szSubTitlePrefix,
                                      LBoundingBox2T<float>(), LDrawTextFormat());
            LReportSurfaceDrawText(s, report.szSubTitlePrefix, blockX, y,
                                   int(std::ceil(prefixWidth)), int(std::ceil(prefixHeight)),
                                   LDrawTextFormat());
            char prefix[kLFixedBufferSize];
            tplsnprintf(prefix, sizeof prefix, "%s ", report.szSubTitlePrefix);
            int indent = LReportMeasureTextWidth(s, prefix);
            draw(report.szSubTitle, blockX + indent, blockWidth - indent);
        } else if (report.szSubTitle[0]) {
            draw(report.szSubTitle, blockX, blockWidth);
        }
        for (const char* line : lines.summaries)
            if (line[0])
                draw(line, blockX, blockWidth);
    }
    int blockBottom = y;
    // The company block from the frame's top-left corner, as wide as the header leaves.
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(data.profile, invoiceOptions);
    int companyX = frame.left, companyY = frame.top;
    int companyWidth =
        rightWidth + std::max(0, frame.halfWidth - gap - std::max(blockWidth, titleWidth));
    PrintCompanyDetails(s, data.profile, companyX, companyY, false,
                        invoiceOptions.GetOptionDouble("LogoHeight"), companyWidth);
    // The table below the whole header, in the body font.
    y = std::max(companyY, blockBottom) + below;
    LReportSelectFont(s, body);
    // The table.
    unsigned long page = 1;
    PrintingFunction(s, report.table, y, frame, page);
    // The last page's furniture: a single page is labelled too.
    LReportPageHeaderFooter(s, report.table, page, frame, nullptr);
    // The bare page end; the caller's font.
    PrintingFunction_EndPage(s, nullptr);
    LReportRestoreFont(s);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LReportPrinter&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LReportPrinter&);
extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, const LReportTable&, int&,
                                                  LReportLayoutData&, unsigned long&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, const LReportTable&, int&,
                                                     LReportLayoutData&, unsigned long&);
