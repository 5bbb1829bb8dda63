#pragma once
// The order, quote and credit-note composers: PrintingFunction(surface, LOrderPrinterData),
// (surface, LQuotePrinterData) and (surface, LCreditNotePrinterData) draw one whole
// document, all its pages, on a PDF writer, a printer surface (through
// LPrintFunctionTemplate) or a thumbnail bitmap. They are one composer, driven by the
// document's LSalesDocumentKind and its types (LSalesDocumentTraits).
//
// The page, in order, as the invoice's (LInvoiceComposer.h) without its status stamp,
// seal stamps, bottom custom fields and remittance slip: the style's first-page images;
// the main border and the header band; the grid of header blocks with the document's own
// details block (LSalesDetailsBlock.h); the company and addresses at fixed positions; the
// item and totals tables; the notes and footer text of the document's option record
// ("Order", "Quote", "CreditNote"); the footer band; the last page's furniture and
// images. Where they differ from the invoice:
//
// - the style is always the business's "InvoiceStyle";
// - the bill-to block has no extra text; the ship-to block is the document's shipping
//   address, even when it repeats the billing one, and both blocks are drawn as tall as
//   the taller when one of them sits in the grid's bottom row; a credit note has no
//   ship-to block and no address title;
// - the notes text and footer text are always the option record's current ones;
// - the footer band lies where it would without the style's FooterPadding (the padding
//   still raises the bottom of what flows over pages);
// - the last page's furniture is drawn without the style: no main border, the page label
//   in the default text attributes;
// - the quote keeps the header band's room above the band as well as below it;
// - the page label: "注文番号%sの" and "見積書番号%s、" with the number, none on credit
//   notes (the label shows only "ページ" and the page number).
//
// Records are only read: the document, the "Options", "Invoice", "Company", "InvoiceStyle"
// and document option records and the drafts list. A document that cannot be opened
// prints empty.

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LDocuments.h"
#include "app/print/LNotesFooterText.h"
#include "app/print/LReportPrinterData.h"
#include "app/print/LSalesDetailsBlock.h"
#include "app/print/LStyledDocument.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>

// Between the page's bottom limit and the footer band's top (inches).
inline constexpr double kLSalesDocumentFooterGap = 0.09;

// What sets one document type apart from the others.
struct LSalesDocumentKind {
    // Where its drafts are kept.
    const char* draftsList;
    // The label of its pages, "%s" the number; empty for a label of the page number only.
    const char* pageFooterLabelFormat;
    // The header band's room is also kept above the band.
    bool bandRoomAboveBand;
    // The address blocks carry the "Invoice" options' titles ("HideBillShipLabels").
    bool addressTitles;
    // It has a ship-to block.
    bool shipTo;
};

inline constexpr LSalesDocumentKind kLOrderKind = {kLListOrdersDrafts, "注文番号%sの", false, true,
                                                   true};
inline constexpr LSalesDocumentKind kLQuoteKind = {kLListQuotesDrafts, "見積書番号%s、", true, true,
                                                   true};
inline constexpr LSalesDocumentKind kLCreditNoteKind = {kLListCreditNotesDrafts, "", false, false,
                                                        false};

// The types of one document: its record, its option record, how it is opened, its totals
// rows and its details block.
template <class Data>
struct LSalesDocumentTraits;

template <>
struct LSalesDocumentTraits<LOrderPrinterData> {
    using Document = LOrder;
    using Options = LOrderOptions;
    static constexpr const LSalesDocumentKind& kKind = kLOrderKind;
    static constexpr auto Open = LOrderOpen;
    static constexpr auto FillTotals = LOrderPrinterInitTotalTable;
    static constexpr auto PrintDetails = [](auto&... args) {
        OrderPrinterPrintOrderDetails(args...);
    };
};

template <>
struct LSalesDocumentTraits<LQuotePrinterData> {
    using Document = LQuote;
    using Options = LQuoteOptions;
    static constexpr const LSalesDocumentKind& kKind = kLQuoteKind;
    static constexpr auto Open = LQuoteOpen;
    static constexpr auto FillTotals = LQuotePrinterInitTotalTable;
    static constexpr auto PrintDetails = [](auto&... args) {
        QuotePrinterPrintQuoteDetails(args...);
    };
};

template <>
struct LSalesDocumentTraits<LCreditNotePrinterData> {
    using Document = LCreditNote;
    using Options = LCreditNoteOptions;
    static constexpr const LSalesDocumentKind& kKind = kLCreditNoteKind;
    static constexpr auto Open = LCreditNoteOpen;
    static constexpr auto FillTotals = LCreditNotePrinterInitTotalTable;
    static constexpr auto PrintDetails = [](auto&... args) {
        CreditNotePrinterPrintCreditNoteDetails(args...);
    };
};

// The address blocks of a document of the kind: the customer's name and the billing
// address; the shipping address (an empty one draws nothing); titles from the "Invoice"
// options unless "HideBillShipLabels".
void LSalesDocumentGetAddresses(const LSalesDocumentKind& kind, const LRecord& document,
                                const LInvoiceOptions& invoiceOptions, LStyledAddress& billTo,
                                LStyledAddress& shipTo);

// The label of the document's pages (kLFixedBufferSize bytes).
void LSalesDocumentGetPageFooterLabel(const LSalesDocumentKind& kind, const char* key, char* label);

// The minimum height of the address blocks: when one of them sits in an outer cell of the
// grid's bottom row, the taller of those measured, both drawn at least that tall; a
// ship-to block with nothing to show measures 0 and takes the height away.
template <class S>
int LSalesDocumentAddressHeight(S& s, const LStyledHeader<S>& header,
                                const LInvoiceStyleOptions& style) {
    int height = 0;
    if (header.BottomRowHolds(eTextBlockBillTo))
        height = header.billTo.Measure(s, style, header.CellWidth());
    if (header.shipTo.shown && header.BottomRowHolds(eTextBlockShipTo)) {
        int shipTo = header.shipTo.Measure(s, style, header.CellWidth());
        height = shipTo == 0 ? 0 : std::max(height, shipTo);
    }
    return height;
}

// The composer of the three.
template <class S, class Data>
void LSalesDocumentPrint(S& s, Data& data) {
    using Traits = LSalesDocumentTraits<Data>;
    const LSalesDocumentKind& kind = Traits::kKind;
    LProfile& profile = data.profile;
    const char* key = data.documentKey ? data.documentKey : "";
    // The options; the first page, a black stroke of width 1; the business's style,
    // its first-page images under everything. 3. The company and the frame.
    LStyledOpening<typename Traits::Options> opening(s, data, nullptr, false, true);
    const LOptions& options = opening.options;
    typename Traits::Options& documentOptions = opening.document;
    LInvoiceOptions& invoiceOptions = opening.invoice;
    LCompanyOptions& company = opening.company;
    LInvoiceStyleOptions& style = opening.style;
    LReportLayoutData& frame = opening.frame;
    // The title; the document.
    char title[kLFixedBufferSize];
    documentOptions.GetOptionText("Title", title);
    typename Traits::Document document;
    Traits::Open(profile, document, key);
    // The paddings: the footer's raises the bottom of every page, the header's (and on
    // a quote the band's room) moves the first page's top. The footer band ignores the
    // footer's padding.
    int bandRoom = LReportPixels(s, ReportMeasureHeaderFooterBorderHeight(&style, true));
    int footerBase = int(s.pageHeight) - frame.top;
    int x = frame.left;
    int y = LStyledTakePaddings(s, style, frame);
    if (kind.bandRoomAboveBand)
        y += bandRoom;
    // The grid.
    LStyledHeaderSettings settings(options, invoiceOptions, style);
    LStyledHeader<S> header(s, frame, style, company, settings, title, data.smallPaper);
    // The main border and the header band.
    ReportDrawMainBorder(s, frame.left, frame.top, frame.width, frame.height, style);
    int gridTop = header.DrawBand(x, y);
    // A draft shows "[下書き]" for its number.
    bool draft =
        key[0] && LFileStoreListBase(profile.GetDataStore(), kind.draftsList, kLListKeyField)
                      .TestRecordExists(key);
    // The addresses, both at least as tall as the taller in the bottom row.
    LSalesDocumentGetAddresses(kind, document, invoiceOptions, header.billTo, header.shipTo);
    header.billTo.minimumHeight = LSalesDocumentAddressHeight(s, header, style);
    header.shipTo.minimumHeight = header.billTo.minimumHeight;
    // The grid.
    auto details = [&](int& cellX, int& cellY, int width) {
        Traits::PrintDetails(s, document, options, documentOptions, invoiceOptions, style, draft,
                             cellX, cellY, width);
    };
    gridTop = header.DrawGrid(gridTop, details, [](int, int, int&, int&) {});
    // The blocks at fixed positions.
    header.DrawFixedCompany();
    gridTop = header.DrawFixedAddresses(gridTop);
    // The tables.
    char label[kLFixedBufferSize];
    LSalesDocumentGetPageFooterLabel(kind, document.GetPrimaryKey(), label);
    LSalesDocumentTables tables(profile);
    tables.BuildItems(s, document, options, invoiceOptions, style, label);
    Traits::FillTotals(tables.totals, document, profile);
    tables.Place(s, frame, style);
    // What follows the tables, measured: the room kept below them.
    int footerHeight = 0, notesTextHeight = 0, notesHeight = 0;
    LInvoicePrinterMeasureNotes(profile, s, documentOptions, document, frame, footerHeight,
                                notesTextHeight, notesHeight, &style);
    int gap = LReportPixels(s, kLSalesDocumentFooterGap);
    int footerBand = LReportPixels(s, ReportMeasureHeaderFooterBorderHeight(&style, false));
    int bottomReserve = notesTextHeight + footerHeight + notesHeight + footerBand;
    // The tables from the grid's end. A table that can never fit a page ends the
    // document where it stopped.
    y = gridTop;
    unsigned long page = 1;
    if (tables.PrintItems(s, y, frame, page, bottomReserve, style) &&
        tables.PrintTotals(s, y, frame, page, bottomReserve, style, false)) {
        // Notes, notes text and footer text of the option record.
        LInvoicePrintNotes(profile, s, tables.items, y, frame, documentOptions, document, page,
                           true, true, false, &style);
    }
    // The footer band, the last page's furniture without the style, its images.
    LStyledDocumentEnd(s, tables.items, y, footerBase + gap - footerBand, frame, page, style,
                       nullptr);
}

template <class S>
void PrintingFunction(S& s, LOrderPrinterData& data) {
    LSalesDocumentPrint(s, data);
}
template <class S>
void PrintingFunction(S& s, LQuotePrinterData& data) {
    LSalesDocumentPrint(s, data);
}
template <class S>
void PrintingFunction(S& s, LCreditNotePrinterData& data) {
    LSalesDocumentPrint(s, data);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LOrderPrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LOrderPrinterData&);
extern template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                                   LOrderPrinterData&);
extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LQuotePrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LQuotePrinterData&);
extern template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                                   LQuotePrinterData&);
extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LCreditNotePrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LCreditNotePrinterData&);
extern template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                                   LCreditNotePrinterData&);
