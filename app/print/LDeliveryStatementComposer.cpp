/*
 * Fills the delivery statement's details rows and recipient block from the invoice, and
 * instantiates the printing for both surfaces. Each row is written into the next free slot, and
 * the count moves on only when the row is kept, so the next row overwrites a skipped one. A row
 * skipped last stays in the array uncounted, so callers must read no further than the returned
 * count.
 */
#include "app/print/LDeliveryStatementComposer.h"

#include "app/data/LBusinessDates.h"
#include "llib/gen/LCharsets.h"

namespace {

constexpr const char* kInvoiceDateLabel = "請求書発行日：";
constexpr const char* kIssueDateLabel = "納品書発行日：";

// A date field of the invoice in the business's date format; empty without a date.
void FormattedDate(const LInvoice& invoice, const LOptions& options, const char* field, char* out) {
    char date[kLFixedBufferSize];
    invoice.GetString(field, "", date);
    // Cleared before the test, so a missing date gives an empty value and its row is dropped.
    out[0] = 0;
    if (date[0])
        LQVFormatDate(options, date, out);
}

} // namespace

int LDeliveryStatementDetailsRows(const LInvoice& invoice, const LOptions& options,
                                  const LInvoiceOptions& invoiceOptions, bool draft,
                                  LInvoiceDetailsRow (&rows)[kLDeliveryDetailsMaxRows]) {
    // With an empty number, an invoice date, no issue date and a salesperson, the date takes slot
    // 0, the issue date's label goes into slot 1 uncounted, the salesperson overwrites it there,
    // and the result is 2.
    int count = 0;
    // The number, or the draft mark.
    LInvoiceDetailsRow& number = rows[count];
    invoiceOptions.GetOptionText("InvoiceNoTitle", number.label);
    utf8strlcpy(number.value, draft ? kLDraftNumberText : invoice.GetPrimaryKey(),
                sizeof number.value);
    if (number.value[0])
        ++count;
    // The invoice's date.
    LInvoiceDetailsRow& date = rows[count];
    utf8strlcpy(date.label, kInvoiceDateLabel, sizeof date.label);
    FormattedDate(invoice, options, "Date", date.value);
    if (date.value[0])
        ++count;
    // The statement's issue date.
    LInvoiceDetailsRow& issued = rows[count];
    utf8strlcpy(issued.label, kIssueDateLabel, sizeof issued.label);
    FormattedDate(invoice, options, "IssuedDate", issued.value);
    if (issued.value[0] && invoiceOptions.GetOptionBool("PrintDueDate"))
        ++count;
    // The salesperson.
    LInvoiceDetailsRow& salesperson = rows[count];
    invoiceOptions.GetOptionText("SalespersonTitle", salesperson.label);
    invoice.GetString("SalesPerson", "", salesperson.value);
    if (salesperson.value[0])
        ++count;
    return count;
}

void LDeliveryStatementGetRecipient(const LInvoice& invoice, LStyledAddress& recipient) {
    utf8strlcpy(recipient.title, kLDeliveryRecipientTitle, sizeof recipient.title);
    invoice.GetString("RecipientName", "", recipient.name);
    invoice.GetString("DeliveryAddress", "", recipient.address);
    // Clears whatever the caller's block held, as this recipient has only a name and an address.
    recipient.extra.Empty();
}

template void PrintingFunction<LPDFWriter>(LPDFWriter&, LDeliveryStatementPrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LDeliveryStatementPrinterData&);
