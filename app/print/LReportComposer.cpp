/*
 * Composes the text lines printed above a report's table and instantiates the printing templates
 * for the PDF writer and the print surface.
 */
#include "app/print/LReportComposer.h"

#include "llib/gen/LPrintf.h"

namespace {

constexpr const char* kLineFormat = "%s %s";

} // namespace

// An empty sub-title gives no line, even when a prefix is set; the prefix and its space appear
// only together with a sub-title.
LReportHeaderLines::LReportHeaderLines(const LReportBase& report) {
    if (report.szSubTitle[0]) {
        if (report.szSubTitlePrefix[0])
            tplsnprintf(subTitle, sizeof subTitle, kLineFormat, report.szSubTitlePrefix,
                        report.szSubTitle);
        else
            tplsnprintf(subTitle, sizeof subTitle, "%s", report.szSubTitle);
    }
    // Summaries keep their index, so a pair without a value leaves its slot unfilled and later
    // ones don't move up.
    for (int n = 0; n < kLReportSummaryCount; ++n)
        if (report.szSummaryValue[n][0])
            tplsnprintf(summaries[n], sizeof summaries[n], kLineFormat, report.szSummaryLabel[n],
                        report.szSummaryValue[n]);
}

template void PrintingFunction<LPDFWriter>(LPDFWriter&, LReportPrinter&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LReportPrinter&);
template void PrintingFunction<LPDFWriter>(LPDFWriter&, const LReportTable&, int&,
                                           LReportLayoutData&, unsigned long&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, const LReportTable&, int&,
                                              LReportLayoutData&, unsigned long&);
