/*
 * Turns records, options and dates into the texts and tests that the reports build on. A report
 * typically filters documents by period and customer, formats amounts into caller-supplied
 * buffers, sorts its rows, and fills the sub-title and the two summary pairs. The formatting
 * helpers take the profile from the report's table, so that table must have one. The tax functions
 * at the end serve the header's walk over a document's slots, and the case folding gives its entry
 * index the keys.
 */
#include "app/print/LReportGenerate.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LPrintf.h"

#include <cstring>

namespace {

constexpr int kDefaultTaxAmountCount = 3;
constexpr int kTaxExemptRate = 1;

void FormatDate(const LProfile& profile, time_t t, char* out) {
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(t, date);
    LQVFormatDate(profile, date, out);
}

} // namespace

void LReportFormatMoney(const LProfile& profile, long long amount, bool parentheses, char* out) {
    LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), amount, out, "", parentheses);
}

// Opens the Options record on each call, so ask once before a walk over rows and pass the answer
// on.
bool LReportUsesParentheses(const LProfile& profile) {
    LOptions options;
    LOptionRecordOpen(profile, options);
    return options.GetOptionBool("UseParenthesesForNegative");
}

void LReportGetTaxLabel(const LProfile& profile, char* out) {
    LOptions options;
    LOptionRecordOpen(profile, options);
    options.GetOptionText("SalesTaxLabel", out);
}

bool LReportCustomerInList(const LStringListTemplate<char>& customers, const char* name) {
    if (!name[0])
        return false;
    for (size_t i = 0; i < customers.GetCount(); ++i)
        if (strcmp(customers[i], name) == 0)
            return true;
    return false;
}

// The names are copied into the set, so later changes to the list do not reach the filter.
// Duplicates collapse, and an empty name in the list is harmless because Admits turns empty names
// away first.
LReportCustomerFilter::LReportCustomerFilter(const LStringListTemplate<char>& customers) {
    for (size_t i = 0; i < customers.GetCount(); ++i)
        m_names.insert(customers[i]);
}

// A record without "Date" is tested as an empty text.
bool LReportRecordInPeriod(const LRecord& record, const LDTPeriodDays& period) {
    char date[kLFixedBufferSize];
    record.GetString("Date", "", date);
    return period.Contains(date);
}

// Does nothing unless the table already sorts by this column, so set the sort column before adding
// rows. It can then be called for every amount column of a row.
void LReportSortByAmount(LReportTableRow& row, int column, long long amount) {
    if (row.GetTable().GetSortColumn() == column)
        row.SetSortValue(amount);
}

void LReportSort(LReportTable& table, bool ascending) {
    if (ascending)
        table.SortAscending();
    else
        table.SortDescending();
}

void LReportSetPeriodSubTitle(LReportBase& report, const LDTPeriod& period, const char* format) {
    const LProfile& profile = *report.table.GetProfile();
    char first[kLFixedBufferSize], last[kLFixedBufferSize];
    FormatDate(profile, period.start.t, first);
    FormatDate(profile, period.end.t, last);
    // sizeof gives the buffer's size because szSubTitle is an array member. The format must take
    // exactly two strings, first date before last.
    tplsnprintf(report.szSubTitle, sizeof report.szSubTitle, format, first, last);
}

void LReportSetTodaySubTitle(LReportBase& report, const char* format) {
    char today[kLFixedBufferSize];
    FormatDate(*report.table.GetProfile(), LClockGetTime(), today);
    tplsnprintf(report.szSubTitle, sizeof report.szSubTitle, format, today);
}

// The pair indexes both arrays directly, so it must be 0 or 1.
void LReportSetSummary(LReportBase& report, int pair, const char* label, const char* value) {
    utf8strlcpy(report.szSummaryLabel[pair], label, kLFixedBufferSize);
    utf8strlcpy(report.szSummaryValue[pair], value, kLFixedBufferSize);
}

void LReportSetSummaryCount(LReportBase& report, int pair, const char* label, int count) {
    char value[kLFixedBufferSize];
    tplsnprintf(value, sizeof value, "%d", count);
    LReportSetSummary(report, pair, label, value);
}

void LReportSetSummaryMoney(LReportBase& report, int pair, const char* label, long long amount,
                            bool parentheses) {
    char value[kLFixedBufferSize];
    LReportFormatMoney(*report.table.GetProfile(), amount, parentheses, value);
    LReportSetSummary(report, pair, label, value);
}

// Slot 2 gives "TaxAmount2" and "TaxAmountName2", or combined "TaxAmountCombined2" and
// "TaxAmountNameCombined2". Both buffers must hold kLFixedBufferSize bytes.
void LReportTaxAmountFields(bool combined, int slot, char* amountField, char* nameField) {
    tplsnprintf(amountField, kLFixedBufferSize, combined ? "TaxAmountCombined%d" : "TaxAmount%d",
                slot);
    tplsnprintf(nameField, kLFixedBufferSize,
                combined ? "TaxAmountNameCombined%d" : "TaxAmountName%d", slot);
}

int LReportTaxAmountCount(const LRecord& document, bool combined) {
    return document.GetInt(combined ? "TaxAmountCountCombined" : "TaxAmountCount",
                           kDefaultTaxAmountCount);
}

bool LReportReadTaxAmount(const LRecord& document, bool combined, int slot, long long& amount,
                          char* name) {
    char amountField[kLFixedBufferSize], nameField[kLFixedBufferSize];
    LReportTaxAmountFields(combined, slot, amountField, nameField);
    // A slot counts as absent only when both fields are missing. With one of them stored, the
    // other reads as 0 or an empty name; on false, amount and name are left untouched.
    if (!document.TestFieldExists(amountField) && !document.TestFieldExists(nameField))
        return false;
    amount = document.GetInt64(amountField, 0);
    document.GetString(nameField, "", name);
    return true;
}

bool LReportIsTaxExempt(const LRecord& document) {
    return document.GetInt("TaxRate", 0) == kTaxExemptRate;
}

// Only the bytes A to Z change, whatever the locale, so multi-byte UTF-8 characters come through
// intact.
std::string LReportFoldCase(const char* name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}
