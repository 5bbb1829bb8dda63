/*
 * Reads the single rows of the printed details list out of the invoice record: dates, simple
 * fields and the invoice's own custom fields. An empty output text means that the row is absent,
 * which is how ForEach decides whether to visit it.
 */
#include "app/print/LInvoiceDetailsBlock.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LRecordFieldNumbers.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"

namespace {

// Payment terms without a due date: cash (0) and cash on delivery (1).
constexpr int kLastTermsWithoutDueDate = 1;
// Missing terms count as 2, just above the last terms without a due date, so such an invoice still
// gets one.
constexpr int kDefaultPaymentTerms = 2;

} // namespace

bool LInvoiceDetailsRows::FieldRow(LInvoiceDetailsRow& row, const char* labelKey,
                                   const char* field) const {
    // ForEach reuses one row object, so the kind left by a date or salesperson row must be reset
    // here.
    row.kind = LInvoiceDetailsRow::kPlain;
    m_invoice.GetString(field, "", row.value);
    if (!row.value[0])
        return false;
    // The label is fetched only for a present value; after false it still holds the previous row's
    // text.
    m_invoiceOptions.GetOptionText(labelKey, row.label);
    return true;
}

void LInvoiceDetailsRows::GetDate(char* out) const {
    char date[kLFixedBufferSize];
    m_invoice.GetString("Date", "", date);
    out[0] = 0;
    if (date[0])
        LQVFormatDate(m_options, date, out);
}

void LInvoiceDetailsRows::GetDueDate(char* out) const {
    out[0] = 0;
    int terms = m_invoice.GetInt("PaymentTerms", kDefaultPaymentTerms);
    if (terms >= 0 && terms <= kLastTermsWithoutDueDate)
        return;
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(LInvoiceCalculateDueDate(m_invoice), date);
    LQVFormatDate(m_options, date, out);
}

int LInvoiceDetailsRows::GetCustomFieldCount() const {
    return LRecordCountWithinFields(m_invoice, m_invoice.GetInt("CustomFieldsTopCount", 0));
}

void LInvoiceDetailsRows::CustomFieldRow(LInvoiceDetailsRow& row, int n) const {
    char field[kLFixedBufferSize];
    row.kind = LInvoiceDetailsRow::kPlain;
    // Numbers start at 1: n = 2 reads CustomFieldsTopName2 and CustomFieldsTopValue2.
    tplsnprintf(field, sizeof field, "CustomFieldsTopName%d", n);
    m_invoice.GetString(field, "", row.label);
    tplsnprintf(field, sizeof field, "CustomFieldsTopValue%d", n);
    m_invoice.GetString(field, "", row.value);
}
