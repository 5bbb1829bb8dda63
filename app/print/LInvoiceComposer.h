#pragma once
// The invoice composer: PrintingFunction(surface, LInvoicePrinterData) draws one whole
// invoice, all its pages, on a PDF writer (saved, e-mailed, faxed or downloaded), a
// printer surface (printing and preview, through LPrintFunctionTemplate) or the bitmap
// of an invoice-style thumbnail. The same steps run on every surface; what differs is
// carried by the engine's helpers (LReportSurface.h, LPrintFunctionTemplate.h).
//
// The page, in order: the style's first-page images; the status stamp ("入金済み",
// "支払期限超過" or "コピー"); the main border and the header band; the grid of header
// blocks with the seal stamps after its last cell; the company and addresses at fixed
// positions; the item and totals tables; the notes and footer text; the bottom custom
// fields; the remittance slip; the footer band; the last page's furniture and images.
// Everything after the tables is measured first, so the tables keep its room free at the
// bottom of the last page.
//
// Records are only read: the invoice, the "Options", "Invoice", "Company" and style
// records, the customer (its "AdditionalInfo") and the drafts list. A missing record
// prints with its defaults; an invoice that cannot be opened prints empty.

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocuments.h"
#include "app/print/LBottomCustomFields.h"
#include "app/print/LDocumentTitle.h"
#include "app/print/LInvoiceDetailsBlock.h"
#include "app/print/LNotesFooterText.h"
#include "app/print/LRemittanceSlip.h"
#include "app/print/LReportPrinterData.h"
#include "app/print/LSealStamps.h"
#include "app/print/LStyledDocument.h"
#include "llib/gen/LPrintf.h"
#include "llib/graphics/LGuiColor.h"

// The status stamp of an invoice; at most one is drawn.
enum eInvoiceWatermark : int {
    kLInvoiceWatermarkNone = 0,
    kLInvoiceWatermarkPaid = 1,
    kLInvoiceWatermarkOverdue = 2,
    kLInvoiceWatermarkCopy = 3,
};

// Paid in full ("PaidWatermark"), else past its due date and not paid in full
// ("OverdueWatermark", not cash on delivery), neither for a recurring template ("RCR"
// keys); else printed before ("CopyWatermark": "InvoiceWasPrinted", or "印刷済み" in the
// send log "InvLog"). The clock is LClockGetTime.
eInvoiceWatermark LInvoiceChooseWatermark(LProfile& profile, LInvoice& invoice,
                                          const LInvoiceOptions& invoiceOptions, const char* key);
const char* LInvoiceWatermarkText(eInvoiceWatermark watermark);
LGuiColor LInvoiceWatermarkColour(eInvoiceWatermark watermark);

// The bill-to block (the invoice's customer and address, the customer's
// "AdditionalInfo") and the ship-to block (the shipping address when one is required,
// else the billing address; left out when it repeats the billing address and
// "HideBillLabelSameAsShip" is set), titled unless "HideBillShipLabels".
void LInvoiceGetAddresses(LProfile& profile, const LInvoice& invoice,
                          const LInvoiceOptions& invoiceOptions, LStyledAddress& billTo,
                          LStyledAddress& shipTo);

// The page label of the invoice's pages: "請求書番号" and the number.
void LInvoiceGetPageFooterLabel(const char* key, char* label);

// Between the last block and the remittance slip, and the gap of the footer band (inches).
inline constexpr double kLInvoiceSlipGap = 0.09;
// Between the last grid cell and the seal stamps (inches).
inline constexpr double kLInvoiceStampsGap = 0.1;
inline constexpr const char* kLRecurringKeyPrefix = "RCR";

// Draws the invoice's status stamp across the frame at y; y moves below it.
template <class S>
void LInvoicePrintWatermark(S& s, const LReportLayoutData& frame, LProfile& profile,
                            LInvoice& invoice, const LInvoiceOptions& invoiceOptions,
                            const char* key, int& y) {
    eInvoiceWatermark watermark = LInvoiceChooseWatermark(profile, invoice, invoiceOptions, key);
    if (watermark != kLInvoiceWatermarkNone)
        LReportPrintStatus(s, frame, LInvoiceWatermarkText(watermark), y,
                           LInvoiceWatermarkColour(watermark));
}

template <class S>
void PrintingFunction(S& s, LInvoicePrinterData& data) {
    LProfile& profile = data.profile;
    const char* key = data.documentKey ? data.documentKey : "";
    // The options. 1, 3. The first page, a black stroke of width 1; the style, its
    // first-page images under everything. 4. The company and the frame.
    LStyledOpening<LInvoiceOptions> opening(s, data, data.templateName, false, true);
    const LOptions& options = opening.options;
    LInvoiceOptions& invoiceOptions = opening.invoice;
    LCompanyOptions& company = opening.company;
    LInvoiceStyleOptions& style = opening.style;
    LReportLayoutData& frame = opening.frame;
    // The grid and the title.
    char title[kLFixedBufferSize];
    invoiceOptions.GetOptionText("Title", title);
    LStyledHeaderSettings settings(options, invoiceOptions, style);
    LStyledHeader<S> header(s, frame, style, company, settings, title, data.smallPaper);
    // The invoice.
    LInvoice invoice;
    LInvoiceOpen(profile, invoice, key);
    // The paddings: the footer's on every page, the header's on the first.
    int x = frame.left;
    int y = LStyledTakePaddings(s, style, frame);
    // The status stamp.
    LInvoicePrintWatermark(s, frame, profile, invoice, invoiceOptions, key, y);
    // The main border and the header band.
    ReportDrawMainBorder(s, frame.left, frame.top, frame.width, frame.height, style);
    int gridTop = header.DrawBand(x, y);
    // A draft shows "[下書き]" for its number.
    bool draft = key[0] && profile.GetInvoicesDrafts().TestRecordExists(key);
    // The addresses; a block in a bottom outer cell is at least as tall as measured.
    LInvoiceGetAddresses(profile, invoice, invoiceOptions, header.billTo, header.shipTo);
    if (header.BottomRowHolds(eTextBlockBillTo))
        header.billTo.minimumHeight = header.billTo.Measure(s, style, header.CellWidth());
    if (header.BottomRowHolds(eTextBlockShipTo))
        header.shipTo.minimumHeight = header.shipTo.Measure(s, style, header.CellWidth());
    // The grid, the seal stamps after its last cell.
    auto details = [&](int& cellX, int& cellY, int width) {
        InvoicePrinterPrintInvoiceDetails(s, invoice, options, invoiceOptions, style, draft, cellX,
                                          cellY, width);
    };
    auto stamps = [&](int row, int column, int& cellX, int& cellY) {
        if (row != kLTextBlockGridRows - 1 || column != kLTextBlockGridColumns - 1 ||
            !invoiceOptions.GetOptionBool("StampsEnabled"))
            return;
        cellY += LReportPixels(s, kLInvoiceStampsGap);
        PrintStamps(s, invoiceOptions, cellX, cellY, kLSealStampSize, kLSealStampSize);
        PrintStampHolder(s, invoiceOptions, cellX, cellY, kLSealStampSize, kLSealStampSize);
    };
    gridTop = header.DrawGrid(gridTop, details, stamps);
    // The blocks at fixed positions.
    header.DrawFixedCompany();
    gridTop = header.DrawFixedAddresses(gridTop);
    // The tables.
    char label[kLFixedBufferSize];
    LInvoiceGetPageFooterLabel(key, label);
    LSalesDocumentTables tables(profile);
    tables.BuildItems(s, invoice, options, invoiceOptions, style, label);
    LInvoicePrinterFillTotalTable(tables.totals, invoice, profile, !data.smallPaper);
    tables.Place(s, frame, style);
    // What follows the tables, measured: the room kept below them.
    int footerHeight = 0, notesTextHeight = 0, notesHeight = 0;
    LInvoicePrinterMeasureNotes(profile, s, invoiceOptions, invoice, frame, footerHeight,
                                notesTextHeight, notesHeight, &style);
    int customFieldsHeight = 0;
    LInvoicePrinterMeasureCustomFieldsBottom(s, invoiceOptions, invoice, frame, customFieldsHeight,
                                             &style);
    LInvoiceRemittanceSlip slip(invoice, invoiceOptions, options, profile);
    bool slipOn = invoiceOptions.GetOptionBool("RemittanceSlip") && !frame.smallPaper;
    int gap = LReportPixels(s, kLInvoiceSlipGap);
    int footerBand = LReportPixels(s, ReportMeasureHeaderFooterBorderHeight(&style, false));
    int slipHeight = 0;
    if (slipOn) {
        int scratchY = 0;
        slipHeight =
            LInvoicePrinterPrintRemittanceSlip(s, scratchY, frame, slip, 0, style, true) + gap;
    }
    int bottomReserve =
        footerHeight + notesTextHeight + notesHeight + customFieldsHeight + footerBand + slipHeight;
    // The tables from the grid's end. A table that can never fit a page ends the
    // document where it stopped.
    y = gridTop;
    unsigned long page = 1;
    if (tables.PrintItems(s, y, frame, page, bottomReserve, style) &&
        tables.PrintTotals(s, y, frame, page, bottomReserve, style, false)) {
        // Notes, footer text, bottom custom fields.
        LInvoicePrintNotes(profile, s, tables.items, y, frame, invoiceOptions, invoice, page, true,
                           true, true, &style);
        LInvoicePrintCustomFieldsBottom(s, tables.items, y, frame, invoiceOptions, invoice, page,
                                        &style);
        // The slip, on a page of its own when it does not fit above the footer band.
        if (slipOn) {
            int needed = LInvoicePrinterPrintRemittanceSlip(s, y, frame, slip, page, style, true);
            if (needed > frame.bottom - footerBand - y)
                LReportBreakPageStyled(s, tables.items, page, frame, style, y);
            else
                y += gap;
            LInvoicePrinterPrintRemittanceSlip(s, y, frame, slip, page, style, false);
        }
    }
    // The footer band, the last page's furniture and images.
    LStyledDocumentEnd(s, tables.items, y, frame.bottom - footerBand + gap, frame, page, style,
                       &style);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LInvoicePrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LInvoicePrinterData&);
extern template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                                   LInvoicePrinterData&);
