/*
 * Spreads what customers still owe over age bands and adds one row per customer and a closing
 * total. GenerateReport drives it: credit notes are summed by customer first, then AddInvoice
 * works out the age of an invoice and hands its amounts to AddCustomer, which gathers them in
 * agingList. The rows are built from that list, with the credit taken off at that point, so the
 * credit must have been read by then.
 */
#include "app/print/LReportAging.h"

#include "app/data/LDocuments.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"

#include <algorithm>

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr int kPaymentTermsCash = 1;
// Any terms other than cash, this default included, take their length from PaymentTermsDays.
constexpr int kDefaultPaymentTerms = 2;
constexpr int kDefaultPaymentTermsDays = 30;
// Terms beyond a thousand years mean nothing and would not fit the arithmetic.
constexpr long long kLongestTermDays = 365000;

// The length of the term in seconds. Cash gets one day, which keeps an invoice current through its
// own date. Otherwise 30 days give 2,592,000; a negative count is taken as 0, and the upper limit
// keeps the product well within 64 bits.
long long TermSeconds(const LInvoice& invoice) {
    if (invoice.GetInt("PaymentTerms", kDefaultPaymentTerms) == kPaymentTermsCash)
        return kSecondsPerDay;
    long long days = invoice.GetInt64("PaymentTermsDays", kDefaultPaymentTermsDays);
    return std::clamp(days, 0LL, kLongestTermDays) * kSecondsPerDay;
}

} // namespace

const LVColDynamicGlobal LReportAccountsReceivableAgingReport::reportCols[] = {
    {"取引先", 10, kLColumnAlignLeft, true},     {"当月", 11, kLColumnAlignRight, false},
    {"1～31日", 11, kLColumnAlignRight, false},  {"32～60日", 11, kLColumnAlignRight, false},
    {"61～90日", 11, kLColumnAlignRight, false}, {"90日超", 11, kLColumnAlignRight, false},
    {"合計", 11, kLColumnAlignRight, true},      {nullptr, -1, 4, false},
};

// The sort column is set at once, but the direction is kept until GenerateReport has rows to sort.
LReportAccountsReceivableAgingReport::LReportAccountsReceivableAgingReport(
    LProfile& profile, int sortColumn, bool ascending, LStringListTemplate<char>& customers)
    : LReportBase(profile, reportCols, true, true), pCustomers(&customers), bAscending(ascending),
      m_customerFilter(customers) {
    utf8strlcpy(szTitle, "売掛金年齢表", sizeof szTitle);
    LReportSetTodaySubTitle(*this, "日付：%s");
    table.SetSortColumn(sortColumn);
}

// Looks in the list passed in; AddInvoice asks m_customerFilter instead.
bool LReportAccountsReceivableAgingReport::IsCustomerInList(LStringListTemplate<char>& customers,
                                                            const char* name) const {
    return LReportCustomerInList(customers, name);
}

// Runs once per admitted invoice, not once per customer: the first call for a name creates an
// entry with zero sums, later ones add to it.
void LReportAccountsReceivableAgingReport::AddCustomer(const char* name, long long current,
                                                       long long outstanding, long long days1to31,
                                                       long long days32to60, long long days61to90,
                                                       long long over90) {
    AgingData* entry = agingList.Find(name);
    if (!entry) {
        entry = &agingList.Append(name);
        utf8strlcpy(entry->name, name, sizeof entry->name);
    }
    entry->current = LMoneyAddSaturated(entry->current, current);
    entry->outstanding = LMoneyAddSaturated(entry->outstanding, outstanding);
    entry->days1to31 = LMoneyAddSaturated(entry->days1to31, days1to31);
    entry->days32to60 = LMoneyAddSaturated(entry->days32to60, days32to60);
    entry->days61to90 = LMoneyAddSaturated(entry->days61to90, days61to90);
    entry->over90 = LMoneyAddSaturated(entry->over90, over90);
}

// Answers from the sums ReadCreditNotes gathered, so it gives 0 before that has run as well as for
// a customer without credit notes.
long long
LReportAccountsReceivableAgingReport::GetCreditNoteTotalUnappliedAmount(const char* name) const {
    auto found = m_unappliedCredit.find(name);
    return found == m_unappliedCredit.end() ? 0 : found->second;
}

// The credit notes are read once, by customer, rather than once per row.
void LReportAccountsReceivableAgingReport::ReadCreditNotes() {
    LProfile& profile = *table.GetProfile();
    m_unappliedCredit.clear();
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
        char customer[kLFixedBufferSize];
        creditNote.GetString("Customer", "", customer);
        long long unapplied = LMoneySubtractSaturated(creditNote.GetInt64("Total", 0),
                                                      creditNote.GetTotalAppliedAmount(profile));
        // A customer met for the first time starts at 0 here. A note of 5000 with 2000 applied
        // adds 3000.
        long long& sum = m_unappliedCredit[customer];
        sum = LMoneyAddSaturated(sum, unapplied);
        return true;
    });
}

// Documents share few dates: each is converted once per report.
time_t LReportAccountsReceivableAgingReport::DayStart(const char* date) {
    // emplace leaves an existing entry alone, so the conversion runs only for a date text not met
    // before.
    auto [entry, added] = m_dayStarts.emplace(date, 0);
    if (added)
        LDateTime::SetDateTime(entry->second, date, "00:00:00");
    return entry->second;
}

void LReportAccountsReceivableAgingReport::AddInvoice(LInvoice& invoice, time_t now) {
    LProfile& profile = *table.GetProfile();
    const int status = LInvoiceGetStatus(invoice, profile);
    // These add no entry, so a customer with nothing else open gets no row, even when holding
    // unapplied credit.
    if (status == kLInvoiceStatusPaid || status == kLInvoiceStatusZeroTotal)
        return;
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    if (!m_customerFilter.Admits(customer))
        return;
    // An undated invoice reads as 1970 and lands in the oldest band, so it is still shown.
    char date[kLFixedBufferSize];
    invoice.GetString("Date", "", date);
    const time_t t0 = DayStart(date);
    const long long outstanding =
        LMoneySubtractSaturated(invoice.GetInt64("Total", 0), invoice.GetAmountPaid(profile));
    const long long span = TermSeconds(invoice);
    const long long age = static_cast<long long>(now) - t0;
    // The whole amount goes either here or into exactly one band, since age < span is the same
    // test as x < 0. With 30-day terms and an age of 40 days, x is 864,000 seconds and the amount
    // lands in the first band.
    const long long current = age < span ? outstanding : 0;
    const long long x = age - span;
    long long bands[4] = {};
    // The limits lie one second past full days: x = 2,678,400, exactly 31 days, is still in the
    // first band, and one second more moves it to the second.
    if (x >= 0)
        bands[x < kLAgingBand31   ? 0
              : x < kLAgingBand60 ? 1
              : x < kLAgingBand90 ? 2
                                  : 3] = outstanding;
    AddCustomer(customer, current, outstanding, bands[0], bands[1], bands[2], bands[3]);
}

void LReportAccountsReceivableAgingReport::GenerateReport() {
    LProfile& profile = *table.GetProfile();
    const bool parentheses = LReportUsesParentheses(profile);
    // One moment for every invoice, so that none falls between two bands.
    const time_t now = LClockGetTime();
    iCount = 0;
    ReadCreditNotes();
    m_dayStarts.clear();
    LForEachRecord<LInvoice>(profile.GetInvoices(), [&](LInvoice& invoice) {
        AddInvoice(invoice, now);
        return true;
    });
    long long sums[6] = {};
    for (const AgingData& entry : agingList.Items()) {
        const long long credit = GetCreditNoteTotalUnappliedAmount(entry.name);
        // Credit comes off both the current column and the total, so the row still adds up.
        // Current may turn negative: 10,000 less a credit of 15,000 shows -5,000, and the overdue
        // bands stay as they are.
        const long long shown[6] = {LMoneySubtractSaturated(entry.current, credit),
                                    entry.days1to31,
                                    entry.days32to60,
                                    entry.days61to90,
                                    entry.over90,
                                    LMoneySubtractSaturated(entry.outstanding, credit)};
        char texts[6][kLFixedBufferSize];
        for (int i = 0; i < 6; ++i) {
            LReportFormatMoney(profile, shown[i], parentheses, texts[i]);
            // Summing the shown amounts makes the totals agree with the rows above them, credit
            // included.
            sums[i] = LMoneyAddSaturated(sums[i], shown[i]);
        }
        table.AddRow(kLReportRowDetailSub,
                     {entry.name, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
        ++iCount;
    }
    // The sort has to come before the total row is added, or that row would be sorted in among the
    // customers.
    LReportSort(table, bAscending);
    char texts[6][kLFixedBufferSize];
    for (int i = 0; i < 6; ++i)
        LReportFormatMoney(profile, sums[i], parentheses, texts[i]);
    LReportTableRow* row = table.AddRow(
        kLReportRowFinal, {"合計：", texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
    // Cell 0 holds the label; the overline goes on the six amounts.
    for (int cell = 1; cell <= 6; ++cell)
        row->SetCellFlags(cell, kLReportCellOverline);
    LReportSetSummaryCount(*this, 0, "取引先数：", iCount);
    LReportSetSummary(*this, 1, "合計未払い額：", texts[5]);
    // Emptied so that another run would not add the same invoices to the old sums.
    agingList.Clear();
}
