#pragma once
// The invoice's bottom custom fields: one line per field, its name, a blank and its value
// ("CustomFieldsBottomCount", "CustomFieldsBottomName<n>", "CustomFieldsBottomValue<n>"),
// printed below the notes and footer text after a gap each, in the footer's font and
// alignment ("FooterFontSize", "FooterAlign" of the "Invoice" options). The composer
// measures them before the tables to keep their room free at the bottom of the last
// page. A field whose name and value are both empty counts when measuring but prints
// nothing and takes no room.
//
// Both operations end by making the font in the saved slot current (whether or not they
// selected one); printing sets the text colour to the attributes' (black after a page
// break).

#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/print/LNotesFooterText.h"
#include "app/print/LPageBreaks.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportTable.h"
#include "llib/gen/LStringFunctions.h"

// Above each line (inches).
inline constexpr double kLBottomCustomFieldGap = 0.2;
// A line: a name and a value of up to 259 bytes each, a blank, the NUL.
inline constexpr size_t kLBottomCustomFieldLineSize = 2 * kLFixedBufferSize;

// The number of fields: the stored count, no more than the invoice has fields.
int LInvoiceBottomCustomFieldCount(const LInvoice& invoice);
// Field n's line, "%s %s" of its name and value.
void LInvoiceBottomCustomFieldLine(const LInvoice& invoice, int n,
                                   char (&line)[kLBottomCustomFieldLineSize]);

// The height the fields need, each with its gap; draws nothing.
template <class S>
void LInvoicePrinterMeasureCustomFieldsBottom(S& s, const LInvoiceOptions& invoiceOptions,
                                              const LInvoice& invoice,
                                              const LReportLayoutData& frame, int& height,
                                              const LInvoiceStyleOptions* style) {
    height = 0;
    int count = LInvoiceBottomCustomFieldCount(invoice);
    if (count > 0) {
        // Gap and font.
        LNotesFonts fonts(s, style);
        int gap = LReportPixels(s, kLBottomCustomFieldGap);
        LReportSelectFont(s, fonts.BySizeOption(invoiceOptions.GetOptionInt("FooterFontSize")));
        // Every line, even one of a blank alone.
        char line[kLBottomCustomFieldLineSize];
        for (int n = 1; n <= count; ++n) {
            LInvoiceBottomCustomFieldLine(invoice, n, line);
            height += LReportMeasureTextHeight(s, line, frame.width) + gap;
        }
    }
    LReportRestoreFont(s);
}

// Prints the fields from y on; y ends below the last line. A line that does not fit
// above the bottom limit goes to the top of the next page (without its gap); the page
// table serves the furniture of the page it ends.
template <class S>
void LInvoicePrintCustomFieldsBottom(S& s, const LReportTable& pageTable, int& y,
                                     const LReportLayoutData& frame,
                                     const LInvoiceOptions& invoiceOptions, const LInvoice& invoice,
                                     unsigned long& page, const LInvoiceStyleOptions* style) {
    // Alignment, bottom limit, colour.
    LNotesFonts fonts(s, style);
    int alignment = invoiceOptions.GetOptionInt("FooterAlign");
    int bottom = LNotesBottomLimit(s, frame);
    LReportSetTextColor(s, fonts.attributes.colour);
    int count = LInvoiceBottomCustomFieldCount(invoice);
    if (count > 0) {
        int gap = LReportPixels(s, kLBottomCustomFieldGap);
        LReportSelectFont(s, fonts.BySizeOption(invoiceOptions.GetOptionInt("FooterFontSize")));
        // Each line that has something to show.
        char line[kLBottomCustomFieldLineSize];
        for (int n = 1; n <= count; ++n) {
            LInvoiceBottomCustomFieldLine(invoice, n, line);
            const char* text = LStringTrim(line);
            if (!text[0])
                continue;
            int height = LReportMeasureTextHeight(s, text, frame.width);
            int top = y + gap;
            if (bottom - top < height)
                LReportBreakPageBare(s, pageTable, page, frame, top);
            y = top;
            PrintTextCustomSettings(s, text, frame.left, y, frame.width, height, alignment);
            y += height;
        }
    }
    LReportRestoreFont(s);
}
