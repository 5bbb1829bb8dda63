#pragma once
// The printout of an invoice's send log ("InvLog": one line per print, e-mail or fax),
// PrintingFunction(printer surface, LLogPrinterData): the text top to bottom as plain
// running text, page after page, in Helvetica 11, with no title, frame, border, style or
// page number. It exists on paper only; the page frame gives the left edge, the width
// and the top margin, which is also kept free at the bottom of every page.

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocuments.h"
#include "app/data/LOptions.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportPrinterData.h"

#include <cstring>
#include <utility>

inline constexpr const char* kLSendLogFace = "Helvetica";
inline constexpr int kLSendLogFontSize = 11;
// The first page starts this far below the top margin (inches).
inline constexpr double kLSendLogFirstPageGap = 0.2;

// The leading part of the log printed at y on this page: what fits down to the usable
// bottom. On a fresh page where not even that much fits, the first line regardless, so
// every part takes something off the log.
template <class S>
void LSendLogTakePart(S& s, LStringLongTemplate<char>& log, int width, int room, bool freshPage,
                      LStringLongTemplate<char>& part) {
    LFitFirstString(s, log, width, room, part);
    if (!part.IsEmpty() || !freshPage)
        return;
    const char* text = log.c_str();
    const char* lineEnd = strchr(text, '\n');
    size_t length = lineEnd ? size_t(lineEnd - text) + 1 : log.GetLength();
    part.AssignSubStringInternal(text, log.GetLength(), 0, length);
    LStringLongTemplate<char> rest;
    rest.AssignSubStringInternal(text, log.GetLength(), length, log.GetLength() - length);
    log = std::move(rest);
}

template <class S>
void PrintingFunction(S& s, LLogPrinterData& data) {
    static_assert(LReportSurfaceKindOf<S> != kLReportSurfacePDF, "the send log prints on paper");
    // The first page, the frame, the log, the font.
    LReportStartPage(s);
    LOptions options;
    LOptionRecordOpen(data.profile, options);
    LReportLayoutData frame(options, s, false, nullptr);
    LInvoice invoice;
    LStringLongTemplate<char> log;
    if (data.documentKey && LInvoiceOpen(data.profile, invoice, data.documentKey))
        invoice.GetString("InvLog", "", log);
    LReportSelectFont(s, LReportMakeFont(LReportScaledFontSize(s, kLSendLogFontSize),
                                         kLFontWeightRegular, false, kLSendLogFace));
    // Nothing to print.
    if (!log.IsEmpty() && LReportMeasureTextHeight(s, log.c_str(), frame.width) != 0) {
        // A line's height, the usable bottom, the first line's top.
        int lineHeight = LReportMeasureTextHeight(s, "0", int(s.pageWidth));
        int usableBottom = int(s.pageHeight) - frame.top;
        int y = frame.top + LReportPixels(s, kLSendLogFirstPageGap);
        auto newPage = [&]() {
            LReportSurfaceEndPage(s);
            LReportStartPage(s);
            y = frame.top;
        };
        // Not even a line on the first page.
        if (usableBottom - y < lineHeight)
            newPage();
        // Part after part, a new page whenever the rest does not fit whole.
        LStringLongTemplate<char> part;
        while (!log.IsEmpty()) {
            LSendLogTakePart(s, log, frame.width, usableBottom - y, y == frame.top, part);
            if (part.IsEmpty()) {
                newPage();
                continue;
            }
            int height = LReportMeasureTextHeight(s, part.c_str(), frame.width);
            PrintTextCustomSettings(s, part.c_str(), frame.left, y, frame.width, height,
                                    kLCustomAlignLeft);
            y += height;
            if (!log.IsEmpty() &&
                usableBottom - y < LReportMeasureTextHeight(s, log.c_str(), frame.width))
                newPage();
        }
    }
    LReportSurfaceEndPage(s);
    LReportRestoreFont(s);
}

extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LLogPrinterData&);
