#pragma once
// The statement of account of one customer for a period:
// PrintingFunction(surface, LStatementPrinterData) draws the header blocks of the
// business's invoice style (title, company, logo, the customer's address and a details
// block with the period and the opening balance), one table of the customer's invoices,
// payments, refunds and credit notes in the period with a running balance and a totals
// row, then the statement's comment and the page furniture.
//
// The period is the one the printer data gives, or by default from the first of this
// month (of the previous month up to the 14th) to the end of today, reaching back to the
// customer's oldest due date less its payment terms. Everything dated before the period
// is folded into the opening balance; what is dated after it is left out.
//
// A document belongs to the statement when its "Customer" equals the customer's key
// byte for byte: two customers whose names differ only in case are two customers.
// Records are only read; what reading derives stays in copies.

#include "app/data/LCustomer.h"
#include "app/data/LDocumentOptions.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LStatementComments.h"

#include <algorithm>
#include <ctime>
#include <iterator>

// The statement table's columns: date, document, items or reference, status, charge,
// credit, balance.
extern const LVColDynamicGlobal StatementTableCols[8];
inline constexpr int kLStatementCellCharge = 4;
inline constexpr int kLStatementCellCredit = 5;
inline constexpr int kLStatementCellBalance = 6;
// The default period starts this month after this day of the month, else the month before.
inline constexpr int kLStatementLastDayOfPreviousMonth = 14;
// The credit note's list of invoices keeps at most this many bytes.
inline constexpr size_t kLStatementAppliedListSize = 100;

// The customer of a statement, read as a copy: its key (the printed name), the full
// address, the extra text, the opening balance, the oldest due date and the terms.
struct LStatementCustomer {
    LCustomer record;
    char name[kLFixedBufferSize] = {};
    LStringLongTemplate<char> address;
    LStringLongTemplate<char> additionalInfo;
};
void LStatementReadCustomer(LProfile& profile, const char* key, LStatementCustomer& out);

// The first and last moment of the statement's period.
void LStatementGetPeriod(const LStatementPrinterData& data, const LCustomer& customer, time_t& from,
                         time_t& to);

// The sums of the statement: the opening balance (with what lies before the period),
// the charges (invoices, refunds) and the credits (payments, credit notes).
struct LStatementSums {
    long long opening = 0;
    long long charges = 0;
    long long credits = 0;
    long long balance = 0;
};

// Fills the table (StatementTableCols, sort column 0) with a row per document of the
// customer in the period, sorted as the printer data asks, each with the running
// balance, and the totals row; the sums as they stand at the end.
void LStatementFillTable(LProfile& profile, const LStatementPrinterData& data,
                         const LStatementCustomer& customer, LReportTable& table,
                         LStatementSums& sums);

// The texts of the details block: the period's dates in the business's format, and the
// opening balance (empty when it is 0).
struct LStatementDetailsTexts {
    char fromLabel[kLFixedBufferSize] = {};
    char from[kLFixedBufferSize] = {};
    char toLabel[kLFixedBufferSize] = {};
    char to[kLFixedBufferSize] = {};
    char openingLabel[kLFixedBufferSize] = {};
    char opening[kLFixedBufferSize] = {};
};
void LStatementGetDetailsTexts(const LStatementPrinterData& data, const LCustomer& customer,
                               long long openingBalance, const LOptions& options,
                               const LStatementOptions& statementOptions,
                               LStatementDetailsTexts& texts);

// Draws the details block with its top at y and leaves y below its last row (not below
// its bottom padding); x is not changed. The font current on entry is current again
// afterwards, the text colour black.
template <class S>
void StatementPrinterPrintStatementDetails(S& s, const LStatementPrinterData& data,
                                           const LCustomer& customer, long long openingBalance,
                                           const LOptions& options,
                                           const LStatementOptions& statementOptions,
                                           LInvoiceStyleOptions& style, int& x, int& y, int width) {
    // Font, block style, layout.
    stTextAttributeSettings attributes;
    BlockStyleLayout layout(s);
    eInvoiceStyleBlockOptions blockStyle = LReportBeginDetailsBlock(s, style, attributes, layout);
    // The period and the texts.
    LStatementDetailsTexts texts;
    LStatementGetDetailsTexts(data, customer, openingBalance, options, statementOptions, texts);
    // The columns: labels in the left half.
    int inner = width - layout.paddingLeft - layout.paddingRight;
    int half = inner / 2;
    int labelX = x + layout.paddingLeft;
    int labelWidth = half - layout.paddingLeft;
    int valueX = x + half;
    int valueWidth = inner - labelWidth;
    // The rows that print and their heights.
    struct Row {
        const char* label;
        const char* value;
        int labelHeight, valueHeight;
    } rows[3];
    int count = 0, contentHeight = 0;
    for (auto [label, value] : {std::pair<const char*, const char*>{texts.fromLabel, texts.from},
                                {texts.toLabel, texts.to},
                                {texts.openingLabel, texts.opening}}) {
        if (!value[0])
            continue;
        Row& row = rows[count++];
        row = {label, value, LReportMeasureTextHeight(s, label, labelWidth),
               LReportMeasureTextHeight(s, value, valueWidth)};
        contentHeight += std::max(row.labelHeight, row.valueHeight);
    }
    // The decoration.
    ReportDrawStyleBlock(s, x, y, width, contentHeight + layout.paddingTop + layout.paddingBottom,
                         0, blockStyle, style);
    // The rows.
    y += layout.paddingTop;
    LReportSetTextColor(s, attributes.colour);
    for (int n = 0; n < count; ++n) {
        LReportDrawBlockText(s, layout, rows[n].label, labelX, y, labelWidth, rows[n].labelHeight,
                             attributes.alignment);
        LReportDrawBlockText(s, layout, rows[n].value, valueX, y, valueWidth, rows[n].valueHeight,
                             attributes.alignment);
        y += std::max(rows[n].labelHeight, rows[n].valueHeight);
    }
    LReportRestoreFont(s);
    LReportSetTextColorBlack(s);
}

template <class S>
void PrintingFunction(S& s, LStatementPrinterData& data) {
    LProfile& profile = data.profile;
    // The options, the business's own style, the customer. 2, 4. The first page; the
    // style fitted to the paper, its first-page images. 3. The frame, without the main
    // border's margin.
    LStyledOpening<LStatementOptions> opening(s, data, nullptr, false, false);
    const LOptions& options = opening.options;
    LStatementOptions& statementOptions = opening.document;
    LInvoiceOptions& invoiceOptions = opening.invoice;
    LCompanyOptions& company = opening.company;
    LInvoiceStyleOptions& style = opening.style;
    LReportLayoutData& frame = opening.frame;
    LStatementCustomer customer;
    LStatementReadCustomer(profile, data.customerKey ? data.customerKey : "", customer);
    // The paddings.
    int x = frame.left;
    int y = LStyledTakePaddings(s, style, frame);
    // The main border.
    ReportDrawMainBorder(s, frame.left, frame.top, frame.width, frame.height, style);
    // The grid, the title, the header band.
    char title[kLFixedBufferSize];
    statementOptions.GetOptionText("Title", title);
    LStyledHeaderSettings settings(options, invoiceOptions, style);
    LStyledHeader<S> header(s, frame, style, company, settings, title, data.smallPaper);
    int rowTop = header.DrawBand(x, y);
    // The customer's block, untitled; no ship-to block.
    utf8strlcpy(header.billTo.name, customer.name, sizeof header.billTo.name);
    header.billTo.address = customer.address;
    header.billTo.extra = customer.additionalInfo;
    header.shipTo.shown = false;
    if (header.BottomRowHolds(eTextBlockBillTo) || header.BottomRowHolds(eTextBlockShipTo))
        header.billTo.minimumHeight = header.billTo.Measure(s, style, header.CellWidth());
    // The period, the rows, their order and the running balance.
    // The columns of this statement: its amounts may need more room than the set widths.
    LVColDynamicGlobal columnWidths[std::size(StatementTableCols)];
    std::copy(std::begin(StatementTableCols), std::end(StatementTableCols), columnWidths);
    LReportTable table(&profile, columnWidths, kLReportTableFlags);
    LStatementSums sums;
    LStatementFillTable(profile, data, customer, table, sums);
    // The grid, the company and the customer at fixed positions.
    auto details = [&](int& cellX, int& cellY, int width) {
        StatementPrinterPrintStatementDetails(s, data, customer.record, sums.opening, options,
                                              statementOptions, style, cellX, cellY, width);
    };
    rowTop = header.DrawGrid(rowTop, details, [](int, int, int&, int&) {});
    header.DrawFixedCompany();
    rowTop = header.DrawFixedAddresses(rowTop);
    // The room of the comment and the footer band.
    int commentHeight = 0;
    LStatementPrinterMeasureComment(s, statementOptions, frame, commentHeight, &style);
    int footerBand = LReportPixels(s, ReportMeasureHeaderFooterBorderHeight(&style, false));
    int bottomReserve = commentHeight + footerBand;
    // The table.
    y = rowTop;
    unsigned long page = 1;
    int margin = frame.left + LReportPixels(s, style.GetOptionDouble("TablePadding"));
    LReportTablePrinterColunm columns[kLReportTableMaxColumns];
    LReportTableFitAmountColumns(s, table, columnWidths, margin, margin, &style);
    LReportTablePrinterGetColumns(s, table, margin, margin, columns, &style, false);
    // The comment, unless the table could not be printed whole.
    if (LReportTablePrinterPrintWithCols(s, table, y, frame, columns, page, 0, bottomReserve, true,
                                         &style, false))
        LStatementPrintComments(s, table, y, frame, statementOptions, page, &style);
    // The footer band at its place on this page.
    ReportDrawHeaderFooterBorder(s, frame.left, int(s.pageHeight) - footerBand - frame.top,
                                 frame.width, false, style);
    // The last page's furniture (no page label on a single page) and images.
    if (page == 1)
        page = 0;
    LReportPageHeaderFooter(s, table, page, frame, nullptr);
    style.DrawImages(kLStyleImageLayerLastPage, s);
    PrintingFunction_EndPage(s, &style);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LStatementPrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LStatementPrinterData&);
extern template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                                   LStatementPrinterData&);
