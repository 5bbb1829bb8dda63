/*
 * Builds the rows of a totals table, label and amount pairs appended to an LReportTable in the
 * order they are to appear. LTaxSlots reads the numbered tax fields of a document, and its Read
 * decides whether a slot prints; that one test governs both the tax rows and the subtotal that tax
 * calls for. Invoices go through LInvoicePrinterFillTotalTable, which can add discount, shipping,
 * paid and balance rows, while orders, quotes and credit notes share FillTotalTable. Tax labels
 * come from the document, the other labels from the invoice options.
 */
#include "app/print/LTotalsTable.h"

#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordFieldNumbers.h"
#include "app/data/LRegionalDefaults.h"
#include "app/data/LTaxOptions.h"
#include "app/print/LItemTableColumns.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>

namespace {

constexpr LVColDynamicGlobal kEndMark = {nullptr, -1, 4, false};
// Used when a document stores no slot count; the LTaxSlots constructor still lowers it to the
// highest stored slot.
constexpr int kDefaultTaxSlotCount = 3;

// The document fields of one way of listing taxes.
struct TaxSlotFields {
    const char* count;
    const char* amount;
    const char* name;
};
constexpr TaxSlotFields kSeparateTaxSlots = {"TaxAmountCount", "TaxAmount", "TaxAmountName"};
constexpr TaxSlotFields kCombinedTaxSlots = {"TaxAmountCountCombined", "TaxAmountCombined",
                                             "TaxAmountNameCombined"};

void AddAmountRow(LReportTable& totals, int kind, const char* label, const char* amountText) {
    totals.AddRow(kind, {label, amountText});
}

void AddAmountRow(LReportTable& totals, int kind, const char* label, long long amount,
                  LProfile& profile) {
    char text[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), amount, text, "", false);
    AddAmountRow(totals, kind, label, text);
}

void AddLabelledRow(LReportTable& totals, int kind, const LInvoiceOptions& invoiceOptions,
                    const char* labelKey, long long amount, LProfile& profile) {
    char label[kLFixedBufferSize];
    invoiceOptions.GetOptionText(labelKey, label);
    AddAmountRow(totals, kind, label, amount, profile);
}

// Uses the same Read test as AddTaxRows, so true means that at least one tax row will follow.
bool AnySlotPrints(const LTaxSlots& slots) {
    for (int n = 1; n <= slots.GetCount(); ++n) {
        long long amount;
        char name[kLFixedBufferSize];
        if (slots.Read(n, amount, name))
            return true;
    }
    return false;
}

// A slot that does not print is skipped without ending the loop: with slot 2 at zero, slots 1 and
// 3 can still give rows, in slot order.
void AddTaxRows(LReportTable& totals, const LTaxSlots& slots, LProfile& profile) {
    for (int n = 1; n <= slots.GetCount(); ++n) {
        long long amount;
        char name[kLFixedBufferSize];
        if (slots.Read(n, amount, name))
            AddAmountRow(totals, kLReportRowDetail, name, amount, profile);
    }
}

// The option records of the tax rows, for the row functions that are given none.
struct TaxRowOptions {
    // Both records are opened here, so the members are ready for an LTaxSlots as soon as the
    // object exists.
    explicit TaxRowOptions(const LProfile& profile) {
        LOptionRecordOpen(profile, invoice);
        LOptionRecordOpen(profile, tax);
    }
    LInvoiceOptions invoice;
    LTaxOptions tax;
};

// Orders, quotes and credit notes: a subtotal when a tax row prints, the taxes, the total.
template <class Document>
void FillTotalTable(LReportTable& totals, const Document& document, LProfile& profile) {
    TaxRowOptions records(profile);
    LTaxSlots slots(document, records.invoice, records.tax);
    if (AnySlotPrints(slots))
        LInvoicePrinterTotalsAddSubtotal(totals, document, profile, records.invoice);
    AddTaxRows(totals, slots, profile);
    LInvoicePrinterTotalsAddTotal(totals, document, profile, records.invoice);
}

} // namespace

// Picks one family of field names for the whole life of the object, so amounts and names come from
// the same listing.
LTaxSlots::LTaxSlots(const LRecord& document, const LInvoiceOptions& invoiceOptions,
                     const LTaxOptions& taxOptions)
    : m_document(document), m_taxOptions(taxOptions) {
    bool separate = invoiceOptions.GetOptionBool("DisplayCombinedTaxSeparately");
    const TaxSlotFields& fields = separate ? kSeparateTaxSlots : kCombinedTaxSlots;
    m_amountField = fields.amount;
    m_nameField = fields.name;
    m_valueAddedTax = IsVATApplicable();
    // Slots beyond the highest stored one have neither amount nor name: none prints.
    int stored = std::max(LHighestNumberedField(document, m_amountField, true),
                          LHighestNumberedField(document, m_nameField, true));
    // The smaller of the two limits. With no stored count and a highest stored slot of 2, min(3,
    // 2) gives 2; with a stored count of 1 and the same slots, only slot 1 is read.
    m_count = std::min(document.GetInt(fields.count, kDefaultTaxSlotCount), stored);
}

// Slots are numbered from 1: n = 2 in the combined listing reads TaxAmountCombined2 and
// TaxAmountNameCombined2. Both outputs are filled even when the answer is false. A zero amount
// prints only where VAT applies and the tax options recognise the name as a zero rate; negative
// amounts print like positive ones.
bool LTaxSlots::Read(int n, long long& amount, char* name) const {
    char field[kLFixedBufferSize];
    tplsnprintf(field, sizeof field, "%s%d", m_amountField, n);
    amount = m_document.GetInt64(field, 0);
    tplsnprintf(field, sizeof field, "%s%d", m_nameField, n);
    m_document.GetString(field, "", name);
    return amount != 0 || (m_valueAddedTax && m_taxOptions.IsZeroVat(name));
}

// Two columns for the label and amount of each row; the third element is the end mark.
const LVColDynamicGlobal InvoiceSubTotalTableCols[3] = {
    {"", 17, kLColumnAlignRight, false},
    {"", 17, kLColumnAlignRight, false},
    kEndMark,
};

const LVColDynamicGlobal InvoiceSubTotalTableSmall[3] = {
    {"", 8, kLColumnAlignRight, false},
    {"", 12, kLColumnAlignRight, false},
    kEndMark,
};

// Opens the option records itself, so a caller needs only the document and the profile. The answer
// agrees with whether LInvoicePrinterTotalsAddTax would add a row.
template <class Document>
bool LInvoicePrinterTaxWillPrint(const Document& document, LProfile& profile) {
    TaxRowOptions records(profile);
    return AnySlotPrints(LTaxSlots(document, records.invoice, records.tax));
}

// Adds exactly one row in either case; deciding whether a subtotal is wanted is left to the
// caller.
template <class Document>
void LInvoicePrinterTotalsAddSubtotal(LReportTable& totals, const Document& document,
                                      LProfile& profile, const LInvoiceOptions& invoiceOptions) {
    long long subTotal = 0;
    if (document.GetSubTotal(subTotal)) {
        AddLabelledRow(totals, kLReportRowDetail, invoiceOptions, "SubtotalTitle", subTotal,
                       profile);
        return;
    }
    // Stored amounts whose difference does not fit 64 bits: the label without amount.
    char label[kLFixedBufferSize];
    invoiceOptions.GetOptionText("SubtotalTitle", label);
    AddAmountRow(totals, kLReportRowDetail, label, "");
}

template <class Document>
void LInvoicePrinterTotalsAddTax(LReportTable& totals, const Document& document,
                                 LProfile& profile) {
    TaxRowOptions records(profile);
    AddTaxRows(totals, LTaxSlots(document, records.invoice, records.tax), profile);
}

// A document without a stored Total gets a row for zero, so the total row is never left out.
template <class Document>
void LInvoicePrinterTotalsAddTotal(LReportTable& totals, const Document& document,
                                   LProfile& profile, const LInvoiceOptions& invoiceOptions) {
    AddLabelledRow(totals, kLReportRowFinal, invoiceOptions, "TotalTitle",
                   document.GetInt64("Total", 0), profile);
}

// The templates are defined in this source file, so other files can link only to the document
// types instantiated here. A further type needs its own line below.
#define LTOTALS_TABLE_INSTANTIATE(Document)                                                        \
    template bool LInvoicePrinterTaxWillPrint<Document>(const Document&, LProfile&);               \
    template void LInvoicePrinterTotalsAddSubtotal<Document>(LReportTable&, const Document&,       \
                                                             LProfile&, const LInvoiceOptions&);   \
    template void LInvoicePrinterTotalsAddTax<Document>(LReportTable&, const Document&,            \
                                                        LProfile&);                                \
    template void LInvoicePrinterTotalsAddTotal<Document>(LReportTable&, const Document&,          \
                                                          LProfile&, const LInvoiceOptions&);
LTOTALS_TABLE_INSTANTIATE(LInvoice)
LTOTALS_TABLE_INSTANTIATE(LOrder)
LTOTALS_TABLE_INSTANTIATE(LQuote)
LTOTALS_TABLE_INSTANTIATE(LCreditNote)
#undef LTOTALS_TABLE_INSTANTIATE

void LReportFormatBareAmount(const LProfile& profile, long long amount, char* out) {
    // A copy, so that clearing the symbol affects this one formatting and not the profile's own
    // currency settings.
    LLocaleCurrencyProfile bare = profile.GetCurrencyProfile();
    bare.szCurrencySymbol[0] = 0;
    LLocaleFormatCurrencyToText(bare, amount, out, "", false);
}

// The discount is stored as a positive amount and shown as a deduction: 500 becomes -500. If the
// negation fails, the row shows zero.
void LInvoicePrinterTotalsAddDiscount(LReportTable& totals, const LInvoice& invoice,
                                      LProfile& profile, const LInvoiceOptions& invoiceOptions) {
    long long discount = invoice.GetInt64("RecordDiscountAmount", 0);
    long long shown = 0;
    if (!LMoneyNegate(discount, shown))
        shown = 0;
    AddLabelledRow(totals, kLReportRowDetail, invoiceOptions, "DiscountColumnTitle", shown,
                   profile);
}

// When the amount before tax cannot be worked out, no row is added, although the subtotal may
// already stand above.
void LInvoicePrinterTotalsAddShippingCosts(LReportTable& totals, const LInvoice& invoice,
                                           LProfile& profile,
                                           const LInvoiceOptions& invoiceOptions) {
    long long shipping = 0;
    if (invoice.GetShippingBeforeTax(shipping))
        AddLabelledRow(totals, kLReportRowDetail, invoiceOptions, "ShippingCostsTitle", shipping,
                       profile);
}

// With nothing paid, the balance is simply the stored total and no paid row appears. Once
// something is paid, the amount owed is asked for instead of subtracting here.
void LInvoicePrinterTotalsAddBalance(LReportTable& totals, LInvoice& invoice, LProfile& profile,
                                     const LInvoiceOptions& invoiceOptions) {
    long long balance = invoice.GetInt64("Total", 0);
    long long paid = invoice.GetAmountPaid(profile);
    if (paid > 0) {
        AddLabelledRow(totals, kLReportRowFinal, invoiceOptions, "PaidTitle", paid, profile);
        balance = LInvoiceGetAmountOwed(profile, invoice);
    }
    // An invoice paid in full, with 0 owed, shows the paid row alone. A negative balance is still
    // printed.
    if (balance != 0)
        AddLabelledRow(totals, kLReportRowFinal, invoiceOptions, "BalanceTitle", balance, profile);
}

void LInvoicePrinterFillTotalTable(LReportTable& totals, LInvoice& invoice, LProfile& profile,
                                   bool withPaidAndBalance) {
    // The labels; the tax slots.
    TaxRowOptions records(profile);
    const LInvoiceOptions& invoiceOptions = records.invoice;
    // Built once, so the subtotal test and the tax rows work from the same slots.
    LTaxSlots slots(invoice, invoiceOptions, records.tax);
    // Discount.
    if (invoice.GetInt64("RecordDiscountAmount", 0) > 0)
        LInvoicePrinterTotalsAddDiscount(totals, invoice, profile, invoiceOptions);
    // Subtotal.
    bool shipping = invoice.GetInt64("ShippingCosts", 0) != 0;
    // A discount alone does not call for a subtotal: without shipping or a printing tax, the total
    // follows the discount row directly.
    if (shipping || AnySlotPrints(slots))
        LInvoicePrinterTotalsAddSubtotal(totals, invoice, profile, invoiceOptions);
    // Shipping.
    if (shipping)
        LInvoicePrinterTotalsAddShippingCosts(totals, invoice, profile, invoiceOptions);
    // Taxes and total.
    AddTaxRows(totals, slots, profile);
    LInvoicePrinterTotalsAddTotal(totals, invoice, profile, invoiceOptions);
    // Paid and balance.
    if (withPaidAndBalance)
        LInvoicePrinterTotalsAddBalance(totals, invoice, profile, invoiceOptions);
}

void LOrderPrinterInitTotalTable(LReportTable& totals, LOrder& order, LProfile& profile) {
    FillTotalTable(totals, order, profile);
}

void LQuotePrinterInitTotalTable(LReportTable& totals, LQuote& quote, LProfile& profile) {
    FillTotalTable(totals, quote, profile);
}

void LCreditNotePrinterInitTotalTable(LReportTable& totals, LCreditNote& creditNote,
                                      LProfile& profile) {
    FillTotalTable(totals, creditNote, profile);
}

// Gives the two totals columns the geometry of the last two item columns, so amounts line up under
// the items. The items must be in the same order as ids, and totals needs room for two entries.
void LInvoicePrinterAlignTotals(LReportTablePrinterColunm* totals,
                                const LReportTablePrinterColunm* items, const int* ids) {
    int count = 0;
    // The bound is tested before the element is read, so a full list without an end value stops in
    // time.
    while (count < kLItemColumnIdCount && ids[count] >= 0 && ids[count] < kLItemColumnEnd)
        ++count;
    // With no item column, the totals keep the layout they came with.
    if (count == 0)
        return;
    int last = count - 1;
    // Five columns give items 3 and 4. A single column has no neighbour, so both totals columns
    // take item 0.
    totals[0] = items[last > 0 ? last - 1 : 0];
    totals[1] = items[last];
}
