#pragma once
// The invoice's details block: a list of labels and values (date, number or the draft
// mark, order number, due date, salesperson, shipping method, tracking number, customer
// reference, then the invoice's own top custom fields) in the header grid's details
// cell, inside the decoration of the details block style (InvoiceDetailsHeaderStyle, or
// the global one). Labels take the left half of the text column and values the right
// half; a long salesperson label pushes only its own value to the right. A value shorter
// than its label lines up with the label's last line.

#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/print/LBlockTextAttributes.h"
#include "app/print/LDetailsBlock.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportSurface.h"
#include "app/print/LStyledBlocks.h"
#include "llib/gen/LCharsets.h"

#include <algorithm>

// The number of a draft.
inline constexpr const char* kLDraftNumberText = "[下書き]";
// Opaque date values get a box this much wider than the value column.
inline constexpr int kLDetailsDateSlack = 5;

// One row of the list.
struct LInvoiceDetailsRow {
    enum Kind : int {
        kPlain,
        kDate,
        kSalesperson,
    };
    Kind kind = kPlain;
    char label[kLFixedBufferSize] = {};
    char value[kLFixedBufferSize] = {};
};

// The rows of an invoice that are present, in their order.
class LInvoiceDetailsRows {
public:
    LInvoiceDetailsRows(const LInvoice& invoice, const LOptions& options,
                        const LInvoiceOptions& invoiceOptions, bool draft)
        : m_invoice(invoice), m_options(options), m_invoiceOptions(invoiceOptions), m_draft(draft) {
    }

    // Calls visit(row) for each present row.
    template <class Visit>
    void ForEach(Visit visit) const;

private:
    // The row of one field of the invoice with the label of one option; false when the
    // field is empty.
    bool FieldRow(LInvoiceDetailsRow& row, const char* labelKey, const char* field) const;
    // The formatted date and due date; empty when the invoice has none.
    void GetDate(char* out) const;
    void GetDueDate(char* out) const;
    // How many top custom fields are printed: the stored count, but no more than the
    // record has fields (a field beyond them would be empty and take no room).
    int GetCustomFieldCount() const;
    void CustomFieldRow(LInvoiceDetailsRow& row, int n) const;

    const LInvoice& m_invoice;
    const LOptions& m_options;
    const LInvoiceOptions& m_invoiceOptions;
    bool m_draft;
};

template <class Visit>
void LInvoiceDetailsRows::ForEach(Visit visit) const {
    LInvoiceDetailsRow row;
    // Date.
    GetDate(row.value);
    if (row.value[0]) {
        row.kind = LInvoiceDetailsRow::kDate;
        m_invoiceOptions.GetOptionText("InvoiceDateTitle", row.label);
        visit(row);
    }
    // Number, or the draft mark.
    row.kind = LInvoiceDetailsRow::kPlain;
    m_invoiceOptions.GetOptionText("InvoiceNoTitle", row.label);
    utf8strlcpy(row.value, m_draft ? kLDraftNumberText : m_invoice.GetPrimaryKey(),
                sizeof row.value);
    visit(row);
    // Order number.
    if (FieldRow(row, "OrderNumColumnTitle", "OrderNumber"))
        visit(row);
    // Due date.
    GetDueDate(row.value);
    if (row.value[0] && m_invoiceOptions.GetOptionBool("PrintDueDate")) {
        row.kind = LInvoiceDetailsRow::kDate;
        m_invoiceOptions.GetOptionText("DueDateTitle", row.label);
        visit(row);
    }
    // Salesperson.
    if (m_invoiceOptions.GetOptionBool("PrintSalesperson") &&
        FieldRow(row, "SalespersonTitle", "SalesPerson")) {
        row.kind = LInvoiceDetailsRow::kSalesperson;
        visit(row);
    }
    // Shipping method, tracking number, customer reference.
    if (FieldRow(row, "ShipByColumnTitle", "ShipBy"))
        visit(row);
    if (FieldRow(row, "TrackingRefColumnTitle", "TrackingRef"))
        visit(row);
    if (FieldRow(row, "CustomerPONumColumnTitle", "CustomerPO"))
        visit(row);
    // The top custom fields; one with neither name nor value takes no room.
    int count = GetCustomFieldCount();
    for (int n = 1; n <= count; ++n) {
        CustomFieldRow(row, n);
        if (row.label[0] || row.value[0])
            visit(row);
    }
}

// Draws the block at (x, y) in width; y ends below it, x is not changed. The font current
// on entry is current again afterwards, the text colour black.
template <class S>
void InvoicePrinterPrintInvoiceDetails(S& s, const LInvoice& invoice, const LOptions& options,
                                       const LInvoiceOptions& invoiceOptions,
                                       const LInvoiceStyleOptions& style, bool draft, int& x,
                                       int& y, int width) {
    // Font, style, layout.
    stTextAttributeSettings attributes;
    BlockStyleLayout layout(s);
    eInvoiceStyleBlockOptions blockStyle = LReportBeginDetailsBlock(s, style, attributes, layout);
    // Geometry.
    int textWidth = width - layout.paddingLeft - layout.paddingRight;
    int labelWidth = textWidth / 2;
    int valueWidth = textWidth - labelWidth;
    int labelX = x + layout.paddingLeft;
    // The rows; 5. their sizes.
    struct RowSize {
        int labelWidth, labelHeight, valueHeight, height;
    };
    auto measure = [&](const LInvoiceDetailsRow& row) {
        RowSize size;
        size.labelWidth = labelWidth;
        if (row.kind == LInvoiceDetailsRow::kSalesperson)
            size.labelWidth = std::max(labelWidth, LReportMeasureTextWidth(s, row.label));
        size.labelHeight = LReportMeasureTextHeight(s, row.label, size.labelWidth);
        size.valueHeight = LReportMeasureTextHeight(s, row.value, valueWidth);
        size.height = std::max(size.labelHeight, size.valueHeight);
        return size;
    };
    LInvoiceDetailsRows rows(invoice, options, invoiceOptions, draft);
    int contentHeight = 0;
    rows.ForEach([&](const LInvoiceDetailsRow& row) { contentHeight += measure(row).height; });
    // The decoration; the text colour.
    ReportDrawStyleBlock(s, x, y, width, contentHeight + layout.paddingTop + layout.paddingBottom,
                         0, blockStyle, style);
    y += layout.paddingTop;
    LReportSetTextColor(s, attributes.colour);
    // The rows.
    rows.ForEach([&](const LInvoiceDetailsRow& row) {
        RowSize size = measure(row);
        int valueX = labelX + size.labelWidth;
        int valueY = y + std::max(0, size.labelHeight - size.valueHeight);
        int valueBox = valueWidth;
        if (!layout.textTransparent && row.kind == LInvoiceDetailsRow::kDate)
            valueBox += kLDetailsDateSlack;
        LReportDrawBlockText(s, layout, row.label, labelX, y, size.labelWidth, size.labelHeight,
                             attributes.alignment);
        LReportDrawBlockText(s, layout, row.value, valueX, valueY, valueBox, size.valueHeight,
                             attributes.alignment);
        y += size.height;
    });
    // Below the block; the caller's font, black text.
    y += layout.paddingBottom;
    LReportRestoreFont(s);
    LReportSetTextColorBlack(s);
}
