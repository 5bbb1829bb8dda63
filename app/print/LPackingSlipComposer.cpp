/*
 * Turns an invoice into the label and value rows of the packing slip's details block, and builds
 * the draft key under which its notes are printed. The rows are collected through one writer, so
 * the order of the calls is the printed order and an empty value leaves no gap. The template
 * printing code in the header calls both functions; its three surface versions are instantiated at
 * the end.
 */
#include "app/print/LPackingSlipComposer.h"

#include "app/data/LBusinessDates.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"

namespace {

// "PaymentTerms": 0 has no due date; 2, on account, is the default.
constexpr int kNoDueDateTerms = 0;
constexpr int kDefaultPaymentTerms = 2;
constexpr const char* kDraftKeyFormat = "DFT%d";

// Fills an array owned by the caller, which must have room for kLPackingSlipDetailsRows entries.
class RowWriter {
public:
    RowWriter(const LInvoice& invoice, LLabelValueRow* rows) : m_invoice(invoice), m_rows(rows) {}

    // A row of a label and a value, when the value is not empty.
    void Add(const char* label, const char* value, bool wideLabel = false) {
        // A row beyond the array's end is dropped silently, so a ninth row needs a larger
        // kLPackingSlipDetailsRows.
        if (!value[0] || m_count >= kLPackingSlipDetailsRows)
            return;
        LLabelValueRow& row = m_rows[m_count++];
        // The text is copied, which lets callers reuse their label and value buffers for the next
        // row.
        utf8strlcpy(row.label, label, sizeof row.label);
        utf8strlcpy(row.value, value, sizeof row.value);
        row.wideLabel = wideLabel;
    }
    // A row of an invoice field.
    void AddField(const char* label, const char* field, bool wideLabel = false) {
        char value[kLFixedBufferSize];
        m_invoice.GetString(field, "", value);
        Add(label, value, wideLabel);
    }
    int GetCount() const { return m_count; }

private:
    const LInvoice& m_invoice;
    LLabelValueRow* m_rows;
    int m_count = 0;
};

} // namespace

int LPackingSlipGetDetailsRows(const LInvoice& invoice, const LOptions& options,
                               const LInvoiceOptions& invoiceOptions, bool draft,
                               LLabelValueRow* rows) {
    RowWriter writer(invoice, rows);
    char label[kLFixedBufferSize];
    // Number, or the draft mark.
    invoiceOptions.GetOptionText("InvoiceNoTitle", label);
    writer.Add(label, draft ? kLDraftNumberText : invoice.GetPrimaryKey());
    writer.AddField("注文番号：", "OrderNumber");
    // Date and due date, in the business's printed format.
    char date[kLFixedBufferSize], formatted[kLFixedBufferSize] = {};
    invoice.GetString("Date", "", date);
    if (date[0])
        LQVFormatDate(options, date, formatted);
    invoiceOptions.GetOptionText("InvoiceDateTitle", label);
    writer.Add(label, formatted);
    // Without this reset, an invoice with no due date would show its own date as the due date.
    formatted[0] = 0;
    // An invoice without the field counts as 2 and so still gets a due date.
    if (invoice.GetInt("PaymentTerms", kDefaultPaymentTerms) != kNoDueDateTerms) {
        LDateTime::GetDateYYYYHMMHDD(LInvoiceCalculateDueDate(invoice), date);
        if (date[0])
            LQVFormatDate(options, date, formatted);
    }
    if (invoiceOptions.GetOptionBool("PrintDueDate"))
        writer.Add("支払い期日：", formatted);
    // Salesperson, shipping, references.
    invoiceOptions.GetOptionText("SalespersonTitle", label);
    writer.AddField(label, "SalesPerson");
    writer.AddField("発送方法：", "ShipBy");
    writer.AddField("トラッキング番号：", "TrackingRef");
    writer.AddField("取引先参照番号：", "CustomerPO", true);
    return writer.GetCount();
}

void LPackingSlipGetNotesKey(const LInvoiceOptions& invoiceOptions, char* key) {
    // The buffer must hold kLFixedBufferSize characters. A DraftNumber of 7 gives "DFT7"; the
    // option is only read, not advanced.
    tplsnprintf(key, kLFixedBufferSize, kDraftKeyFormat,
                invoiceOptions.GetOptionInt("DraftNumber"));
}

// These match the extern template declarations in the header; a new surface needs a line in both
// places.
template void PrintingFunction<LPDFWriter>(LPDFWriter&, LPackingSlipPrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LPackingSlipPrinterData&);
template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                            LPackingSlipPrinterData&);
