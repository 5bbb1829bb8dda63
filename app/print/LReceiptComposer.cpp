/*
 * Gathers what a receipt or refund note prints before it is drawn: the texts of the details block,
 * the payment with its customer, and the item and totals tables. LReceiptReadPayment comes first;
 * its result goes to LReceiptTables::Fill, which picks the columns, adds rows invoice by invoice
 * and ends with the totals. The invoice loop leaves its running sums and taxes in members that the
 * totals read, so the totals come last. The refund flag and the paper size decide the labels,
 * columns and rows.
 */
#include "app/print/LReceiptComposer.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LSampleRecords.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LMoneyFormat.h"

#include <cstring>

namespace {

// "PaymentTerms" 0 prints no invoice line.
constexpr int kNoInvoiceLineTerms = 0;
// Assumed when an invoice stores no terms; as it differs from 0, such an invoice still gets its
// line.
constexpr int kDefaultPaymentTerms = 2;
constexpr const char* kInvoiceLineFormat = "請求書番号： %s";
constexpr const char* kRefundNumberFormat = "返金番号： %s";
// The refund's columns: description and refund on small paper, with the invoice's
// amount between them on a normal receipt.
constexpr int kRefundColumnsSmall[] = {kLItemColumnDescription, kLItemColumnLineTotal,
                                       kLItemColumnEnd};
// The unit price id carries the invoice's total here: AddInvoiceRows puts it in the middle cell.
constexpr int kRefundColumns[] = {kLItemColumnDescription, kLItemColumnUnitPrice,
                                  kLItemColumnLineTotal, kLItemColumnEnd};

// The last totals row's label.
const char* SettledLabel(bool refund, bool smallPaper) {
    if (refund)
        return smallPaper ? "返金済み" : "本日返金完了";
    return smallPaper ? "入金済み" : "預り額";
}

} // namespace

void LReceiptGetDetailsTexts(const LPayment& payment, const LPaymentPrinterData& data,
                             const LOptions& options, const LReceiptOptions& receiptOptions,
                             LReceiptDetailsTexts& texts) {
    bool refund = payment.GetBool("IsRefund", false);
    char date[kLFixedBufferSize];
    payment.GetString("Date", "", date);
    // Stays empty without a date, which the details block tests before it draws the date and its
    // label.
    texts.date[0] = 0;
    if (date[0])
        LQVFormatDate(options, date, texts.date);
    // Read even without a date, because the small layout measures this label when it sizes its
    // label column.
    receiptOptions.GetOptionText("ReceiptDateTitle", texts.dateLabel);
    // With the currency sign, as every amount under it.
    LLocaleFormatCurrencyToText(data.profile.GetCurrencyProfile(), payment.GetInt64("Amount", 0),
                                texts.amount, "", false);
    // Small paper is tested first, so a small refund reads 金額： and only a normal one 返金額：.
    const char* amountLabel = data.smallPaper ? "金額：" : refund ? "返金額：" : "入金額：";
    utf8strlcpy(texts.amountLabel, amountLabel, sizeof texts.amountLabel);
    // Only the normal layout draws the method; the small one leaves out both label and value.
    utf8strlcpy(texts.methodLabel, refund ? "返金方法：" : "入金方法：", sizeof texts.methodLabel);
    payment.GetString("PaymentMethod", "", texts.method);
    receiptOptions.GetOptionText("ReceiptNoTitle", texts.numberLabel);
    utf8strlcpy(texts.number, data.documentKey ? data.documentKey : "", sizeof texts.number);
}

// Expects a fresh out: when the customer is not found, the key, address and extra text are left as
// they were, and the composer prints the customer name stored in the payment instead.
void LReceiptReadPayment(LProfile& profile, const char* key, LReceiptPayment& out) {
    LPaymentOpenWithSample(profile, out.payment, key);
    out.refund = out.payment.GetBool("IsRefund", false);
    out.payment.GetString("Customer", "", out.customer);
    out.payment.GetString("PayRefNumber", "", out.reference);
    out.amount = out.payment.GetInt64("Amount", 0);
    LCustomer customer;
    out.customerFound = LCustomerOpenWithSample(profile, customer, out.customer);
    if (!out.customerFound)
        return;
    utf8strlcpy(out.customerKey, customer.GetPrimaryKey(), sizeof out.customerKey);
    LCustomerReadFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                             "FullAddress", out.fullAddress);
    customer.GetString("AdditionalInfo", "", out.additionalInfo);
}

// The buffer must hold kLFixedBufferSize bytes. Callers test the first byte to decide whether to
// draw the line.
void LReceiptGetReferenceLine(const LReceiptPayment& payment, char* out) {
    out[0] = 0;
    if (payment.reference[0])
        tplsnprintf(out, kLFixedBufferSize, "%s%s",
                    payment.refund ? "返金番号：" : "入金参照番号：", payment.reference);
}

// The items table gets the address of m_columns before the array has its content; ChooseColumns
// fills it before the first row is added.
LReceiptTables::LReceiptTables(LProfile& profile, bool smallPaper)
    : items(&profile, m_columns, kLItemTableFlags),
      totals(&profile, smallPaper ? InvoiceSubTotalTableSmall : InvoiceSubTotalTableCols,
             kLTotalsTableFlags),
      m_profile(profile), m_smallPaper(smallPaper) {}

// Meant for one call per object: rows are appended and the sums are added to, and neither is reset
// here.
bool LReceiptTables::Fill(LReceiptPayment& payment, const char* key, const LOptions& options,
                          const LInvoiceOptions& invoiceOptions) {
    // The notes' invoice: empty without invoices.
    LStringLongTemplate<char> keys;
    payment.payment.GetAppliedToInvoices(keys, m_profile);
    // Leaves before the notes' invoice gets its number, customer and total; the composer then
    // draws the notes without any table.
    if (keys.IsEmpty())
        return false;
    utf8strlcpy(notesDocument.number, key, sizeof notesDocument.number);
    utf8strlcpy(notesDocument.customer, payment.customer, sizeof notesDocument.customer);
    notesDocument.total = payment.amount;
    // The columns.
    ChooseColumns(payment, options, invoiceOptions);
    // Each invoice that opens, in list order.
    int listed = 0;
    // Counted ahead of the main loop, so that a refund's row can tell whether it is the last one.
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next())
        ++listed;
    int opened = 0;
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        LInvoice invoice;
        if (!LInvoiceOpen(m_profile, invoice, it.GetItem().c_str()))
            continue;
        // The increment comes before the call, so the first invoice that opens is number 1, which
        // brings the refund's heading.
        AddInvoiceRows(payment, key, invoice, ++opened, listed, invoiceOptions, taxOptions);
    }
    // A small receipt of a payment shows its lines in the fewest columns.
    if (m_smallPaper && !payment.refund) {
        // Must follow the loop: the item rows are filled by the ids in m_ids, which are replaced
        // here and later used by Place to size the columns.
        LInvoicePrinterGetItemColumnOrder(m_ids, {});
        memset(m_columns, 0, sizeof m_columns);
        LInvoicePrinterInitItemColumns(m_columns, m_titles, m_ids, m_profile, true);
    }
    // The totals.
    AddTotals(payment, invoiceOptions);
    // True once keys are listed, even if no invoice opened; the settled row is there in any case.
    return true;
}

void LReceiptTables::ChooseColumns(LReceiptPayment& payment, const LOptions& options,
                                   const LInvoiceOptions& invoiceOptions) {
    if (payment.refund) {
        const int* ids = m_smallPaper ? kRefundColumnsSmall : kRefundColumns;
        // The end id is copied before the loop stops, so m_ids is terminated and the shorter list
        // is not read past its end: three ids on small paper, four on normal.
        for (int n = 0; n < kLItemColumnListSize; ++n) {
            m_ids[n] = ids[n];
            if (ids[n] == kLItemColumnEnd)
                break;
        }
        LRefundPrinterInitItemColumns(m_columns, m_titles, m_ids, m_smallPaper);
        return;
    }
    bool normal = !m_smallPaper;
    // Rate and name columns need this option as well as their own; the tax amount column needs
    // only its own and normal paper.
    bool taxColumns = options.GetOptionBool("DisplayTaxRateColumn");
    m_showItemCode = normal && invoiceOptions.GetOptionBool("ShowItemCode");
    LInvoicePrinterGetItemColumnOrder(
        m_ids, {.itemCode = m_showItemCode,
                .discount = payment.payment.IsAppliedToInvoicesDiscounted(m_profile),
                .unitPrice = normal,
                .taxRate = taxColumns && options.GetOptionBool("DisplayRowTaxPercentage"),
                .taxAmount = normal && options.GetOptionBool("DisplayRowTaxAmount"),
                .taxName = taxColumns && options.GetOptionBool("DisplayRowTaxName")});
    LInvoicePrinterInitItemColumns(m_columns, m_titles, m_ids, m_profile, m_smallPaper);
}

// Adds one invoice's rows, then its amounts to the sums. A refund's sums are gathered too, but
// AddTotals does not print them.
void LReceiptTables::AddInvoiceRows(LReceiptPayment& payment, const char* key, LInvoice& invoice,
                                    int opened, int listed, const LInvoiceOptions& invoiceOptions,
                                    const LTaxOptions& taxOptions) {
    // The invoice line: none for terms 0.
    char line[kLFixedBufferSize] = {};
    if (invoice.GetInt("PaymentTerms", kDefaultPaymentTerms) != kNoInvoiceLineTerms)
        tplsnprintf(line, sizeof line, kInvoiceLineFormat, invoice.GetPrimaryKey());
    if (payment.refund) {
        // A heading row before the first invoice, then an empty row and the invoice's row;
        // the refund's amount stands in the row of the last listed invoice.
        if (opened == 1) {
            char heading[kLFixedBufferSize];
            tplsnprintf(heading, sizeof heading, kRefundNumberFormat, key);
            // The cells match the refund's columns: two on small paper, three on normal.
            if (m_smallPaper)
                items.AddRow(kLReportRowFinal, {heading, ""});
            else
                items.AddRow(kLReportRowFinal, {heading, "", ""});
        }
        items.AddRow(kLReportRowDetail, {""});
        char total[kLFixedBufferSize], refunded[kLFixedBufferSize] = {};
        LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), invoice.GetInt64("Total", 0),
                                    total, "", false);
        // With two invoices that both open, the first row has an empty refund cell and the second,
        // where opened and listed are both 2, shows the amount.
        if (opened == listed)
            LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), payment.amount, refunded,
                                        "", false);
        if (m_smallPaper)
            items.AddRow(kLReportRowDetail, {line, refunded});
        else
            items.AddRow(kLReportRowDetail, {line, total, refunded});
    } else {
        // The invoice line in the description's place of the default order, then the lines.
        if (m_showItemCode)
            items.AddRow(kLReportRowDetail, {"", "", line});
        else
            items.AddRow(kLReportRowDetail, {"", line});
        LInvoicePrinterFillItemTable(items, invoice, m_ids, m_profile, m_smallPaper);
    }
    // The sums and the taxes.
    m_discount = LMoneyAddSaturated(m_discount, invoice.GetInt64("RecordDiscountAmount", 0));
    long long subTotal = 0;
    // A getter that answers false leaves the sum unchanged; the shipping below works the same way.
    if (invoice.GetSubTotal(subTotal))
        m_subTotal = LMoneyAddSaturated(m_subTotal, subTotal);
    long long shipping = 0;
    if (invoice.GetShippingBeforeTax(shipping))
        m_shipping = LMoneyAddSaturated(m_shipping, shipping);
    m_total = LMoneyAddSaturated(m_total, invoice.GetInt64("Total", 0));
    LTaxSlots slots(invoice, invoiceOptions, taxOptions);
    // Slots are numbered from 1, and one that cannot be read adds no tax.
    for (int n = 1; n <= slots.GetCount(); ++n) {
        long long amount = 0;
        char name[kLFixedBufferSize];
        if (!slots.Read(n, amount, name))
            continue;
        long long zero = 0;
        // Taxes are merged by name across invoices: 100 and 250 under the same name become a
        // single row of 350.
        m_taxes.SetValue(name, LMoneyAddSaturated(m_taxes.GetValue(name, zero), amount));
    }
    // The notes.
    LStringLongTemplate<char> notes;
    invoice.GetString("Notes", "", notes);
    if (!notes.IsEmpty())
        notesDocument.notes.Append(notes.c_str());
}

// A payment gets discount, subtotal, shipping, taxes and total before the settled row; a refund
// gets the settled row alone.
void LReceiptTables::AddTotals(const LReceiptPayment& payment,
                               const LInvoiceOptions& invoiceOptions) {
    const LLocaleCurrencyProfile& money = m_profile.GetCurrencyProfile();
    auto row = [&](int kind, const char* label, long long amount) {
        char text[kLFixedBufferSize];
        LLocaleFormatCurrencyToText(money, amount, text, "", false);
        totals.AddRow(kind, {label, text});
    };
    auto titled = [&](int kind, const char* titleKey, long long amount) {
        char label[kLFixedBufferSize];
        invoiceOptions.GetOptionText(titleKey, label);
        row(kind, label, amount);
    };
    if (!payment.refund) {
        // Shown as a deduction: a discount sum of 500 prints as -500.
        if (m_discount > 0)
            titled(kLReportRowDetail, "DiscountColumnTitle",
                   LMoneySubtractSaturated(0, m_discount));
        bool taxes = m_taxes.GetNodes().GetFirst() != nullptr;
        // The subtotal appears only when shipping or a tax follows it; otherwise the rows go
        // straight to the total.
        if (m_shipping != 0 || taxes)
            titled(kLReportRowDetail, "SubtotalTitle", m_subTotal);
        if (m_shipping != 0)
            titled(kLReportRowDetail, "ShippingCostsTitle", m_shipping);
        // Has to precede the walk, which takes the nodes in the order they then have.
        m_taxes.Sort();
        for (const auto* node = m_taxes.GetNodes().GetFirst(); node; node = node->pNext)
            row(kLReportRowDetail, node->key.sz, node->value);
        titled(kLReportRowFinal, "TotalTitle", m_total);
    }
    // Takes the payment's own amount, not the invoices' sum: 400 paid on a total of 1000 shows
    // both figures.
    row(kLReportRowFinal, SettledLabel(payment.refund, m_smallPaper), payment.amount);
}

// The header declares these three instantiations extern, so other units link against the ones made
// here; dropping one would leave its callers with an undefined symbol.
template void PrintingFunction<LPDFWriter>(LPDFWriter&, LPaymentPrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LPaymentPrinterData&);
template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                            LPaymentPrinterData&);
