#pragma once
// The delivery statement ("納品書" by default): a printout of a recorded or draft invoice
// addressed to whoever receives the goods, PrintingFunction(surface,
// LDeliveryStatementPrinterData). It has no record of its own: the delivery dialog
// stores "RecipientName", "DeliveryAddress" and "IssuedDate" in the invoice first.
//
// The page is laid out like the business's invoice page, always in its own style
// ("InvoiceStyle"), with its title and notes from the "DeliveryStatement" options, the
// recipient block ("納品先：") in the bill-to cell, nothing in the ship-to cell, no status
// stamp, seal stamps, remittance slip or bottom custom fields, and an item table without
// discount and tax columns. The page frame makes no room for the style's main border.
//
// Records are only read. A missing option record prints with its defaults; an invoice
// that cannot be opened prints empty.

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LDocuments.h"
#include "app/print/LDetailsBlock.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LInvoiceDetailsBlock.h"
#include "app/print/LNotesFooterText.h"
#include "app/print/LReportPrinterData.h"
#include "app/print/LStyledDocument.h"

#include <algorithm>

// The heading of the recipient block.
inline constexpr const char* kLDeliveryRecipientTitle = "納品先：";
// Between the page's bottom margin and the footer band's top (inches).
inline constexpr double kLDeliveryFooterGap = 0.09;

// The rows of the details block in their order: number (unless empty), invoice date,
// the statement's issue date (with "PrintDueDate"), salesperson; each only when its
// value is not empty. Answers how many it wrote.
inline constexpr int kLDeliveryDetailsMaxRows = 4;
int LDeliveryStatementDetailsRows(const LInvoice& invoice, const LOptions& options,
                                  const LInvoiceOptions& invoiceOptions, bool draft,
                                  LLabelValueRow (&rows)[kLDeliveryDetailsMaxRows]);

// The recipient block: "納品先：", the invoice's "RecipientName" and "DeliveryAddress".
void LDeliveryStatementGetRecipient(const LInvoice& invoice, LStyledAddress& recipient);

// Draws the details block at (x, y) in width; y ends below it, x is not changed. The font
// current on entry is current again afterwards, the text colour black.
template <class S>
void DeliveryStatementPrinterPrintDeliveryStatementDetails(S& s, const LInvoice& invoice,
                                                           const LOptions& options,
                                                           const LInvoiceOptions& invoiceOptions,
                                                           const LInvoiceStyleOptions& style,
                                                           bool draft, int& x, int& y, int width) {
    LLabelValueRow rows[kLDeliveryDetailsMaxRows];
    int count = LDeliveryStatementDetailsRows(invoice, options, invoiceOptions, draft, rows);
    LReportPrintLabelValueBlock(s, rows, count, style, x, y, width);
}

template <class S>
void PrintingFunction(S& s, LDeliveryStatementPrinterData& data) {
    LProfile& profile = data.profile;
    const char* key = data.documentKey ? data.documentKey : "";
    // The option records; the first page, a black stroke of width 1; the style's
    // first-page images. 3. The frame, without room for the main border; the paddings.
    LStyledOpening<LDeliveryStatementOptions> opening(s, data, nullptr, false, false);
    const LOptions& options = opening.options;
    LDeliveryStatementOptions& statementOptions = opening.document;
    LInvoiceOptions& invoiceOptions = opening.invoice;
    LCompanyOptions& company = opening.company;
    LInvoiceStyleOptions& style = opening.style;
    LReportLayoutData& frame = opening.frame;
    int x = frame.left;
    int y = LStyledTakePaddings(s, style, frame);
    // The grid's cells and the title.
    char title[kLFixedBufferSize];
    statementOptions.GetOptionText("Title", title);
    LStyledHeaderSettings settings(options, invoiceOptions, style);
    LStyledHeader<S> header(s, frame, style, company, settings, title, data.smallPaper);
    // The main border.
    ReportDrawMainBorder(s, frame.left, frame.top, frame.width, frame.height, style);
    // The header band.
    int gridTop = header.DrawBand(x, y);
    // The recipient in the bill-to cell, as tall as measured; the ship-to cell empty.
    LInvoice invoice;
    LInvoiceOpen(profile, invoice, key);
    bool draft = key[0] && profile.GetInvoicesDrafts().TestRecordExists(key);
    LDeliveryStatementGetRecipient(invoice, header.billTo);
    header.shipTo.shown = false;
    if (header.BottomRowHolds(eTextBlockBillTo))
        header.billTo.minimumHeight = header.billTo.Measure(s, style, header.CellWidth());
    // The grid.
    auto details = [&](int& cellX, int& cellY, int width) {
        DeliveryStatementPrinterPrintDeliveryStatementDetails(s, invoice, options, invoiceOptions,
                                                              style, draft, cellX, cellY, width);
    };
    gridTop = header.DrawGrid(gridTop, details, [](int, int, int&, int&) {});
    // The company at a fixed position.
    header.DrawFixedCompany();
    // The recipient at a fixed position; the table below the shipping block's top too.
    gridTop = header.DrawFixedAddresses(gridTop);
    if (settings.addressPositioning)
        gridTop = std::max(gridTop, LReportPixels(s, settings.shipToTop) + LTextBlockGridRowGap(s));
    // The item table.
    char label[kLFixedBufferSize];
    LInvoiceGetPageFooterLabel(key, label);
    LSalesDocumentTables tables(profile);
    tables.BuildItemsWithoutDiscountOrTax(s, invoice, invoiceOptions, style, label);
    // What follows the tables, measured.
    int footerHeight = 0, notesTextHeight = 0, notesHeight = 0;
    LInvoicePrinterMeasureNotes(profile, s, statementOptions, invoice, frame, footerHeight,
                                notesTextHeight, notesHeight, &style);
    // The totals under the last two item columns.
    LInvoicePrinterFillTotalTable(tables.totals, invoice, profile, !data.smallPaper);
    tables.Place(s, frame, style, false);
    // The room kept below the tables.
    int footerBand = LReportPixels(s, ReportMeasureHeaderFooterBorderHeight(&style, false));
    int bottomReserve = footerHeight + notesTextHeight + notesHeight + footerBand;
    y = gridTop;
    unsigned long page = 1;
    // The tables and the notes (the options' texts, never the invoice's stored
    // copies). A table that can never fit a page ends the document where it stopped.
    if (tables.PrintItems(s, y, frame, page, bottomReserve, style) &&
        tables.PrintTotals(s, y, frame, page, bottomReserve, style, false))
        LInvoicePrintNotes(profile, s, tables.items, y, frame, statementOptions, invoice, page,
                           true, true, false, &style);
    // The footer band from the page's bottom margin, the furniture, the images.
    int footerLine =
        int(s.pageHeight) - frame.top + LReportPixels(s, kLDeliveryFooterGap) - footerBand;
    LStyledDocumentEnd(s, tables.items, y, footerLine, frame, page, style, &style);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LDeliveryStatementPrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&,
                                                     LDeliveryStatementPrinterData&);
