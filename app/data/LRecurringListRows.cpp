/*
 * Turns stored invoice or order templates into rows of display text. A query walks one of the two
 * folders and, for each template, updates prices first, then applies the due filter, then fills
 * the cells. Listing can therefore write to the store, even for templates the filter leaves out.
 */
#include "app/data/LRecurringListRows.h"

#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LRecurring.h"
#include "app/data/LTotals.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LMoneyFormat.h"

#include <type_traits>

namespace {

constexpr const char* kUnknownInterval = "?";

std::string Field(const LRecord& record, const char* name) {
    char text[kLFixedBufferSize];
    record.GetString(name, "", text);
    return text;
}

std::string MoneyText(const LProfile& profile, long long amount) {
    char money[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), amount, money, "", false);
    return money;
}

// A template without the field counts as monthly. The range check guards the table: 7 is the last
// index with a name, while 8 or -1 gives "?".
const char* IntervalText(const LRecord& recurring) {
    const int interval = recurring.GetInt("RecurInterval", kLRecurMonthly);
    return interval >= 0 && interval < kLRecurIntervalCount ? szaRecurringIntervals[interval]
                                                            : kUnknownInterval;
}

template <class Document>
void AddRows(LProfile& profile, const LFileStoreListBase& list, bool dueOnly,
             std::vector<LRecurringListRow>& rows) {
    // Read once, so that the whole walk measures templates against the same moment.
    const time_t now = LClockGetTime();
    LForEachRecord<Document>(list, [&](Document& recurring) {
        // The walk saves a template whose prices changed.
        if (LRecurringUpdatePrice(profile, recurring)) {
            // The sum functions take different document types, so only the matching call may be
            // compiled. It has to run before "Total" is read below, or the row would show the sum
            // of the old prices.
            if constexpr (std::is_same_v<Document, LInvoice>)
                LInvoiceSumTotals(profile, recurring);
            else
                LOrderSumTotals(profile, recurring);
        }
        // The never-due value is the largest time, so this test drops those templates too.
        // Returning true moves on to the next template.
        if (dueOnly && LRecurringGetDueDate(recurring).t > now)
            return true;
        LRecurringListRow row;
        row.texts[kLRecurringColKey] = recurring.GetPrimaryKey();
        row.texts[kLRecurringColCustomer] = Field(recurring, "Customer");
        row.texts[kLRecurringColTotal] = MoneyText(profile, recurring.GetInt64("Total", 0)) + " ";
        row.texts[kLRecurringColInterval] = IntervalText(recurring);
        row.texts[kLRecurringColStart] = Field(recurring, "RecurStart");
        row.texts[kLRecurringColLast] = Field(recurring, "RecurLast");
        row.texts[kLRecurringColDue] = LRecurringDueText(recurring);
        rows.push_back(std::move(row));
        return true;
    });
}

} // namespace

std::vector<LRecurringListRow> LRecurringListQueryRows(LProfile& profile, LQVDocumentType type,
                                                       bool dueOnly) {
    std::vector<LRecurringListRow> rows;
    if (type == kLQVDocumentInvoice)
        AddRows<LInvoice>(profile, profile.GetInvoicesRecurring(), dueOnly, rows);
    else if (type == kLQVDocumentOrder)
        AddRows<LOrder>(profile, profile.GetOrdersRecurring(), dueOnly, rows);
    return rows;
}

std::string LRecurringDueText(const LQVItemCollectionRecord& recurring) {
    const time_t due = LRecurringGetDueDate(recurring).t;
    // Tested before formatting, because the marker is not a date that could be printed.
    if (due == kLRecurNeverDue)
        return std::string();
    char text[kLFixedBufferSize] = {};
    LDateTime::GetDateYYYYHMMHDD(due, text);
    return text;
}
