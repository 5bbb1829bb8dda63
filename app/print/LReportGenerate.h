#pragma once
// The steps the reports' GenerateReport share: which documents a period and a customer
// filter admit, how amounts, counts and dates become cell texts, the sort of the entry
// rows, the tax amounts of a document, and the entries a report gathers by name.

#include "app/data/LDTPeriod.h"
#include "app/print/LReportBase.h"
#include "llib/gen/LStringList.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class LProfile;
class LRecord;

// Money as a report shows it: the business's currency, no suffix, negative amounts in
// parentheses when asked, else with a minus sign.
void LReportFormatMoney(const LProfile& profile, long long amount, bool parentheses, char* out);
// The Options field "UseParenthesesForNegative".
bool LReportUsesParentheses(const LProfile& profile);
// The Options field "SalesTaxLabel" ("税率" by default).
void LReportGetTaxLabel(const LProfile& profile, char* out);

// An entry of the list equal to the name byte for byte; an empty list or name admits
// nothing.
bool LReportCustomerInList(const LStringListTemplate<char>& customers, const char* name);
// The same test in constant time, for a walk over many documents.
class LReportCustomerFilter {
public:
    explicit LReportCustomerFilter(const LStringListTemplate<char>& customers);
    bool Admits(const char* name) const { return name[0] && m_names.count(name) != 0; }

private:
    std::unordered_set<std::string> m_names;
};
// The record's "Date" lies in the period (read at 12:00:00 of the day).
bool LReportRecordInPeriod(const LRecord& record, const LDTPeriodDays& period);

// A row sorted by an amount column orders by the amount itself, as its text would order
// when read back, without reading the text at every comparison.
void LReportSortByAmount(LReportTableRow& row, int column, long long amount);

// Sorts the entry rows: ascending, or by the descending comparison.
void LReportSort(LReportTable& table, bool ascending);

// The sub-title of a period report: format with the period's first and last dates.
void LReportSetPeriodSubTitle(LReportBase& report, const LDTPeriod& period, const char* format);
// The sub-title of a report that stands at today: format with today's date.
void LReportSetTodaySubTitle(LReportBase& report, const char* format);
// Summary pair 0 or 1.
void LReportSetSummary(LReportBase& report, int pair, const char* label, const char* value);
void LReportSetSummaryCount(LReportBase& report, int pair, const char* label, int count);
void LReportSetSummaryMoney(LReportBase& report, int pair, const char* label, long long amount,
                            bool parentheses);

// A document's stored tax amounts, in order: "TaxAmount%d" and "TaxAmountName%d" from 1 to
// "TaxAmountCount" (default 3), or the combined ones ("TaxAmountCombined%d",
// "TaxAmountNameCombined%d", "TaxAmountCountCombined"). The walk ends at the first slot
// the record lacks, so a count beyond the stored slots reads nothing more.
template <class Visit>
void LReportForEachTaxAmount(const LRecord& document, bool combined, Visit&& visit);
// "TaxRate" 1: the document charges no tax.
bool LReportIsTaxExempt(const LRecord& document);

// Entries gathered in order of first arrival, found by a name compared ignoring case
// (ASCII letters), in constant time.
template <class Entry>
class LReportEntries {
public:
    // The first entry of that name, or null.
    Entry* Find(const char* name) {
        auto found = m_index.find(Fold(name));
        return found == m_index.end() ? nullptr : &m_entries[found->second];
    }
    // Appends an entry under the name.
    Entry& Append(const char* name) {
        m_index.emplace(Fold(name), m_entries.size());
        return m_entries.emplace_back();
    }
    std::vector<Entry>& Items() { return m_entries; }
    void Clear() {
        m_entries.clear();
        m_index.clear();
    }

private:
    static std::string Fold(const char* name);

    std::vector<Entry> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};

// ---- implementation ----

void LReportTaxAmountFields(bool combined, int slot, char* amountField, char* nameField);
int LReportTaxAmountCount(const LRecord& document, bool combined);
bool LReportReadTaxAmount(const LRecord& document, bool combined, int slot, long long& amount,
                          char* name);
std::string LReportFoldCase(const char* name);

template <class Visit>
void LReportForEachTaxAmount(const LRecord& document, bool combined, Visit&& visit) {
    const int count = LReportTaxAmountCount(document, combined);
    for (int slot = 1; slot <= count; ++slot) {
        long long amount = 0;
        char name[kLFixedBufferSize];
        if (!LReportReadTaxAmount(document, combined, slot, amount, name))
            break;
        visit(static_cast<const char*>(name), amount);
    }
}

template <class Entry>
std::string LReportEntries<Entry>::Fold(const char* name) {
    return LReportFoldCase(name);
}
