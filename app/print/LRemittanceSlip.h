#pragma once
// The detachable remittance slip at the end of an invoice: the instruction to cut it off
// and send it with the payment, the title "送金伝票" and a small two-column table of the
// invoice number, the customer, the date and the amount still owed, inside the heading
// decoration of the style. The invoice composer measures it before the tables (their
// bottom room keeps it free) and draws it after the notes and custom fields, on the last
// page when it fits, else at the top of a page of its own.
//
// The slip never advances the document's page counter (it takes a copy). Measuring
// leaves the title font current and the small font in the saved slot; drawing leaves
// them so too, and the text colour black.

#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/print/LColumnSizing.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportTable.h"
#include "app/print/LReportTablePrinter.h"
#include "app/print/LStyledBlocks.h"

inline constexpr const char* szRemText = "切り離してお支払いと一緒にご送付ください";
inline constexpr const char* szRemTitle = "送金伝票";

// Two untitled columns of 27 and 30 characters, the second taking the spare width.
inline constexpr int kLRemittanceColumnCount = 2;
extern const LVColDynamicGlobal RemittanceCols[kLRemittanceColumnCount + 1];

// Four rows of remittance kind: number, customer, date and the amount still owed ("Total"
// less the amount paid; a negative amount for an overpaid invoice).
class LInvoiceRemittanceSlip : public LReportTable {
public:
    LInvoiceRemittanceSlip(LInvoice& invoice, const LInvoiceOptions& invoiceOptions,
                           const LOptions& options, LProfile& business);
};

// The slip's heading style: the global one without its backgrounds, heading rules and
// left bars (1, 2, 7-10 draw nothing here), or the slip's own when the style uses no
// global heading style.
eInvoiceStyleBlockOptions LRemittanceSlipBlockStyle(const LInvoiceStyleOptions& style);

// Answers the slip's height. With measureOnly nothing is drawn and y stays; otherwise the
// slip is drawn at y across the frame and y ends below its table's last row.
template <class S>
int LInvoicePrinterPrintRemittanceSlip(S& s, int& y, LReportLayoutData& frame,
                                       const LInvoiceRemittanceSlip& slip, unsigned long page,
                                       const LInvoiceStyleOptions& style, bool measureOnly) {
    // The columns across the frame.
    LReportTablePrinterColunm columns[kLRemittanceColumnCount];
    LReportTablePrinterGetColumns(s, slip, frame.left, frame.left, columns, nullptr, false);
    // The fonts of the body text attributes.
    stTextAttributeSettings attributes;
    LInvoiceStyleOptions::GetTextAttributes(attributes, &style);
    LGuiFont smallFont =
        LReportMakeFont(std::max(1, LReportScaledFontSize(s, attributes.fontSize - 1)),
                        attributes.fontWeight, attributes.italic, attributes.fontFace);
    LGuiFont titleFont = LReportMakeFont(LReportScaledFontSize(s, attributes.fontSize),
                                         kLFontWeightBold, attributes.italic, attributes.fontFace);
    // The instruction and the title, each wrapped in its own one-line width.
    auto measure = [&s](const char* text) {
        return LReportMeasureTextHeight(s, text, LReportMeasureTextWidth(s, text));
    };
    LReportSelectFont(s, smallFont);
    int instructionHeight = measure(szRemText);
    LReportSelectFont(s, titleFont);
    int titleHeight = measure(szRemTitle);
    // The heading decoration and its paddings.
    eInvoiceStyleBlockOptions blockStyle = LRemittanceSlipBlockStyle(style);
    BlockStyleLayout layout(s);
    layout.MeasureLayout(s, blockStyle);
    // The height.
    int height = instructionHeight + titleHeight + layout.paddingTop + layout.paddingBottom +
                 LReportMeasureTableHeight(s, slip, columns, nullptr, false);
    if (measureOnly)
        return height;
    // The decoration, the two texts centred over the table, the table.
    ReportDrawStyleBlock(s, frame.left, y, frame.width, height, 0, blockStyle, style);
    y += layout.paddingTop;
    int textLeft = columns[0].left;
    int textWidth = columns[kLRemittanceColumnCount - 1].right - columns[0].left;
    LDrawTextFormat centred(kLAlignCentreX, kLAlignTop, kLTextWrap, kLTextTrimClip);
    LReportSelectFont(s, smallFont);
    LReportSetTextColor(s, attributes.colour);
    LReportSurfaceDrawText(s, szRemText, textLeft, y, textWidth, instructionHeight, centred);
    y += instructionHeight;
    LReportSelectFont(s, titleFont);
    LReportSurfaceDrawText(s, szRemTitle, textLeft, y, textWidth, titleHeight, centred);
    y += titleHeight;
    unsigned long slipPage = page;
    LReportTablePrinterPrintWithCols(s, slip, y, frame, columns, slipPage, 0, 0, false, &style,
                                     false);
    return height;
}
