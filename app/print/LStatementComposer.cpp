/*
 * Works out what a customer's statement of account contains, leaving the drawing to the templates
 * in the header. The period is settled first; then each invoice, payment and credit note of the
 * customer becomes a row, is folded into the opening balance or is dropped. The rows are gathered
 * in a scratch table, ordered, and copied to the printed table with a running balance. The sums
 * are shared by these steps, and the opening balance is final only once all records have been
 * walked.
 */
#include "app/print/LStatementComposer.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSampleRecords.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LMoneyFormat.h"

#include <cstring>

namespace {

constexpr int kDefaultTermsDays = 30;
constexpr long long kSecondsPerDay = 86400;
constexpr const char* kDayStart = "00:00:00";
constexpr const char* kDayEnd = "23:59:59";
constexpr const char* kNoInvoices = "利用できません";

// A record date at a time of day; 0 without a date.
time_t DateAt(const LRecord& record, const char* time) {
    char date[kLFixedBufferSize];
    record.GetString("Date", "", date);
    time_t t = 0;
    LDateTime::SetDateTime(t, date, time);
    return t;
}

// The rows of the statement, before they are ordered: the documents of the customer in
// the period, with their amounts in the sums.
class RowCollector {
public:
    RowCollector(LProfile& profile, const LOptions& options, const char* customer, time_t from,
                 time_t to, LReportTable& table, LStatementSums& sums)
        : m_profile(profile), m_options(options), m_customer(customer), m_from(from), m_to(to),
          m_table(table), m_sums(sums) {}

    // The full total is charged whatever has been paid, since payments are rows of their own;
    // netting them here would count them twice.
    void Invoice(LInvoice& invoice) {
        long long total = invoice.GetInt64("Total", 0);
        if (!Place(invoice, total))
            return;
        long long paid = invoice.GetAmountPaid(m_profile);
        // With a total of 5000, 5000 paid reads as settled, 2000 as partly paid and 0 as unpaid.
        // An invoice totalling 0 is settled at once.
        const char* status = paid >= total ? "入金済み" : paid > 0 ? "一部未払い" : "未払い";
        char date[kLFixedBufferSize], reference[kLFixedBufferSize], amount[kLFixedBufferSize];
        FormatDate(invoice, date);
        invoice.GetString("CustomerPO", "", reference);
        LReportFormatBareAmount(m_profile, total, amount);
        AddRow(invoice, {date, invoice.GetPrimaryKey(), reference, status, amount, "", ""});
        m_sums.charges = LMoneyAddSaturated(m_sums.charges, total);
    }

    void Payment(const LRecord& payment) {
        bool refund = payment.GetBool("IsRefund", false);
        long long value = payment.GetInt64("Amount", 0);
        // Place needs the signed effect on the balance: 3000 received before the period moves the
        // opening balance by -3000, 3000 refunded by +3000.
        if (!Place(payment, refund ? value : LMoneySubtractSaturated(0, value)))
            return;
        char date[kLFixedBufferSize], reference[kLFixedBufferSize], amount[kLFixedBufferSize];
        FormatDate(payment, date);
        payment.GetString("PayRefNumber", "", reference);
        if (!reference[0])
            payment.GetString("PaymentMethod", "", reference);
        LReportFormatBareAmount(m_profile, value, amount);
        if (refund) {
            AddRow(payment, {date, "返金", reference, "", amount, "", ""});
            m_sums.charges = LMoneyAddSaturated(m_sums.charges, value);
        } else {
            AddRow(payment, {date, "入金", reference, "", "", amount, ""});
            m_sums.credits = LMoneyAddSaturated(m_sums.credits, value);
        }
    }

    // Credits the whole total, applied or not; what is assigned to invoices affects only the row's
    // texts.
    void CreditNote(LCreditNote& creditNote) {
        long long total = creditNote.GetInt64("Total", 0);
        if (!Place(creditNote, LMoneySubtractSaturated(0, total)))
            return;
        LStringLongTemplate<char> keys;
        creditNote.GetAppliedToInvoices(keys, m_profile);
        char applied[kLStatementAppliedListSize];
        utf8strlcpy(applied, keys.IsEmpty() ? kNoInvoices : keys.c_str(), sizeof applied);
        // Of a total of 5000, 5000 applied leaves 0 (full), 2000 leaves 3000 (partial) and 0
        // leaves 5000 (none). A negative rest also counts as full.
        long long remaining =
            LMoneySubtractSaturated(total, creditNote.GetTotalAppliedAmount(m_profile));
        const char* status = remaining <= 0      ? "全て割当て済み"
                             : remaining < total ? "一部割当て済み"
                                                 : "割当てなし";
        char date[kLFixedBufferSize], amount[kLFixedBufferSize];
        FormatDate(creditNote, date);
        LReportFormatBareAmount(m_profile, total, amount);
        AddRow(creditNote, {date, "入金額", applied, status, "", amount, ""});
        m_sums.credits = LMoneyAddSaturated(m_sums.credits, total);
    }

private:
    // Whether the document is a row: false for one after the period, and for one before
    // it, whose effect on the balance goes into the opening balance.
    bool Place(const LRecord& document, long long effect) {
        // A document counts by its whole day: its start is held against the period's end, its end
        // against the period's start. From noon on 1 June to noon on 30 June, both days are
        // included.
        if (DateAt(document, kDayStart) > m_to)
            return false;
        if (DateAt(document, kDayEnd) < m_from) {
            // This changes the sums, so Place must run just once per document.
            m_sums.opening = LMoneyAddSaturated(m_sums.opening, effect);
            return false;
        }
        return true;
    }
    void FormatDate(const LRecord& document, char* out) {
        char date[kLFixedBufferSize];
        document.GetString("Date", "", date);
        LQVFormatDate(m_options, date, out);
    }
    void AddRow(const LRecord& document, std::initializer_list<const char*> cells) {
        // The sort value is the date as a time, because the formatted text need not sort in date
        // order; documents of one day tie.
        m_table.AddRow(kLReportRowDetail, cells)->SetSortValue(DateAt(document, kDayStart));
    }

    LProfile& m_profile;
    const LOptions& m_options;
    const char* m_customer;
    time_t m_from;
    time_t m_to;
    LReportTable& m_table;
    LStatementSums& m_sums;
};

// The texts of a row's first cells; the ones it lacks are empty.
template <size_t N>
void CellsOf(const LReportTableRow& row, const char* (&cells)[N]) {
    const LReportTableCell* cell = row.GetFirstCell();
    for (size_t n = 0; n < N; ++n, cell = cell ? cell->pNext : nullptr)
        cells[n] = cell ? cell->GetText() : "";
}

} // namespace

// The status column holds 「全て割当て済み」 on one line; the two stretching columns give it
// the room and take back what the page has to spare.
const LVColDynamicGlobal StatementTableCols[8] = {
    {"日付", 14, kLColumnAlignLeft, false},    {"請求書", 9, kLColumnAlignLeft, true},
    {"請求品目", 9, kLColumnAlignLeft, true},  {"状況", 15, kLColumnAlignLeft, false},
    {"請求額", 13, kLColumnAlignRight, false}, {"入金額", 13, kLColumnAlignRight, false},
    {"残高", 13, kLColumnAlignRight, false},   {nullptr, 0, kLColumnAlignLeft, false},
};

void LStatementReadCustomer(LProfile& profile, const char* key, LStatementCustomer& out) {
    // On failure the output keeps what it had, so a fresh customer stays blank and the statement
    // still prints.
    if (!LCustomerOpenWithSample(profile, out.record, key))
        return;
    utf8strlcpy(out.name, out.record.GetPrimaryKey(), sizeof out.name);
    LCustomerReadFullAddress(out.record, "Address", "City", "State", "ZIPCode", "Country",
                             "FullAddress", out.address);
    out.record.GetString("AdditionalInfo", "", out.additionalInfo);
}

// The rows and the printed dates both get their period here, so a change shifts both together.
void LStatementGetPeriod(const LStatementPrinterData& data, const LCustomer& customer, time_t& from,
                         time_t& to) {
    // The period given.
    if (data.periodKind != 0) {
        from = time_t(data.periodStart);
        to = time_t(data.periodEnd);
        return;
    }
    // From the first of this month, or of the previous one up to the 14th, to today.
    time_t now = LClockGetTime();
    struct tm today;
    localtime_r(&now, &today);
    int year = today.tm_year + 1900;
    int month = today.tm_mon + 1;
    to = now;
    LDateTime::SetDateTime(to, year, month, today.tm_mday, 23, 59, 59);
    // On 10 January the month drops to 0 and becomes December of the previous year. On 15 January
    // the first test fails, the decrement is skipped and the start is 1 January.
    if (today.tm_mday <= kLStatementLastDayOfPreviousMonth && --month == 0) {
        month = 12;
        --year;
    }
    from = now;
    LDateTime::SetDateTime(from, year, month, 1, 0, 0, 0);
    // Back to the oldest due date less the customer's terms.
    char oldestDue[kLFixedBufferSize];
    customer.GetString("OldestDue", "", oldestDue);
    if (!oldestDue[0])
        return;
    time_t due = 0;
    LDateTime::SetDateTime(due, oldestDue, kDayStart);
    // Due date less terms approximates when the oldest open invoice was issued: due 30 June with
    // 30 days gives 31 May. The start can only move back, so that such an invoice gets a row.
    time_t start = due - customer.GetInt("PaymentTermsDays", kDefaultTermsDays) * kSecondsPerDay;
    if (start < from)
        from = start;
}

// Works in two passes, because the running balance depends on the rows' order and the opening
// balance, and neither is known until all records have been walked.
void LStatementFillTable(LProfile& profile, const LStatementPrinterData& data,
                         const LStatementCustomer& customer, LReportTable& table,
                         LStatementSums& sums) {
    LOptions options;
    LOptionRecordOpen(profile, options);
    // The opening balance and the period.
    sums.opening = customer.record.GetInt64("OpeningBalance", 0);
    time_t from = 0, to = 0;
    LStatementGetPeriod(data, customer.record, from, to);
    // The customer's invoices, payments and credit notes.
    const char* key = data.customerKey ? data.customerKey : "";
    LReportTable walked(&profile, StatementTableCols, kLReportTableFlags);
    walked.SetSortColumn(0);
    RowCollector rows(profile, options, key, from, to, walked, sums);
    LForEachRecord<LInvoice>(profile.GetInvoices(), [&](LInvoice& invoice) {
        if (LRecordIsOfCustomer(invoice, key))
            rows.Invoice(invoice);
        return true;
    });
    LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    LForEachRecord<LRecord>(payments, [&](LRecord& payment) {
        if (LRecordIsOfCustomer(payment, key))
            rows.Payment(payment);
        return true;
    });
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
        if (LRecordIsOfCustomer(creditNote, key))
            rows.CreditNote(creditNote);
        return true;
    });
    // The order.
    if (data.sortByDate) {
        if (data.sortAscending)
            walked.SortAscending();
        else
            walked.SortDescending();
    }
    // The running balance, from the opening balance on.
    table.SetSortColumn(0);
    // From here the opening balance is complete. Each row adds its charge and takes off its credit
    // in printed order: opening 10000, an invoice of 5000 and a payment of 3000 give 15000, then
    // 12000.
    sums.balance = sums.opening;
    const LLocaleCurrencyProfile& money = profile.GetCurrencyProfile();
    for (const LReportTableRow* row = walked.GetFirstRow(); row; row = row->pNext) {
        const char* cells[kLStatementCellBalance + 1];
        CellsOf(*row, cells);
        // The amounts are read back from the cell texts, so the bare amount format must parse back
        // to the same value, and an empty cell must count as 0.
        long long charge = LLocaleFormatTextToCurrency(money, cells[kLStatementCellCharge]);
        long long credit = LLocaleFormatTextToCurrency(money, cells[kLStatementCellCredit]);
        sums.balance = LMoneySubtractSaturated(LMoneyAddSaturated(sums.balance, charge), credit);
        char balance[kLFixedBufferSize];
        LReportFormatBareAmount(profile, sums.balance, balance);
        LReportTableRow* copy = table.AddRow(
            row->GetKind(), {cells[0], cells[1], cells[2], cells[3], cells[kLStatementCellCharge],
                             cells[kLStatementCellCredit], balance});
        // Sorting this table again would tear the running balances from their order.
        copy->SetSortValue(row->GetSortValue());
    }
    // The totals row, its amounts with the sum line over them.
    char charges[kLFixedBufferSize], credits[kLFixedBufferSize], balance[kLFixedBufferSize];
    // Charges and credits cover the period's rows, while the balance includes the opening one.
    // Without rows the totals still print, with the opening balance as balance.
    LReportFormatBareAmount(profile, sums.charges, charges);
    LReportFormatBareAmount(profile, sums.credits, credits);
    LReportFormatBareAmount(profile, sums.balance, balance);
    LReportTableRow* totals =
        table.AddRow(kLReportRowClosing, {"", "合計", "", "", charges, credits, balance});
    for (int cell : {kLStatementCellCharge, kLStatementCellCredit, kLStatementCellBalance})
        totals->SetCellFlags(cell, kLReportCellOverline);
}

// Expects the opening balance as LStatementFillTable leaves it; the customer's stored figure would
// miss the documents before the period.
void LStatementGetDetailsTexts(const LStatementPrinterData& data, const LCustomer& customer,
                               long long openingBalance, const LOptions& options,
                               const LStatementOptions& statementOptions,
                               LStatementDetailsTexts& texts) {
    statementOptions.GetOptionText("StatementFromDateTitle", texts.fromLabel);
    statementOptions.GetOptionText("StatementToDateTitle", texts.toLabel);
    statementOptions.GetOptionText("StatementOpeningBalanceTitle", texts.openingLabel);
    time_t from = 0, to = 0;
    LStatementGetPeriod(data, customer, from, to);
    // Goes through the stored date form so that the period is formatted like record dates. A
    // moment that yields no date leaves the text empty, and the details block drops that row.
    auto date = [&](time_t t, char* out) {
        char stored[kLFixedBufferSize];
        LDateTime::GetDateYYYYHMMHDD(t, stored);
        out[0] = 0;
        if (stored[0])
            LQVFormatDate(options, stored, out);
    };
    date(from, texts.from);
    date(to, texts.to);
    // Stays empty for a zero balance, which drops the row; a negative one is printed.
    texts.opening[0] = 0;
    if (openingBalance != 0)
        LReportFormatBareAmount(data.profile, openingBalance, texts.opening);
}

template void PrintingFunction<LPDFWriter>(LPDFWriter&, LStatementPrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LStatementPrinterData&);
template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                            LStatementPrinterData&);
