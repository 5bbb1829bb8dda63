#pragma once
// The details blocks of orders, quotes and credit notes: a list of labels and values in
// the header grid's details cell, inside the decoration of the details block style
// (InvoiceDetailsHeaderStyle, or the global one), like the invoice's but with rows of
// their own:
//
// - order: date, number (or "[下書き]"), the quote it came from, salesperson, shipping
//   method, tracking number, customer reference (fixed labels for the last four but the
//   salesperson's);
// - quote: date, number, salesperson;
// - credit note: date, number, the order it refers to, salesperson; its text column is
//   set in by only half the left and a quarter of the right padding.
//
// The date row is always there (a document without a date shows the text of an unset
// date). Labels take the left half of the text column and values the right half; a long
// salesperson label (and on orders the customer reference's) pushes only its own value to
// the right. The quote's and the credit note's blocks give back the font current on
// entry; the order's leaves its own font current. All leave the text colour black.

#include "app/data/LDocumentOptions.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/print/LBlockTextAttributes.h"
#include "app/print/LDetailsBlock.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportSurface.h"
#include "app/print/LStyledBlocks.h"
#include "llib/gen/LString.h"

#include <algorithm>

// The most rows a block has (the order's).
inline constexpr int kLSalesDetailsMaxRows = 7;

// One row of a block.
struct LSalesDetailsRow {
    enum LabelWidth : int {
        // The label column.
        kColumn,
        // The label's one-line width when wider than the column, measured and drawn so.
        kWidened,
        // Measured in the column, drawn in the widened width.
        kWidenedWhenDrawn,
    };
    LabelWidth labelWidth = kColumn;
    char label[kLFixedBufferSize] = {};
    char value[kLFixedBufferSize] = {};
    // Measured in place of the value when set (a draft credit note measures its number).
    bool measuredApart = false;
    char measured[kLFixedBufferSize] = {};

    const char* MeasuredValue() const { return measuredApart ? measured : value; }
};

// The rows of a block, in their order.
struct LSalesDetailsRows {
    LSalesDetailsRow rows[kLSalesDetailsMaxRows];
    int count = 0;

    // A new row at the end (the last one again when the block is full).
    LSalesDetailsRow& Add(const char* label, const char* value,
                          LSalesDetailsRow::LabelWidth width = LSalesDetailsRow::kColumn);
};

// How a block sets its text column in from its edges and whether it gives back the font.
struct LSalesDetailsLayout {
    // The column starts paddingLeft / leftPaddingDivisor in and ends paddingRight /
    // rightPaddingDivisor before the right edge.
    int leftPaddingDivisor;
    int rightPaddingDivisor;
    bool restoresFont;
};

inline constexpr LSalesDetailsLayout kLOrderDetailsLayout = {1, 1, false};
inline constexpr LSalesDetailsLayout kLQuoteDetailsLayout = {1, 1, true};
inline constexpr LSalesDetailsLayout kLCreditNoteDetailsLayout = {2, 4, true};

// The rows of each document; draft puts "[下書き]" for the number.
void LOrderGetDetailsRows(const LOrder& order, const LOptions& options,
                          const LOrderOptions& orderOptions, const LInvoiceOptions& invoiceOptions,
                          bool draft, LSalesDetailsRows& rows);
void LQuoteGetDetailsRows(const LQuote& quote, const LOptions& options,
                          const LQuoteOptions& quoteOptions, const LInvoiceOptions& invoiceOptions,
                          bool draft, LSalesDetailsRows& rows);
void LCreditNoteGetDetailsRows(const LCreditNote& note, const LOptions& options,
                               const LCreditNoteOptions& noteOptions,
                               const LInvoiceOptions& invoiceOptions, bool draft,
                               LSalesDetailsRows& rows);

// Draws the rows in their block at (x, y) in width; y ends below the block, x is not
// changed.
template <class S>
void LSalesDocumentPrintDetails(S& s, const LSalesDetailsRows& rows,
                                const LSalesDetailsLayout& layoutKind,
                                const LInvoiceStyleOptions& style, int& x, int& y, int width) {
    // The block font, made current; block style, layout.
    stTextAttributeSettings attributes;
    BlockStyleLayout layout(s);
    eInvoiceStyleBlockOptions blockStyle = LReportBeginDetailsBlock(s, style, attributes, layout);
    // The texts are the rows'. 3. The columns.
    int insetLeft = layout.paddingLeft / layoutKind.leftPaddingDivisor;
    int insetRight = layout.paddingRight / layoutKind.rightPaddingDivisor;
    int textWidth = width - insetLeft - insetRight;
    int labelX = x + insetLeft;
    int labelColumn = textWidth / 2 - insetLeft;
    int valueWidth = textWidth - labelColumn;
    // The rows' sizes.
    struct RowSize {
        int labelWidth, labelHeight, valueHeight, height;
    };
    auto measure = [&](const LSalesDetailsRow& row) {
        RowSize size;
        size.labelWidth = labelColumn;
        if (row.labelWidth != LSalesDetailsRow::kColumn)
            size.labelWidth = std::max(labelColumn, LReportMeasureTextWidth(s, row.label));
        int measuredWidth =
            row.labelWidth == LSalesDetailsRow::kWidened ? size.labelWidth : labelColumn;
        size.labelHeight = LReportMeasureTextHeight(s, row.label, measuredWidth);
        size.valueHeight = LReportMeasureTextHeight(s, row.MeasuredValue(), valueWidth);
        size.height = std::max(size.labelHeight, size.valueHeight);
        return size;
    };
    int contentHeight = 0;
    for (int n = 0; n < rows.count; ++n)
        contentHeight += measure(rows.rows[n]).height;
    // The decoration.
    ReportDrawStyleBlock(s, x, y, width, contentHeight + layout.paddingTop + layout.paddingBottom,
                         0, blockStyle, style);
    y += layout.paddingTop;
    // The rows in the attributes' colour.
    LReportSetTextColor(s, attributes.colour);
    for (int n = 0; n < rows.count; ++n) {
        const LSalesDetailsRow& row = rows.rows[n];
        RowSize size = measure(row);
        LReportDrawBlockText(s, layout, row.label, labelX, y, size.labelWidth, size.labelHeight,
                             attributes.alignment);
        LReportDrawBlockText(s, layout, row.value, labelX + size.labelWidth, y, valueWidth,
                             size.valueHeight, attributes.alignment);
        y += size.height;
    }
    // Below the block; black text.
    y += layout.paddingBottom;
    if (layoutKind.restoresFont)
        LReportRestoreFont(s);
    LReportSetTextColorBlack(s);
}

// The blocks of the grid's details cell.
template <class S>
void OrderPrinterPrintOrderDetails(S& s, const LOrder& order, const LOptions& options,
                                   const LOrderOptions& orderOptions,
                                   const LInvoiceOptions& invoiceOptions,
                                   const LInvoiceStyleOptions& style, bool draft, int& x, int& y,
                                   int width) {
    LSalesDetailsRows rows;
    LOrderGetDetailsRows(order, options, orderOptions, invoiceOptions, draft, rows);
    LSalesDocumentPrintDetails(s, rows, kLOrderDetailsLayout, style, x, y, width);
}

template <class S>
void QuotePrinterPrintQuoteDetails(S& s, const LQuote& quote, const LOptions& options,
                                   const LQuoteOptions& quoteOptions,
                                   const LInvoiceOptions& invoiceOptions,
                                   const LInvoiceStyleOptions& style, bool draft, int& x, int& y,
                                   int width) {
    LSalesDetailsRows rows;
    LQuoteGetDetailsRows(quote, options, quoteOptions, invoiceOptions, draft, rows);
    LSalesDocumentPrintDetails(s, rows, kLQuoteDetailsLayout, style, x, y, width);
}

template <class S>
void CreditNotePrinterPrintCreditNoteDetails(S& s, const LCreditNote& note, const LOptions& options,
                                             const LCreditNoteOptions& noteOptions,
                                             const LInvoiceOptions& invoiceOptions,
                                             const LInvoiceStyleOptions& style, bool draft, int& x,
                                             int& y, int width) {
    LSalesDetailsRows rows;
    LCreditNoteGetDetailsRows(note, options, noteOptions, invoiceOptions, draft, rows);
    LSalesDocumentPrintDetails(s, rows, kLCreditNoteDetailsLayout, style, x, y, width);
}
