/*
 * Fills the tables of four list reports: open customer balances, the customer list, invoiced and
 * paid amounts per customer, and sales per salesperson. A constructor sets title, sub-title and
 * sort column; GenerateReport then walks the stored records, adds the rows, sorts them and sets
 * the count and, where there are any, the summary lines. The first two reports read figures kept
 * on the customer record, while the two period reports work theirs out from the invoices,
 * gathering them by name before a row is added. Total rows are added after the sort, so they stay
 * last.
 */
#include "app/print/LReportCustomers.h"

#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocuments.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LPrintf.h"

namespace {

constexpr const char* kPeriodSubTitle = "期間：%s～%s";
constexpr const char* kTotalLabel = "合計";
constexpr time_t kSecondsPerDay = 86400;

LFileStoreListBase CustomersOf(const LProfile& profile) {
    return LFileStoreListBase(profile.GetDataStore(), kLListCustomers, kLListKeyField);
}

// Whole days the due date (at noon) lies before now, as a cell text; "0" when it is not
// past, empty when the customer has no readable due date.
void OverdueDays(const char* oldestDue, time_t now, char* out) {
    // Stays 0 when CheckDate refuses the text, so a missing date and a malformed one both end in
    // the empty cell below.
    time_t due = 0;
    if (CheckDate(oldestDue))
        LDateTime::SetDateTime(due, oldestDue, "12:00:00");
    if (due <= 0) {
        out[0] = 0;
        return;
    }
    // The division drops part days: 47 hours after noon of the due day gives 1, and 48 hours gives
    // 2. On the evening of the due day itself the result is still 0.
    long long days = now > due ? (now - due) / kSecondsPerDay : 0;
    tplsnprintf(out, kLFixedBufferSize, "%lld", days);
}

} // namespace

// ---- unpaid invoices ----

const LVColDynamicGlobal LReportUnpaidInvoices::reportCols[] = {
    {"取引先", 12, kLColumnAlignLeft, true},
    {"残高", 16, kLColumnAlignRight, false},
    {"支払い期日", 12, kLColumnAlignCentre, false},
    {"超過日数", 12, kLColumnAlignRight, false},
    {"直近の請求書", 12, kLColumnAlignLeft, false},
    {"営業担当者", 12, kLColumnAlignLeft, true},
    {nullptr, -1, 4, false},
};

LReportUnpaidInvoices::LReportUnpaidInvoices(LProfile& profile, int sortColumn, bool ascending)
    : LReportBase(profile, reportCols, true, true), bAscending(ascending) {
    utf8strlcpy(szTitle, "未回収売掛金報告書", sizeof szTitle);
    LReportSetTodaySubTitle(*this, "%s現在の未回収分");
    table.SetSortColumn(sortColumn);
}

void LReportUnpaidInvoices::GenerateReport() {
    const LProfile& profile = *table.GetProfile();
    // Read once before the walk, so that all rows count their overdue days from the same moment.
    const time_t now = LClockGetTime();
    iCount = 0;
    long long total = 0;
    LForEachRecord<LCustomer>(CustomersOf(profile), [&](LCustomer& customer) {
        long long balance = customer.GetInt64("Balance", 0);
        // Settled customers and those in credit stay out of the rows, the count and the total. The
        // callback returns true here as well, so that the walk goes on to the next customer.
        if (balance <= 0)
            return true;
        char oldestDue[kLFixedBufferSize], days[kLFixedBufferSize], lastInvoice[kLFixedBufferSize],
            salesPerson[kLFixedBufferSize], balanceText[kLFixedBufferSize];
        customer.GetString("OldestDue", "", oldestDue);
        customer.GetString("LastInvoice", "", lastInvoice);
        customer.GetString("SalesPerson", "", salesPerson);
        OverdueDays(oldestDue, now, days);
        LReportFormatMoney(profile, balance, false, balanceText);
        // The cells stand in the order of reportCols, and SetCellFlags below counts them from 0,
        // with the balance as cell 1. Moving a column means changing all three places.
        table.AddRow(kLReportRowDetail, {customer.GetPrimaryKey(), balanceText, oldestDue, days,
                                         lastInvoice, salesPerson});
        total = LMoneyAddSaturated(total, balance);
        ++iCount;
        return true;
    });
    // Without open balances there is nothing to sort, and the total row below stands alone, with
    // no line above its amount.
    if (iCount != 0)
        LReportSort(table, bAscending);
    char totalText[kLFixedBufferSize];
    LReportFormatMoney(profile, total, false, totalText);
    LReportTableRow* row = table.AddRow(kLReportRowFinal, {kTotalLabel, totalText, "", "", "", ""});
    if (iCount != 0)
        row->SetCellFlags(1, kLReportCellOverline);
    LReportSetSummaryCount(*this, 0, "件数：", iCount);
    LReportSetSummaryMoney(*this, 1, "未回収額：", total, false);
}

// ---- customers ----

const LVColDynamicGlobal LReportCustomers::reportCols[] = {
    {"取引先名", 12, kLColumnAlignLeft, false},
    {"住所", 12, kLColumnAlignLeft, true},
    {"残高", 12, kLColumnAlignRight, true},
    {"支払い期日", 11, kLColumnAlignCentre, false},
    {"直近の請求書", 12, kLColumnAlignLeft, false},
    {"電話番号", 12, kLColumnAlignLeft, false},
    {nullptr, -1, 4, false},
};

LReportCustomers::LReportCustomers(LProfile& profile, int sortColumn, bool ascending)
    : LReportBase(profile, reportCols, true, true), bAscending(ascending) {
    utf8strlcpy(szTitle, "取引先", sizeof szTitle);
    LReportSetTodaySubTitle(*this, "日付：%s");
    table.SetSortColumn(sortColumn);
}

// Lists all customers whatever their balance, zero and negative ones included. There is no total
// row and no summary line here; iCount still ends as the number of rows.
void LReportCustomers::GenerateReport() {
    const LProfile& profile = *table.GetProfile();
    iCount = 0;
    LForEachRecord<LCustomer>(CustomersOf(profile), [&](LCustomer& customer) {
        LStringLongTemplate<char> address;
        LCustomerReadFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                                 "FullAddress", address);
        // A stored address may span several lines. Joining them with a blank turns "A\r\nB" into
        // "A B", so these breaks do not make the row taller.
        address.ReplaceText("\r\n", " ");
        char balance[kLFixedBufferSize], oldestDue[kLFixedBufferSize],
            lastInvoice[kLFixedBufferSize], phone[kLFixedBufferSize];
        LReportFormatMoney(profile, customer.GetInt64("Balance", 0), false, balance);
        customer.GetString("OldestDue", "", oldestDue);
        customer.GetString("LastInvoice", "", lastInvoice);
        customer.GetString("Phone", "", phone);
        table.AddRow(kLReportRowDetailSub, {customer.GetPrimaryKey(), address.c_str(), balance,
                                            oldestDue, lastInvoice, phone});
        ++iCount;
        return true;
    });
    LReportSort(table, bAscending);
}

// ---- customer sales ----

const LVColDynamicGlobal LReportCustomerSales::reportCols[] = {
    {"取引先", 10, kLColumnAlignLeft, true},
    {"請求書総計", 30, kLColumnAlignRight, false},
    {"入金額合計", 30, kLColumnAlignRight, false},
    {nullptr, -1, 4, false},
};

// The days to filter by are derived from the period here, in the constructor, and the filter is
// built from the customer list. pPeriod and pCustomers hold only the addresses of the caller's
// objects, so those objects must outlive any use of the pointers.
LReportCustomerSales::LReportCustomerSales(LProfile& profile, LDTPeriod& period, int sortColumn,
                                           bool ascending, LStringListTemplate<char>& customers)
    : LReportBase(profile, reportCols, true, true), pPeriod(&period), m_days(period),
      pCustomers(&customers), bAscending(ascending), m_customerFilter(customers) {
    utf8strlcpy(szTitle, "取引先別売上", sizeof szTitle);
    LReportSetPeriodSubTitle(*this, period, kPeriodSubTitle);
    table.SetSortColumn(sortColumn);
}

// Searches the list passed in, not m_customerFilter, which is what GenerateReport asks.
bool LReportCustomerSales::IsCustomerInList(LStringListTemplate<char>& customers,
                                            const char* name) const {
    return LReportCustomerInList(customers, name);
}

// Adds to the running sums of one customer and creates the entry when the name first appears. Two
// invoices of 1000 and 500, with 1000 and 0 paid, leave a single entry with 1500 invoiced and 1000
// paid.
void LReportCustomerSales::AddCustomer(const char* name, long long invoiced, long long paid) {
    CustomerData* entry = customerList.Find(name);
    if (!entry) {
        entry = &customerList.Append(name);
        utf8strlcpy(entry->name, name, sizeof entry->name);
    }
    entry->invoiced = LMoneyAddSaturated(entry->invoiced, invoiced);
    entry->paid = LMoneyAddSaturated(entry->paid, paid);
}

void LReportCustomerSales::GenerateReport() {
    LProfile& profile = *table.GetProfile();
    iCount = 0;
    LForEachRecord<LInvoice>(profile.GetInvoices(), [&](LInvoice& invoice) {
        char customer[kLFixedBufferSize];
        invoice.GetString("Customer", "", customer);
        // Period and customer are tested first, so the amount paid is worked out only for invoices
        // that count.
        if (LReportRecordInPeriod(invoice, m_days) && m_customerFilter.Admits(customer))
            AddCustomer(customer, invoice.GetInt64("Total", 0), invoice.GetAmountPaid(profile));
        return true;
    });
    long long invoicedSum = 0, paidSum = 0;
    // Rows can be written only now, because a customer's sums are not complete until the last
    // invoice has been read.
    for (const CustomerData& entry : customerList.Items()) {
        char invoiced[kLFixedBufferSize], paid[kLFixedBufferSize];
        LReportFormatMoney(profile, entry.invoiced, false, invoiced);
        LReportFormatMoney(profile, entry.paid, false, paid);
        table.AddRow(kLReportRowDetailSub, {entry.name, invoiced, paid});
        ++iCount;
        invoicedSum = LMoneyAddSaturated(invoicedSum, entry.invoiced);
        paidSum = LMoneyAddSaturated(paidSum, entry.paid);
    }
    LReportSort(table, bAscending);
    char invoiced[kLFixedBufferSize], paid[kLFixedBufferSize];
    LReportFormatMoney(profile, invoicedSum, false, invoiced);
    LReportFormatMoney(profile, paidSum, false, paid);
    // Added even when no invoice matched; it then shows two zero sums.
    LReportTableRow* row = table.AddRow(kLReportRowFinal, {kTotalLabel, invoiced, paid});
    row->SetCellFlags(1, kLReportCellOverline);
    row->SetCellFlags(2, kLReportCellOverline);
    LReportSetSummaryCount(*this, 0, "取引先数：", iCount);
    LReportSetSummaryMoney(*this, 1, "合計入金額：", paidSum, false);
    // AddCustomer adds to the entries it finds, so entries left over from this run would be
    // counted again in the next one.
    customerList.Clear();
}

// ---- salespeople ----

const LVColDynamicGlobal LReportSalesPerson::reportCols[] = {
    {"営業担当者", 30, kLColumnAlignLeft, true},
    {"売上比率", 12, kLColumnAlignCentre, false},
    {"売上", 18, kLColumnAlignRight, false},
    {nullptr, -1, 4, false},
};

LReportSalesPerson::LReportSalesPerson(LProfile& profile, LDTPeriod& period, int sortColumn,
                                       bool ascending)
    : LReportBase(profile, reportCols, true, true), pPeriod(&period), m_days(period),
      bAscending(ascending) {
    utf8strlcpy(szTitle, "営業担当者報告書", sizeof szTitle);
    LReportSetPeriodSubTitle(*this, period, kPeriodSubTitle);
    table.SetSortColumn(sortColumn);
}

long long LReportSalesPerson::AddInvoice(LInvoice& invoice) {
    if (!LReportRecordInPeriod(invoice, m_days))
        return 0;
    // Shipping is not credited as a sale: a "Total" of 1100 with "ShippingCosts" of 100 counts as
    // 1000. The report's total is built from these same amounts.
    long long amount =
        LMoneySubtractSaturated(invoice.GetInt64("Total", 0), invoice.GetInt64("ShippingCosts", 0));
    char salesPerson[kLFixedBufferSize];
    invoice.GetString("SalesPerson", "", salesPerson);
    subtotaler.Add(salesPerson, amount, 0);
    return amount;
}

void LReportSalesPerson::GenerateReport() {
    LProfile& profile = *table.GetProfile();
    // The subtotals are a member and outlast the call; without this, a second run would add to the
    // first.
    subtotaler.Clear();
    long long total = 0;
    LForEachRecord<LInvoice>(profile.GetInvoices(), [&](LInvoice& invoice) {
        total = LMoneyAddSaturated(total, AddInvoice(invoice));
        return true;
    });
    iCount = 0;
    // Stands in for a total of 0, which would otherwise be a division by zero below. When all
    // amounts are 0, each share then comes out as 0%.
    const long long divisor = total == 0 ? 1 : total;
    for (const LReportSubtotalerItem* item = subtotaler.GetFirst(); item; item = item->pNext) {
        // Each share is rounded on its own, so the shares need not add up to 100.
        long long share = 0;
        // The share is amount * 100 / total, rounded to a whole percent: 1000 of 3000 gives 33.33
        // and so 33. Three such salespeople add up to 99. A result that cannot be rounded into
        // share is shown as 0%.
        if (!(LMoneyRatio(item->first) * LMoneyRatio(100) / LMoneyRatio(divisor))
                 .RoundHalfUp(share))
            share = 0;
        char shareText[kLFixedBufferSize], amount[kLFixedBufferSize];
        tplsnprintf(shareText, sizeof shareText, "%lld%%", share);
        LReportFormatMoney(profile, item->first, false, amount);
        table.AddRow(kLReportRowDetailSub, {item->szName, shareText, amount});
        ++iCount;
    }
    LReportSort(table, bAscending);
    char totalText[kLFixedBufferSize];
    LReportFormatMoney(profile, total, false, totalText);
    // The 100% is fixed text, not the sum of the rounded shares above.
    LReportTableRow* row = table.AddRow(kLReportRowFinal, {kTotalLabel, "100%", totalText});
    row->SetCellFlags(1, kLReportCellOverline);
    row->SetCellFlags(2, kLReportCellOverline);
    LReportSetSummaryCount(*this, 0, "人数：", iCount);
    LReportSetSummaryMoney(*this, 1, "総売上高：", total, false);
}
