#pragma once
// The receipt of a payment, or the refund note of a refund ("IsRefund"):
// PrintingFunction(surface, LPaymentPrinterData) draws the title, the company, the
// customer, the payment's details, a table of the invoices the payment settles (each
// with its lines) or the refund refers to, the totals summed over those invoices with
// their taxes, the receipt's notes and footer text and the page furniture.
//
// Two layouts: the normal receipt takes the business's invoice style (header band, the
// header grid, styled blocks); the small receipt (small paper, Receipt/SmallReceipt)
// takes the small margins, the plain title and company header of the list reports, a
// right-aligned details block and no style in its tables and notes.
//
// Records are only read: the payment, its customer and its invoices are read as
// copies, so that nothing a reading derives is written back.

#include "app/data/LCustomer.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LInvoiceTemporary.h"
#include "app/data/LPayment.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LPlainReportHeader.h"
#include "llib/gen/LMap.h"

// The label column of the normal details block takes this share (in two-hundredths) of
// the text width.
inline constexpr int kLReceiptLabelShare = 130;
inline constexpr int kLReceiptShareWhole = 200;
// The customer of a quick cash sale: its block gets no minimum height.
inline constexpr const char* kLQuickSaleCustomer = "クイック請求書";

// The texts of the details block.
struct LReceiptDetailsTexts {
    char dateLabel[kLFixedBufferSize] = {};
    char date[kLFixedBufferSize] = {};
    char amountLabel[kLFixedBufferSize] = {};
    char amount[kLFixedBufferSize] = {};
    char methodLabel[kLFixedBufferSize] = {};
    char method[kLFixedBufferSize] = {};
    char numberLabel[kLFixedBufferSize] = {};
    char number[kLFixedBufferSize] = {};
};
void LReceiptGetDetailsTexts(const LPayment& payment, const LPaymentPrinterData& data,
                             const LOptions& options, const LReceiptOptions& receiptOptions,
                             LReceiptDetailsTexts& texts);

// Draws the details block with its top at y and moves y below it; x is not changed. With
// a style the normal layout (labels and values side by side), without one the small
// layout (each text right-aligned at the page's right edge, stacked). Leaves the block's
// font current and the text colour at its attributes'.
template <class S>
void PaymentPrinterPrintPaymentDetails(S& s, const LPayment& payment,
                                       const LPaymentPrinterData& data, const LOptions& options,
                                       const LReceiptOptions& receiptOptions,
                                       const LInvoiceStyleOptions* style, int& x, int& y,
                                       int width) {
    // Font and colour, left current.
    stTextAttributeSettings attributes;
    LInvoiceStyleOptions::GetTextAttributes(attributes, style);
    LReportSelectFont(s, LReportAttributeFont(s, attributes));
    LReportSetTextColor(s, attributes.colour);
    // The block style's paddings; no decoration.
    eInvoiceStyleBlockOptions blockStyle =
        style ? ReportGetBlockStyle(*style, "InvoiceDetailsHeaderStyle") : eBlockStyleNone;
    BlockStyleLayout layout(s);
    layout.MeasureLayout(s, blockStyle);
    // The texts.
    LReceiptDetailsTexts texts;
    LReceiptGetDetailsTexts(payment, data, options, receiptOptions, texts);
    if (style) {
        // Labels and values side by side.
        int inner = width - layout.paddingLeft - layout.paddingRight;
        int split = kLReceiptLabelShare * inner / kLReceiptShareWhole;
        int labelX = x + layout.paddingLeft;
        int labelWidth = split - layout.paddingLeft;
        int valueWidth = inner - labelWidth;
        // The amount has its room first, out of the labels' share (which keeps a quarter):
        // an amount of many digits stays on one line.
        const int amountWidth = LReportMeasureTextWidth(s, texts.amount) + 1;
        if (amountWidth > valueWidth) {
            labelWidth = std::max(inner - amountWidth, inner / 4);
            valueWidth = inner - labelWidth;
        }
        int valueX = labelX + labelWidth;
        auto row = [&](const char* label, const char* value) {
            int labelHeight = LReportMeasureTextHeight(s, label, labelWidth);
            int valueHeight = LReportMeasureTextHeight(s, value, valueWidth);
            LReportDrawBlockText(s, layout, label, labelX, y, labelWidth, labelHeight,
                                 attributes.alignment);
            LReportDrawBlockText(s, layout, value, valueX, y, valueWidth, valueHeight,
                                 attributes.alignment);
            y += std::max(labelHeight, valueHeight);
        };
        if (texts.date[0])
            row(texts.dateLabel, texts.date);
        row(texts.amountLabel, texts.amount);
        row(texts.methodLabel, texts.method);
        row(texts.numberLabel, texts.number);
        return;
    }
    // Stacked at the right edge: the labels in the widest label's width, the values
    // in the widest value's.
    int labelWidth = std::max({LReportMeasureTextWidth(s, texts.numberLabel),
                               LReportMeasureTextWidth(s, texts.dateLabel),
                               LReportMeasureTextWidth(s, texts.amountLabel)});
    int valueWidth =
        std::max({LReportMeasureTextWidth(s, texts.number), LReportMeasureTextWidth(s, texts.date),
                  LReportMeasureTextWidth(s, texts.amount)});
    int right = int(s.pageWidth) - x;
    LDrawTextFormat rightAligned(kLAlignRight, kLAlignTop, kLTextWrap, kLTextTrimClip);
    auto stacked = [&](const char* text, int columnWidth) {
        int height = LReportMeasureTextHeight(s, text, columnWidth);
        LReportSurfaceDrawText(s, text, right - columnWidth, y, columnWidth, height, rightAligned);
        y += height;
    };
    if (texts.date[0]) {
        stacked(texts.dateLabel, labelWidth);
        stacked(texts.date, valueWidth);
    }
    stacked(texts.amountLabel, labelWidth);
    stacked(texts.amount, valueWidth);
    stacked(texts.numberLabel, labelWidth);
    stacked(texts.number, valueWidth);
}

// The payment of a receipt and its customer, read as copies.
struct LReceiptPayment {
    LPayment payment;
    bool refund = false;
    char customer[kLFixedBufferSize] = {};
    char reference[kLFixedBufferSize] = {};
    long long amount = 0;
    // The customer's record: found, its key, full address and extra text.
    bool customerFound = false;
    char customerKey[kLFixedBufferSize] = {};
    LStringLongTemplate<char> fullAddress;
    LStringLongTemplate<char> additionalInfo;
};
void LReceiptReadPayment(LProfile& profile, const char* key, LReceiptPayment& out);
// "返金番号：" or "入金参照番号：" and the reference; empty without a reference.
void LReceiptGetReferenceLine(const LReceiptPayment& payment, char* out);

// The item table of the invoices a payment is applied to and the totals summed over
// them, with the empty invoice that carries the receipt's notes.
class LReceiptTables {
public:
    LReceiptTables(LProfile& profile, bool smallPaper);
    LReceiptTables(const LReceiptTables&) = delete;
    LReceiptTables& operator=(const LReceiptTables&) = delete;

    // Fills both tables and the notes' invoice from the payment's invoices; false when the
    // payment is applied to none (then only the notes' invoice is filled, empty).
    bool Fill(LReceiptPayment& payment, const char* key, const LOptions& options,
              const LInvoiceOptions& invoiceOptions);

    // The item columns' widths; their positions across the frame inset by the style's
    // TablePadding; the totals under them; the totals' height.
    template <class S>
    void Place(S& s, const LReportLayoutData& frame, const LInvoiceStyleOptions& style,
               const LInvoiceStyleOptions* tableStyle) {
        compact = items.GetColumnCount() >= kLCompactItemColumns;
        LInvoicePrinterSizeItemColumns(s, items, m_columns, m_ids, tableStyle, compact);
        int margin = frame.left + LReportPixels(s, style.GetOptionDouble("TablePadding"));
        LReportTablePrinterGetColumns(s, items, margin, margin, itemColumns, nullptr, false);
        LInvoicePrinterMeasureAndAlignTotals(s, tableStyle, totals, totalsColumns, itemColumns,
                                             m_ids);
        totalsHeight = LReportMeasureTableHeight(s, totals, totalsColumns, &style, compact);
    }

    LReportTable items;
    LReportTable totals;
    LReportTablePrinterColunm itemColumns[kLReportTableMaxColumns];
    LReportTablePrinterColunm totalsColumns[2];
    bool compact = false;
    int totalsHeight = 0;
    // What the notes read: the payment's key, customer and amount, the invoices' notes.
    LInvoiceTemporary notesDocument;

private:
    void ChooseColumns(LReceiptPayment& payment, const LOptions& options,
                       const LInvoiceOptions& invoiceOptions);
    void AddInvoiceRows(LReceiptPayment& payment, const char* key, LInvoice& invoice, int opened,
                        int listed, const LInvoiceOptions& invoiceOptions,
                        const LTaxOptions& taxOptions);
    void AddTotals(const LReceiptPayment& payment, const LInvoiceOptions& invoiceOptions);

    LProfile& m_profile;
    bool m_smallPaper;
    // The invoice line of a payment stands in the third cell when item codes are shown.
    bool m_showItemCode = false;
    int m_ids[kLItemColumnListSize] = {};
    LVColDynamicGlobal m_columns[kLItemColumnListSize] = {};
    char m_titles[kLItemColumnListSize][kLFixedBufferSize] = {};
    // The sums over the invoices, and the taxes by name.
    long long m_discount = 0;
    long long m_subTotal = 0;
    long long m_shipping = 0;
    long long m_total = 0;
    LMap<LMapStringKeyTemplate<char>, long long> m_taxes;
};

// The customer's block of a grid cell or a fixed position: titled "返金：" or "請求先：" in
// a cell, untitled at a fixed position; the customer's key, full address and extra text,
// or the payment's customer name alone in half the frame's width when the customer has
// no address. Then the reference line in the style's other-text attributes (header-text
// attributes at a fixed position).
template <class S>
void LReceiptPrintCustomer(S& s, const LReceiptPayment& payment, const LInvoiceStyleOptions& style,
                           const LReportLayoutData& frame, int minimumHeight, bool titled,
                           LStyleTextAttributeGetter referenceAttributes, int& x, int& y,
                           int width) {
    const char* title = !titled ? "" : payment.refund ? "返金：" : "請求先：";
    if (!titled || (payment.customerFound && !payment.fullAddress.IsEmpty()))
        PrintAddress(s, title, payment.customerKey, payment.fullAddress.c_str(),
                     payment.additionalInfo.c_str(), style, x, y, width, minimumHeight, false);
    else
        PrintAddress(s, title, payment.customer, "", "", style, x, y, frame.halfWidth,
                     minimumHeight, false);
    char line[kLFixedBufferSize];
    LReceiptGetReferenceLine(payment, line);
    if (!line[0])
        return;
    stTextAttributeSettings attributes;
    LReportGetBlockTextAttributes(style, referenceAttributes, attributes);
    LReportSetTextColor(s, attributes.colour);
    int height = LReportMeasureTextHeight(s, line, width);
    LReportDrawText(s, line, x, y, width, height, attributes.alignment);
    y += height;
}

template <class S>
void PrintingFunction(S& s, LPaymentPrinterData& data) {
    LProfile& profile = data.profile;
    const char* key = data.documentKey ? data.documentKey : "";
    bool small = data.smallPaper;
    // The options and the business's own style. 2, 3. The first page; the style fitted
    // to the paper, its first-page images. 4, 5. The frame without the main border's
    // margin; the paddings.
    LStyledOpening<LReceiptOptions> opening(s, data, nullptr, small, false);
    const LOptions& options = opening.options;
    LReceiptOptions& receiptOptions = opening.document;
    LInvoiceOptions& invoiceOptions = opening.invoice;
    LCompanyOptions& company = opening.company;
    LInvoiceStyleOptions& style = opening.style;
    LReportLayoutData& frame = opening.frame;
    int x = frame.left;
    int y = LStyledTakePaddings(s, style, frame);
    // The main border from y, on small paper too.
    ReportDrawMainBorder(s, frame.left, y, frame.width, frame.height, style);
    // The grid and the title.
    char title[kLFixedBufferSize];
    receiptOptions.GetOptionText("Title", title);
    LStyledHeaderSettings settings(options, invoiceOptions, style);
    LStyledHeader<S> header(s, frame, style, company, settings, title, false);
    // The header band of a normal receipt.
    int rowTop = small ? y : header.DrawBand(x, y);
    // The payment and its customer.
    LReceiptPayment payment;
    LReceiptReadPayment(profile, key, payment);
    const LInvoiceStyleOptions* tableStyle = small ? nullptr : &style;
    if (small) {
        // The plain title, the plain company header, the details and the customer.
        LReportPrintTitle(s, frame, title, rowTop);
        PrintCompanyDetails(s, profile, x, y, true, receiptOptions.GetOptionDouble("LogoHeight"),
                            0);
        int detailsY = rowTop;
        PaymentPrinterPrintPaymentDetails(s, payment.payment, data, options, receiptOptions,
                                          nullptr, x, detailsY, frame.halfWidth);
        y += LReportDrawTextWrap(s, payment.customer, x, y, frame.halfWidth);
        char line[kLFixedBufferSize];
        LReceiptGetReferenceLine(payment, line);
        if (line[0])
            y += LReportDrawTextWrap(s, line, x, y, frame.halfWidth);
        rowTop = std::max(y, detailsY) + LTextBlockGridRowGap(s);
    } else {
        // The customer block's minimum height.
        int minimumHeight = 0;
        if (payment.customer[0] && strcmp(payment.customer, kLQuickSaleCustomer) != 0) {
            int measureX = x, measureY = y;
            if (payment.customerFound && !payment.fullAddress.IsEmpty()) {
                if (header.BottomRowHolds(eTextBlockBillTo))
                    minimumHeight =
                        PrintAddress(s, "", payment.customerKey, payment.fullAddress.c_str(),
                                     payment.additionalInfo.c_str(), style, measureX, measureY,
                                     header.CellWidth(), 0, true);
            } else {
                minimumHeight = PrintAddress(s, "", payment.customer, "", "", style, measureX,
                                             measureY, frame.halfWidth, 0, true);
            }
        }
        // The grid: the details and the customer are the receipt's own.
        header.shipTo.shown = false;
        auto own = [&](int kind, int& cellX, int& cellY, int width) {
            if (kind == eTextBlockDetails)
                PaymentPrinterPrintPaymentDetails(s, payment.payment, data, options, receiptOptions,
                                                  &style, cellX, cellY, width);
            else if (kind == eTextBlockBillTo && !settings.addressPositioning)
                LReceiptPrintCustomer(s, payment, style, frame, minimumHeight, true,
                                      &LInvoiceStyleOptions::GetOtherTextAttributes, cellX, cellY,
                                      width);
            else
                return kind == eTextBlockBillTo || kind == eTextBlockShipTo;
            return true;
        };
        rowTop = header.DrawGridOwn(rowTop, own, [](int, int, int&, int&) {});
        // The company at a fixed position.
        header.DrawFixedCompany();
        // The customer at a fixed position, untitled.
        if (settings.addressPositioning) {
            int gap = LTextBlockGridRowGap(s);
            int fixedX = LReportPositionedX(s, settings.billToLeft);
            int fixedY = LReportPixels(s, settings.billToTop);
            LReceiptPrintCustomer(s, payment, style, frame, minimumHeight, false,
                                  &LInvoiceStyleOptions::GetHeaderTextAttributes, fixedX, fixedY,
                                  header.CellWidth());
            rowTop = std::max(rowTop - gap, fixedY) + gap;
        }
    }
    // The invoices and the totals.
    LReceiptTables tables(profile, small);
    bool withInvoices = tables.Fill(payment, key, options, invoiceOptions);
    int footerBand =
        small ? 0 : LReportPixels(s, ReportMeasureHeaderFooterBorderHeight(&style, false));
    int footerLine =
        int(s.pageHeight) + LReportPixels(s, kLInvoiceSlipGap) - footerBand - frame.top;
    y = rowTop;
    unsigned long page = 1;
    if (withInvoices) {
        tables.Place(s, frame, style, tableStyle);
        // What follows the tables, measured.
        int footerHeight = 0, notesTextHeight = 0, notesHeight = 0;
        LInvoicePrinterMeasureNotes(profile, s, receiptOptions, tables.notesDocument, frame,
                                    footerHeight, notesTextHeight, notesHeight, tableStyle);
        int bottomReserve = footerHeight + notesTextHeight + notesHeight + footerBand;
        // The tables and the notes.
        if (LReportTablePrinterPrintWithCols(s, tables.items, y, frame, tables.itemColumns, page,
                                             tables.totalsHeight, bottomReserve, true, tableStyle,
                                             tables.compact) &&
            LReportTablePrinterPrintWithCols(s, tables.totals, y, frame, tables.totalsColumns, page,
                                             0, bottomReserve, false, tableStyle, false))
            LInvoicePrintNotes(profile, s, tables.items, y, frame, receiptOptions,
                               tables.notesDocument, page, true, true, false, tableStyle);
    } else {
        LInvoicePrintNotes(profile, s, tables.items, y, frame, receiptOptions, tables.notesDocument,
                           page, true, true, false, tableStyle);
    }
    // The footer band of a normal receipt, at its place on this page.
    if (!small)
        ReportDrawHeaderFooterBorder(s, frame.left, footerLine, frame.width, false, style);
    // The last page's furniture (not on a receipt without invoices); 18. the end.
    if (withInvoices) {
        if (page == 1)
            page = 0;
        LReportPageHeaderFooter(s, tables.items, page, frame, tableStyle);
    }
    style.DrawImages(kLStyleImageLayerLastPage, s);
    PrintingFunction_EndPage(s, &style);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LPaymentPrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LPaymentPrinterData&);
extern template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                                   LPaymentPrinterData&);
