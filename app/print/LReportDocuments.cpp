/*
 * Fills the reports on invoices, orders, quotes and payments of a period, narrowed by a customer
 * list. The shared base constructor sets title, sub-title, day range and customer filter, and its
 * Admits decides for each record whether it belongs. An Add method then writes one row and hands
 * the amounts back to the GenerateReport that drives the walk, which sums and counts them. Orders
 * and quotes share one template for this, while invoices add tax and payments add subtotals by
 * method. The rows are sorted before any total or subtotal row is added, so those rows stay at the
 * end.
 */
#include "app/print/LReportDocuments.h"

#include "app/data/LDocuments.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/print/LReportGenerate.h"
#include "llib/gen/LCharsets.h"

namespace {

constexpr const char* kPeriodSubTitle = "期間：%s～%s";
constexpr const char* kTotalLabel = "合計";

// Turns the status worked out by LInvoiceGetStatus into the cell text. A value outside the four
// cases gives "不明", so the cell is never left empty.
const char* InvoiceStatusText(int status) {
    switch (status) {
    case kLInvoiceStatusUnpaid:
        return "未払い";
    case kLInvoiceStatusPaid:
        return "入金済み";
    case kLInvoiceStatusPartlyPaid:
        return "一部未払い";
    case kLInvoiceStatusZeroTotal:
        return "完了";
    default:
        return "不明";
    }
}

// Anything but the invoiced status reads as "未処理", unknown values included.
const char* OrderStatusText(int status) {
    return status == kLOrderStatusInvoiced ? "請求済み" : "未処理";
}

// Has one case more than the text for orders, since a quote can also have become an order; all
// other values read as "未処理".
const char* QuoteStatusText(int status) {
    return status == kLQuoteStatusInvoiced  ? "請求済み"
           : status == kLQuoteStatusOrdered ? "注文済み"
                                            : "未処理";
}

// The texts every document row starts with.
struct DocumentTexts {
    // Each buffer is filled by the constructor, with an empty text for a field the record lacks.
    // Taking a plain LRecord lets invoices, orders, quotes and payments all use it.
    char date[kLFixedBufferSize];
    char customer[kLFixedBufferSize];
    char salesPerson[kLFixedBufferSize];
    explicit DocumentTexts(const LRecord& document) {
        document.GetString("Date", "", date);
        document.GetString("Customer", "", customer);
        document.GetString("SalesPerson", "", salesPerson);
    }
};

// Orders and quotes differ only in their list, status texts and summary label.
template <class Document>
bool AddStatusDocument(LReportTable& table, const LProfile& profile, Document& document,
                       const char* statusText, long long& amount, bool parentheses) {
    // Writes the row of a document that has already been admitted, and hands its "Total" back
    // through amount. The result is always true, so that AddOrder and AddQuote can return it
    // directly as "a row was added".
    DocumentTexts texts(document);
    char total[kLFixedBufferSize];
    amount = document.GetInt64("Total", 0);
    LReportFormatMoney(profile, amount, parentheses, total);
    LReportTableRow* row =
        table.AddRow(kLReportRowDetail, {texts.date, document.GetPrimaryKey(), texts.customer,
                                         texts.salesPerson, statusText, total});
    // Gives cell 5 its number to sort by. Compared as text, "1,000" would come before "900".
    LReportSortByAmount(*row, 5, amount);
    return true;
}

// Runs a whole report on orders or quotes. The add callback tests the record, writes its row and
// sets the amount; when it answers false, the record counts neither in the sum nor in iCount.
template <class Document, class Add>
void GenerateStatusReport(LReportBase& report, const LFileStoreListBase& list, bool ascending,
                          const char* countLabel, Add&& add) {
    const LProfile& profile = *report.table.GetProfile();
    report.iCount = 0;
    // Asked once and passed on, so that the rows, the total row and the summary line all write
    // their amounts in the same style.
    const bool parentheses = LReportUsesParentheses(profile);
    long long sum = 0;
    LForEachRecord<Document>(list, [&](Document& document) {
        long long amount = 0;
        if (add(document, amount, parentheses)) {
            sum = LMoneyAddSaturated(sum, amount);
            ++report.iCount;
        }
        return true;
    });
    LReportSort(report.table, ascending);
    char total[kLFixedBufferSize];
    LReportFormatMoney(profile, sum, parentheses, total);
    // Six cells, as in the columns of both orders and quotes; cell 5 is the amount. A column added
    // to only one of the two reports would no longer fit this shared row.
    report.table.AddRow(kLReportRowFinal, {kTotalLabel, "", "", "", "", total})
        ->SetCellFlags(5, kLReportCellOverline);
    LReportSetSummaryCount(report, 0, countLabel, report.iCount);
    LReportSetSummaryMoney(report, 1, "合計：", sum, parentheses);
}

} // namespace

// The derived class passes in its columns and title; the rest is the same for all four reports.
// The day range is taken from the period here, while pPeriod and pCustomers keep only the
// addresses of the caller's objects, which must outlive any use of them.
LReportDocumentsBase::LReportDocumentsBase(LProfile& profile, const LVColDynamicGlobal* columns,
                                           const char* title, LDTPeriod& period, int sortColumn,
                                           bool ascending, LStringListTemplate<char>& customers)
    : LReportBase(profile, columns, true, true), pPeriod(&period), m_days(period),
      pCustomers(&customers), bAscending(ascending), m_customerFilter(customers) {
    utf8strlcpy(szTitle, title, sizeof szTitle);
    LReportSetPeriodSubTitle(*this, period, kPeriodSubTitle);
    table.SetSortColumn(sortColumn);
}

// The common test of all four reports, made before a row is written. The period is checked first,
// so the customer's name is read only for records inside it. A record without a "Customer" is put
// to the filter with an empty name.
bool LReportDocumentsBase::Admits(const LRecord& document) const {
    if (!LReportRecordInPeriod(document, m_days))
        return false;
    char customer[kLFixedBufferSize];
    document.GetString("Customer", "", customer);
    return m_customerFilter.Admits(customer);
}

// ---- invoices ----

const LVColDynamicGlobal LReportInvoices::reportCols[] = {
    {"日付", 11, kLColumnAlignLeft, false},
    {"請求書", 7, kLColumnAlignLeft, false},
    {"取引先", 7, kLColumnAlignLeft, true},
    {"営業担当者", 11, kLColumnAlignLeft, true},
    {"状況", 10, kLColumnAlignLeft, false},
    {"送料", 9, kLColumnAlignLeft, false},
    {"税金", 12, kLColumnAlignRight, false},
    {"金額", 10, kLColumnAlignRight, true},
    {nullptr, -1, 4, false},
};

LReportInvoices::LReportInvoices(LProfile& profile, LDTPeriod& period, int sortColumn,
                                 bool ascending, LStringListTemplate<char>& customers)
    : LReportDocumentsBase(profile, reportCols, "請求書", period, sortColumn, ascending,
                           customers) {
    // LReportPrinter reads this flag when it is asked for the paper size, so it has to be set
    // before printing. The eight columns get the wider side of the paper.
    bLandscape = true;
}

// Writes the row of an admitted invoice and hands back its total and tax. On false both outputs
// are left untouched, so the caller must set them beforehand and use them only on true.
bool LReportInvoices::AddInvoice(LInvoice& invoice, long long& amount, long long& tax,
                                 bool parentheses) {
    if (!Admits(invoice))
        return false;
    LProfile& profile = *table.GetProfile();
    const char* status = InvoiceStatusText(LInvoiceGetStatus(invoice, profile));
    tax = 0;
    // An invoice can carry several taxes, and the column shows their sum: 80 and 20 appear as 100.
    // The name passed with each tax is not needed here.
    LReportForEachTaxAmount(invoice, false, [&](const char*, long long taxAmount) {
        tax = LMoneyAddSaturated(tax, taxAmount);
    });
    amount = invoice.GetInt64("Total", 0);
    DocumentTexts texts(invoice);
    char shipping[kLFixedBufferSize], taxText[kLFixedBufferSize], total[kLFixedBufferSize];
    const long long shippingCosts = invoice.GetInt64("ShippingCosts", 0);
    LReportFormatMoney(profile, shippingCosts, parentheses, shipping);
    LReportFormatMoney(profile, tax, parentheses, taxText);
    LReportFormatMoney(profile, amount, parentheses, total);
    LReportTableRow* row =
        table.AddRow(kLReportRowDetail, {texts.date, invoice.GetPrimaryKey(), texts.customer,
                                         texts.salesPerson, status, shipping, taxText, total});
    // These three cells hold formatted money, so each is given its number to sort by. The indexes
    // follow reportCols: 5 is shipping, 6 is tax and 7 is the total.
    LReportSortByAmount(*row, 5, shippingCosts);
    LReportSortByAmount(*row, 6, tax);
    LReportSortByAmount(*row, 7, amount);
    return true;
}

void LReportInvoices::GenerateReport() {
    LProfile& profile = *table.GetProfile();
    iCount = 0;
    const bool parentheses = LReportUsesParentheses(profile);
    long long totalSum = 0, taxSum = 0;
    LForEachRecord<LInvoice>(profile.GetInvoices(), [&](LInvoice& invoice) {
        // Fresh zeros for each invoice, since AddInvoice does not set them when it turns one down.
        long long amount = 0, tax = 0;
        if (AddInvoice(invoice, amount, tax, parentheses)) {
            totalSum = LMoneyAddSaturated(totalSum, amount);
            taxSum = LMoneyAddSaturated(taxSum, tax);
            ++iCount;
        }
        return true;
    });
    LReportSort(table, bAscending);
    char taxText[kLFixedBufferSize], total[kLFixedBufferSize];
    LReportFormatMoney(profile, taxSum, parentheses, taxText);
    LReportFormatMoney(profile, totalSum, parentheses, total);
    // Tax and total are summed, but shipping is not, so its cell 5 stays empty like the text cells
    // before it.
    LReportTableRow* row =
        table.AddRow(kLReportRowFinal, {kTotalLabel, "", "", "", "", "", taxText, total});
    row->SetCellFlags(6, kLReportCellOverline);
    row->SetCellFlags(7, kLReportCellOverline);
    LReportSetSummaryCount(*this, 0, "請求書数：", iCount);
    LReportSetSummaryMoney(*this, 1, "合計：", totalSum, parentheses);
}

// ---- orders and quotes ----

const LVColDynamicGlobal LReportOrders::reportCols[] = {
    {"日付", 10, kLColumnAlignLeft, false},
    {"注文書", 10, kLColumnAlignLeft, false},
    {"取引先", 12, kLColumnAlignLeft, true},
    {"営業担当者", 12, kLColumnAlignLeft, true},
    {"状況", 10, kLColumnAlignLeft, true},
    {"金額", 11, kLColumnAlignRight, true},
    {nullptr, -1, 4, false},
};

LReportOrders::LReportOrders(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending,
                             LStringListTemplate<char>& customers)
    : LReportDocumentsBase(profile, reportCols, "注文書", period, sortColumn, ascending,
                           customers) {}

// Tests the order before any row is written. An order without a "Status" is treated as open.
bool LReportOrders::AddOrder(LOrder& order, long long& amount, bool parentheses) {
    if (!Admits(order))
        return false;
    return AddStatusDocument(table, *table.GetProfile(), order,
                             OrderStatusText(order.GetInt("Status", kLOrderStatusOpen)), amount,
                             parentheses);
}

void LReportOrders::GenerateReport() {
    // The template owns the walk, sort and totals; the lambda only ties it to this report's own
    // test and row.
    GenerateStatusReport<LOrder>(*this, table.GetProfile()->GetOrders(), bAscending, "注文書数：",
                                 [this](LOrder& order, long long& amount, bool parentheses) {
                                     return AddOrder(order, amount, parentheses);
                                 });
}

const LVColDynamicGlobal LReportQuotes::reportCols[] = {
    {"日付", 10, kLColumnAlignLeft, false},
    {"見積書", 11, kLColumnAlignLeft, false},
    {"取引先", 11, kLColumnAlignLeft, true},
    {"営業担当者", 12, kLColumnAlignLeft, true},
    {"状況", 10, kLColumnAlignLeft, true},
    {"金額", 11, kLColumnAlignRight, true},
    {nullptr, -1, 4, false},
};

LReportQuotes::LReportQuotes(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending,
                             LStringListTemplate<char>& customers)
    : LReportDocumentsBase(profile, reportCols, "見積書", period, sortColumn, ascending,
                           customers) {}

// Works like LReportOrders::AddOrder, with the status texts for quotes; a missing "Status" is
// treated as open here too.
bool LReportQuotes::AddQuote(LQuote& quote, long long& amount, bool parentheses) {
    if (!Admits(quote))
        return false;
    return AddStatusDocument(table, *table.GetProfile(), quote,
                             QuoteStatusText(quote.GetInt("Status", kLQuoteStatusOpen)), amount,
                             parentheses);
}

// The same path as for orders, with only the record type, the list and the count label changed.
void LReportQuotes::GenerateReport() {
    GenerateStatusReport<LQuote>(*this, table.GetProfile()->GetQuotes(), bAscending, "見積書数：",
                                 [this](LQuote& quote, long long& amount, bool parentheses) {
                                     return AddQuote(quote, amount, parentheses);
                                 });
}

// ---- payments ----

const LVColDynamicGlobal LReportPayments::reportCols[] = {
    {"日付", 12, kLColumnAlignLeft, false},  {"取引先", 11, kLColumnAlignLeft, true},
    {"請求書", 12, kLColumnAlignLeft, true}, {"入金方法", 12, kLColumnAlignLeft, false},
    {"金額", 11, kLColumnAlignRight, true},  {nullptr, -1, 4, false},
};

LReportPayments::LReportPayments(LProfile& profile, LDTPeriod& period, int sortColumn,
                                 bool ascending, LStringListTemplate<char>& customers)
    : LReportDocumentsBase(profile, reportCols, "入金/返金レポート", period, sortColumn, ascending,
                           customers) {}

// Writes one payment or refund as a row and adds it to the subtotal of its payment method. A
// payment that is not admitted leaves the amount, the table and the subtotals as they were.
bool LReportPayments::AddPayment(LPayment& payment, long long& amount) {
    if (!Admits(payment))
        return false;
    LProfile& profile = *table.GetProfile();
    LStringLongTemplate<char> invoices;
    payment.GetAppliedToInvoices(invoices, profile);
    amount = payment.GetInt64("Amount", 0);
    // A refund counts against the payments: an "Amount" of 300 marked "IsRefund" becomes -300, so
    // with a payment of 800 the report's total is 500. Subtracting from 0 with saturation also
    // covers the lowest value, whose plain negation would overflow.
    if (payment.GetBool("IsRefund", false))
        amount = LMoneySubtractSaturated(0, amount);
    DocumentTexts texts(payment);
    char method[kLFixedBufferSize], amountText[kLFixedBufferSize];
    payment.GetString("PaymentMethod", "", method);
    LReportFormatMoney(profile, amount, false, amountText);
    LReportTableRow* row = table.AddRow(
        kLReportRowDetail, {texts.date, texts.customer, invoices.c_str(), method, amountText});
    LReportSortByAmount(*row, 4, amount);
    // Takes the signed amount, so refunds lower the subtotal of their method just as they lower
    // the total.
    subtotaler.Add(method, amount, 0);
    return true;
}

void LReportPayments::GenerateReport() {
    LProfile& profile = *table.GetProfile();
    iCount = 0;
    // AddPayment adds to subtotals kept in the object; without this, a second run would start from
    // those of the first.
    subtotaler.Clear();
    long long sum = 0;
    LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    LForEachRecord<LPayment>(payments, [&](LPayment& payment) {
        long long amount = 0;
        if (AddPayment(payment, amount)) {
            sum = LMoneyAddSaturated(sum, amount);
            ++iCount;
        }
        return true;
    });
    // Must come before the rows below: a later sort could mix the blank row, the subtotals and the
    // total in among the payments.
    LReportSort(table, bAscending);
    // An empty row that sets the subtotals apart from the payments; it is added even when there
    // are none.
    table.AddRow(kLReportRowDetailSub, {"", "", "", "", ""});
    // One row for each payment method met during the walk, in the order in which the subtotaler
    // links its items.
    for (const LReportSubtotalerItem* item = subtotaler.GetFirst(); item; item = item->pNext) {
        char amountText[kLFixedBufferSize];
        LReportFormatMoney(profile, item->first, false, amountText);
        table.AddRow(kLReportRowDetailSub, {"小計", "", item->szName, "", amountText});
    }
    char total[kLFixedBufferSize];
    LReportFormatMoney(profile, sum, false, total);
    table.AddRow(kLReportRowFinal, {kTotalLabel, "", "", "", total})
        ->SetCellFlags(4, kLReportCellOverline);
    // The count covers refunds as well as payments, while the sum below is net of refunds: a
    // payment of 800 and a refund of 300 show 2 and 500.
    LReportSetSummaryCount(*this, 0, "入金件数：", iCount);
    LReportSetSummaryMoney(*this, 1, "合計入金額：", sum, false);
}
