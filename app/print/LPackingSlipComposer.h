#pragma once
// The packing slip of an invoice: PrintingFunction(surface, LPackingSlipPrinterData) draws
// the list of goods that go into the parcel, on every surface. It is composed from the
// invoice's header blocks in the invoice's order, with its own title and notes
// ("PackingSlip" options), its own details block and a fixed table of item code,
// description and quantity: no prices, totals, status stamps, seal stamps, custom
// fields or remittance slip.
//
// Differences from the invoice that the header shows: always the business's own style
// ("InvoiceStyle"), a page frame without the main border's margin, the ship-to block
// always the invoice's shipping address (drawn even when it repeats the billing
// address), one minimum height shared by both address blocks, and positioned addresses
// moved down by the title block's height.
//
// The notes and footer text of the packing slip options are printed for an empty
// invoice held in memory only: a printout writes no record and takes no draft number.

#include "app/data/LDocumentOptions.h"
#include "app/print/LDetailsBlock.h"
#include "app/print/LInvoiceComposer.h"

// The item columns of a packing slip: item code, description, quantity.
inline constexpr int kLPackingSlipColumnOrder[] = {kLItemColumnItemCode, kLItemColumnDescription,
                                                   kLItemColumnQuantity, kLItemColumnEnd};
// The rows of the block that are printed, in order: number (or the draft mark), order
// number, date, due date, salesperson, shipping method, tracking number, customer
// reference; each only when its value is not empty (the due date also only with
// "PrintDueDate"); the customer reference's label drawn in full on one line. Answers the
// number of rows (at most kLPackingSlipDetailsRows).
inline constexpr int kLPackingSlipDetailsRows = 8;
int LPackingSlipGetDetailsRows(const LInvoice& invoice, const LOptions& options,
                               const LInvoiceOptions& invoiceOptions, bool draft,
                               LLabelValueRow* rows);

// Draws the details block at (x, y) in width; y ends below it, x is not changed. The
// font current on entry is current again afterwards, the text colour black.
template <class S>
void PackingSlipPrinterPrintPackingSlipDetails(S& s, const LInvoice& invoice,
                                               const LOptions& options,
                                               const LInvoiceOptions& invoiceOptions,
                                               LInvoiceStyleOptions& style, bool draft, int& x,
                                               int& y, int width) {
    LLabelValueRow rows[kLPackingSlipDetailsRows];
    int count = LPackingSlipGetDetailsRows(invoice, options, invoiceOptions, draft, rows);
    LReportPrintLabelValueBlock(s, rows, count, style, x, y, width);
}

// The key of the empty invoice whose notes the packing slip prints: a draft key of the
// next draft number, as a preview invoice would be keyed (nothing is taken).
void LPackingSlipGetNotesKey(const LInvoiceOptions& invoiceOptions, char* key);

template <class S>
void PrintingFunction(S& s, LPackingSlipPrinterData& data) {
    LProfile& profile = data.profile;
    const char* key = data.documentKey ? data.documentKey : "";
    // The options and the business's own style. 2, 3. The first page; the style fitted
    // to the paper, its first-page images. 4. The frame, without the main border's margin.
    LStyledOpening<LPackingSlipOptions> opening(s, data, nullptr, false, false);
    const LOptions& options = opening.options;
    LPackingSlipOptions& packingSlipOptions = opening.document;
    LInvoiceOptions& invoiceOptions = opening.invoice;
    LCompanyOptions& company = opening.company;
    LInvoiceStyleOptions& style = opening.style;
    LReportLayoutData& frame = opening.frame;
    // The paddings.
    int x = frame.left;
    int y = LStyledTakePaddings(s, style, frame);
    // The main border.
    ReportDrawMainBorder(s, frame.left, frame.top, frame.width, frame.height, style);
    // The grid, the title and the header band.
    char title[kLFixedBufferSize];
    packingSlipOptions.GetOptionText("Title", title);
    LStyledHeaderSettings settings(options, invoiceOptions, style);
    LStyledHeader<S> header(s, frame, style, company, settings, title, data.smallPaper);
    int gridTop = header.DrawBand(x, y);
    // The invoice; a draft shows "[下書き]" for its number.
    LInvoice invoice;
    LInvoiceOpen(profile, invoice, key);
    bool draft = key[0] && profile.GetInvoicesDrafts().TestRecordExists(key);
    // The addresses: the ship-to is the shipping address, always shown; both
    // blocks are drawn at least as tall as the taller of those in the bottom row.
    LInvoiceGetAddresses(profile, invoice, invoiceOptions, header.billTo, header.shipTo);
    invoice.GetString("ShippingAddress", "", header.shipTo.address);
    header.shipTo.shown = true;
    int shared = 0;
    if (header.BottomRowHolds(eTextBlockBillTo))
        shared = header.billTo.Measure(s, style, header.CellWidth());
    if (header.BottomRowHolds(eTextBlockShipTo)) {
        int shipX = x, shipY = y;
        shared = PrintAddress(s, header.shipTo.title, "", header.shipTo.address.c_str(), "", style,
                              shipX, shipY, header.CellWidth(), shared, true);
    }
    header.billTo.minimumHeight = shared;
    header.shipTo.minimumHeight = shared;
    // The grid.
    auto details = [&](int& cellX, int& cellY, int width) {
        PackingSlipPrinterPrintPackingSlipDetails(s, invoice, options, invoiceOptions, style, draft,
                                                  cellX, cellY, width);
    };
    gridTop = header.DrawGrid(gridTop, details, [](int, int, int&, int&) {});
    // The blocks at fixed positions, the addresses below the title's height.
    header.DrawFixedCompany();
    gridTop = header.DrawFixedAddresses(gridTop, header.lastTitleHeight);
    // The item table: code, description, quantity.
    int ids[kLItemColumnListSize];
    std::copy(std::begin(kLPackingSlipColumnOrder), std::end(kLPackingSlipColumnOrder), ids);
    LVColDynamicGlobal columns[kLItemColumnListSize] = {};
    char titles[kLItemColumnListSize][kLFixedBufferSize] = {};
    LInvoicePrinterInitItemColumns(columns, titles, ids, profile, false);
    LReportTable items(&profile, columns, kLItemTableFlags);
    char label[kLFixedBufferSize];
    LInvoiceGetPageFooterLabel(key, label);
    items.SetPageFooterLabel(label);
    LInvoicePrinterFillItemTable(items, invoice, ids, profile, false);
    bool compact = items.GetColumnCount() >= kLCompactItemColumns;
    LInvoicePrinterSizeItemColumns(s, items, columns, ids, &style, compact);
    // The notes, measured with the invoice's own.
    int footerHeight = 0, notesTextHeight = 0, notesHeight = 0;
    LInvoicePrinterMeasureNotes(profile, s, packingSlipOptions, invoice, frame, footerHeight,
                                notesTextHeight, notesHeight, &style);
    int margin = frame.left + LReportPixels(s, style.GetOptionDouble("TablePadding"));
    LReportTablePrinterColunm printed[kLReportTableMaxColumns];
    LReportTablePrinterGetColumns(s, items, margin, margin, printed, nullptr, false);
    // What follows the table stays with its last row.
    int gap = LReportPixels(s, kLInvoiceSlipGap);
    int footerBand = LReportPixels(s, ReportMeasureHeaderFooterBorderHeight(&style, false));
    int following = notesTextHeight + footerHeight + notesHeight + footerBand;
    // The table.
    y = gridTop;
    unsigned long page = 1;
    if (LReportTablePrinterPrintWithCols(s, items, y, frame, printed, page, following, 0, true,
                                         &style, compact)) {
        // The packing slip's notes and footer text, for an empty invoice that lives
        // in memory only.
        LQVTempRecordStorage storage;
        LInvoice empty;
        char notesKey[kLFixedBufferSize];
        LPackingSlipGetNotesKey(invoiceOptions, notesKey);
        storage.CreateNewRecord(empty, notesKey);
        LInvoicePrintNotes(profile, s, items, y, frame, packingSlipOptions, empty, page, true, true,
                           false, &style);
    }
    // The footer band at its place on this page, whatever y is.
    int footerBase = int(s.pageHeight) - frame.top;
    ReportDrawHeaderFooterBorder(s, frame.left, footerBase + gap - footerBand, frame.width, false,
                                 style);
    // The last page's furniture (no page label on a single page) and images.
    if (page == 1)
        page = 0;
    LReportPageHeaderFooter(s, items, page, frame, &style);
    style.DrawImages(kLStyleImageLayerLastPage, s);
    PrintingFunction_EndPage(s, &style);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LPackingSlipPrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LPackingSlipPrinterData&);
extern template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                                   LPackingSlipPrinterData&);
