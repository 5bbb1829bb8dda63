#pragma once
// The totals block under a sales document's item table: two columns of labelled amounts
// (discount, subtotal, shipping, one line per tax, the total, and on invoices the amount
// paid and the balance) built from the totals stored in the document. Nothing is
// computed here but the balance; the builders only choose the rows, their labels and
// their order. Labels come from the business's "Invoice" options for every document
// type, tax labels from the document.
//
// The table has the flags kLTotalsTableFlags and the columns InvoiceSubTotalTableCols
// (a small receipt: InvoiceSubTotalTableSmall); every row has two cells, the label and
// the amount. It is then placed under the item table (LInvoicePrinterMeasureAndAlignTotals
// or LInvoicePrinterAlignTotals) and printed by the table printer.
//
// Tax slots: with the "Invoice" option DisplayCombinedTaxSeparately (default on) the
// document's TaxAmountCount, TaxAmount<n> and TaxAmountName<n>, else TaxAmountCountCombined,
// TaxAmountCombined<n> and TaxAmountNameCombined<n> (3 slots when the count is missing).
// A slot prints when its amount is not 0, or, with a zero amount, when value-added tax
// applies (IsVATApplicable) and the "Tax" options mark the slot's own tax name zero-rated.

#include "app/data/LTaxOptions.h"
#include "app/print/LReportTable.h"

class LCreditNote;
class LInvoice;
class LInvoiceOptions;
class LOrder;
class LProfile;
class LQuote;

// The tax slots of a document (the fields named above) and the test that decides which
// of them print. Slots beyond the highest stored amount or name are not counted. The
// document and the "Tax" options are read while the slots live.
class LTaxSlots {
public:
    LTaxSlots(const LRecord& document, const LInvoiceOptions& invoiceOptions,
              const LTaxOptions& taxOptions);

    int GetCount() const { return m_count; }
    // Slot n (from 1): its amount and name (kLFixedBufferSize bytes); answers whether it
    // prints.
    bool Read(int n, long long& amount, char* name) const;

private:
    const LRecord& m_document;
    const char* m_amountField = nullptr;
    const char* m_nameField = nullptr;
    const LTaxOptions& m_taxOptions;
    bool m_valueAddedTax = false;
    int m_count = 0;
};

// Two untitled columns of 17 characters; a small receipt's of 8 and 12.
extern const LVColDynamicGlobal InvoiceSubTotalTableCols[3];
extern const LVColDynamicGlobal InvoiceSubTotalTableSmall[3];

// Discount (when RecordDiscountAmount > 0), subtotal (when a tax row or shipping
// prints), shipping (when not 0), taxes, total, and when asked the paid and balance rows.
void LInvoicePrinterFillTotalTable(LReportTable& totals, LInvoice& invoice, LProfile& profile,
                                   bool withPaidAndBalance);
// Subtotal (when a tax row prints), taxes, total.
void LOrderPrinterInitTotalTable(LReportTable& totals, LOrder& order, LProfile& profile);
void LQuotePrinterInitTotalTable(LReportTable& totals, LQuote& quote, LProfile& profile);
// Subtotal and taxes only when a tax row prints; total.
void LCreditNotePrinterInitTotalTable(LReportTable& totals, LCreditNote& creditNote,
                                      LProfile& profile);

// The row functions, for LInvoice, LOrder, LQuote and LCreditNote.
template <class Document>
bool LInvoicePrinterTaxWillPrint(const Document& document, LProfile& profile);
template <class Document>
void LInvoicePrinterTotalsAddSubtotal(LReportTable& totals, const Document& document,
                                      LProfile& profile, const LInvoiceOptions& invoiceOptions);
template <class Document>
void LInvoicePrinterTotalsAddTax(LReportTable& totals, const Document& document, LProfile& profile);
template <class Document>
void LInvoicePrinterTotalsAddTotal(LReportTable& totals, const Document& document,
                                   LProfile& profile, const LInvoiceOptions& invoiceOptions);
// An amount as the business writes money, without the currency symbol (kLFixedBufferSize
// bytes).
void LReportFormatBareAmount(const LProfile& profile, long long amount, char* out);

// Invoices only: minus RecordDiscountAmount; ShippingCosts before tax (GetShippingBeforeTax:
// with prices that include tax, its own tax is in the tax rows); the amount paid (when above 0)
// and the balance (when not 0).
void LInvoicePrinterTotalsAddDiscount(LReportTable& totals, const LInvoice& invoice,
                                      LProfile& profile, const LInvoiceOptions& invoiceOptions);
void LInvoicePrinterTotalsAddShippingCosts(LReportTable& totals, const LInvoice& invoice,
                                           LProfile& profile,
                                           const LInvoiceOptions& invoiceOptions);
void LInvoicePrinterTotalsAddBalance(LReportTable& totals, LInvoice& invoice, LProfile& profile,
                                     const LInvoiceOptions& invoiceOptions);

// Places the totals' label and amount columns (two entries out) as copies of the last
// two item columns (ids ends with kLItemColumnEnd).
void LInvoicePrinterAlignTotals(LReportTablePrinterColunm* totals,
                                const LReportTablePrinterColunm* items, const int* ids);
