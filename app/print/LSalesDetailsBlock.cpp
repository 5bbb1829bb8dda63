/*
 * Builds the label and value rows that describe an order, a quote or a credit note. Each of the
 * three public functions appends to the caller's row list, without resetting it, in the order the
 * rows are to appear. The date and number rows are added unconditionally, while the others depend
 * on a filled field and, for the salesperson, on an option. The helpers read into local buffers
 * and pass them to the list's Add, which copies the text into the row.
 */
#include "app/print/LSalesDetailsBlock.h"

#include "app/data/LBusinessDates.h"
#include "app/print/LInvoiceDetailsBlock.h"
#include "llib/gen/LCharsets.h"

namespace {

// The labels that orders and credit notes do not take from the options.
constexpr const char* kQuoteNumberLabel = "見積書番号：";
constexpr const char* kShipByLabel = "発送方法：";
constexpr const char* kTrackingLabel = "トラッキング番号：";
constexpr const char* kCustomerReferenceLabel = "取引先参照番号：";
constexpr const char* kOrderNumberLabel = "注文番号：";

// The date row: always there, the text of an unset date when the document has none.
template <class Options>
void AddDateRow(LSalesDetailsRows& rows, const LRecord& document, const LOptions& options,
                const Options& documentOptions, const char* labelKey) {
    char date[kLFixedBufferSize], formatted[kLFixedBufferSize], label[kLFixedBufferSize];
    document.GetString("Date", "", date);
    // No test for an empty date here, unlike the field rows: the empty default goes through the
    // formatter too, so the row is added either way.
    LQVFormatDate(options, date, formatted);
    documentOptions.GetOptionText(labelKey, label);
    rows.Add(label, formatted);
}

// The number is the document's key.
template <class Options>
LSalesDetailsRow& AddNumberRow(LSalesDetailsRows& rows, const LRecord& document,
                               const Options& documentOptions, const char* labelKey, bool draft) {
    char label[kLFixedBufferSize];
    documentOptions.GetOptionText(labelKey, label);
    // The returned reference points into the list, so a caller can still adjust the stored row, as
    // the credit note does.
    return rows.Add(label, draft ? kLDraftNumberText : document.GetPrimaryKey());
}

// A row of one of the document's fields under a fixed label; none when the field is
// empty.
void AddFieldRow(LSalesDetailsRows& rows, const LRecord& document, const char* field,
                 const char* label,
                 LSalesDetailsRow::LabelWidth width = LSalesDetailsRow::kColumn) {
    char value[kLFixedBufferSize];
    document.GetString(field, "", value);
    // Skipping an empty value keeps a label from standing alone.
    if (value[0])
        rows.Add(label, value, width);
}

// The salesperson, when the "Invoice" options print one and the document has one.
void AddSalespersonRow(LSalesDetailsRows& rows, const LRecord& document,
                       const LInvoiceOptions& invoiceOptions) {
    if (!invoiceOptions.GetOptionBool("PrintSalesperson"))
        return;
    char label[kLFixedBufferSize];
    invoiceOptions.GetOptionText("SalespersonTitle", label);
    // The label comes from the options but the name from the document, so an empty name still
    // drops the row here.
    AddFieldRow(rows, document, "SalesPerson", label, LSalesDetailsRow::kWidened);
}

} // namespace

LSalesDetailsRow& LSalesDetailsRows::Add(const char* label, const char* value,
                                         LSalesDetailsRow::LabelWidth width) {
    // When the list is full, count stays put and the last row is overwritten: with count equal to
    // kLSalesDetailsMaxRows the index is count - 1. A further row therefore replaces the last one
    // instead of writing past the array.
    LSalesDetailsRow& row = rows[count < kLSalesDetailsMaxRows ? count++ : count - 1];
    // The slot may hold an earlier row, so it is reset first; otherwise settings such as
    // measuredApart would carry over.
    row = LSalesDetailsRow();
    row.labelWidth = width;
    utf8strlcpy(row.label, label, sizeof row.label);
    utf8strlcpy(row.value, value, sizeof row.value);
    return row;
}

void LOrderGetDetailsRows(const LOrder& order, const LOptions& options,
                          const LOrderOptions& orderOptions, const LInvoiceOptions& invoiceOptions,
                          bool draft, LSalesDetailsRows& rows) {
    // With only ShipBy filled and PrintSalesperson off, an order adds three rows: date, number and
    // shipping method.
    AddDateRow(rows, order, options, orderOptions, "OrderDateTitle");
    AddNumberRow(rows, order, orderOptions, "OrderNoTitle", draft);
    AddFieldRow(rows, order, "QuoteNumber", kQuoteNumberLabel);
    AddSalespersonRow(rows, order, invoiceOptions);
    AddFieldRow(rows, order, "ShipBy", kShipByLabel);
    AddFieldRow(rows, order, "TrackingRef", kTrackingLabel);
    AddFieldRow(rows, order, "CustomerPO", kCustomerReferenceLabel,
                LSalesDetailsRow::kWidenedWhenDrawn);
}

void LQuoteGetDetailsRows(const LQuote& quote, const LOptions& options,
                          const LQuoteOptions& quoteOptions, const LInvoiceOptions& invoiceOptions,
                          bool draft, LSalesDetailsRows& rows) {
    AddDateRow(rows, quote, options, quoteOptions, "QuoteDateTitle");
    AddNumberRow(rows, quote, quoteOptions, "QuoteNoTitle", draft);
    // A quote adds two rows, or three with a salesperson.
    AddSalespersonRow(rows, quote, invoiceOptions);
}

void LCreditNoteGetDetailsRows(const LCreditNote& note, const LOptions& options,
                               const LCreditNoteOptions& noteOptions,
                               const LInvoiceOptions& invoiceOptions, bool draft,
                               LSalesDetailsRows& rows) {
    AddDateRow(rows, note, options, noteOptions, "DateTitle");
    // A draft's row is as tall as its number would be.
    LSalesDetailsRow& number = AddNumberRow(rows, note, noteOptions, "NumberTitle", draft);
    number.measuredApart = true;
    // The key is read from the note again because a draft's value holds the draft text. For a
    // numbered note both texts come from the same key.
    utf8strlcpy(number.measured, note.GetPrimaryKey(), sizeof number.measured);
    AddFieldRow(rows, note, "OrderNumber", kOrderNumberLabel);
    AddSalespersonRow(rows, note, invoiceOptions);
}
