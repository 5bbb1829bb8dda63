#include "app/data/LRecurring.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoicePayment.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LOptions.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LStock.h"
#include "app/data/LTotals.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const szaRecurringIntervals[kLRecurIntervalCount] = {
    "毎週", "隔週", "毎月", "隔月", "四半期", "半年毎", "毎年", "隔年",
};

const char* const szaRecurringActions[kLRecurActionCount] = {
    "記録のみ",
    "印刷",
    "電子メールで送信",
    "Fax",
};

namespace {

constexpr const char* kRecurringNumberField = "RecurringNumber";
constexpr const char* kRecurringKeyPrefix = "RCR";
constexpr const char* kCardPaymentMethod = "クレジットカード";
constexpr const char* kStartOfDay = "00:00:00";
constexpr const char* kNoon = "12:00:00";
constexpr const char* kEndOfDay = "23:59:59";
constexpr time_t kSecondsPerDay = 86400;
constexpr time_t kSecondsPerWeek = 7 * kSecondsPerDay;
// The months of the intervals from monthly on.
constexpr int kIntervalMonths[] = {1, 2, 3, 6, 12, 24};
// The month lengths of the statement period, February always 28.
constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kMonthsPerYear = 12;

// Placeholder names run from one to this many bytes between two "%".
constexpr size_t kMaxPlaceholderName = kLFixedBufferSize - 1;
constexpr const char* kPeriodPlaceholder = "period";
// Expanded descriptions and notes are cut here.
constexpr size_t kMaxExpandedText = 16383;

// Whether "ClientEnabled" is set in the Options record: generated documents then queue
// their stock changes for the inventory link.
constexpr const char* kClientEnabledOption = "ClientEnabled";
constexpr int kAutoStatementOff = 0;
constexpr int kAutoStatementOldestDue = 1;

// Local midnight of t's day.
time_t StartOfDay(time_t t) {
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(t, date);
    time_t midnight = t;
    LDateTime::SetDateTime(midnight, date, kStartOfDay);
    return midnight;
}

// A day of the calendar.
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

bool ReadCalendarDay(const char* date, CalendarDay& out) {
    return sscanf(date, "%4d-%2d-%2d", &out.year, &out.month, &out.day) == 3;
}

int DaysInMonth(int year, int month) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDaysInMonth[month - 1];
}

// The day months after from, on the last day of the month when it is shorter.
CalendarDay MonthsAfter(const CalendarDay& from, int months) {
    const int index = from.year * kMonthsPerYear + from.month - 1 + months;
    CalendarDay day{index / kMonthsPerYear, index % kMonthsPerYear + 1, 0};
    day.day = std::min(from.day, DaysInMonth(day.year, day.month));
    return day;
}

time_t ReadDate(const char* date, const char* time) {
    time_t t = 0;
    LDateTime::SetDateTime(t, date, time);
    return t;
}

// The template's next due date as "%.4d-%.2d-%.2d"; false when it is never due.
bool GetDueText(const LQVItemCollectionRecord& recurring, char* due) {
    LDateTime date = LRecurringGetDueDate(recurring);
    due[0] = 0;
    if (date.t == kLRecurNeverDue)
        return false;
    LDateTime::GetDateYYYYHMMHDD(date.t, due);
    return due[0] != 0;
}

// Queues the generated document's stock changes for the inventory link when it is on,
// once for the run however often it is run.
void QueueStockSync(LProfile& profile, LQVItemCollectionRecord& document,
                    const LOperationIntent& intent) {
    LOptions options;
    LOptionRecordOpen(profile, options);
    if (!options.GetOptionBool(kClientEnabledOption))
        return;
    SyncItemList list(profile);
    LQVItemSyncUpdateRecordItemsOnce(list, document, intent.GetId(), false);
}

// The intent of a recurring run: the type, the template, the last run the template showed,
// the due date it claims and, once taken, the number of the generated document.
constexpr const char* kOperationField = "Operation";
constexpr const char* kRunOperation = "RecurringRun";
constexpr const char* kTypeField = "Type";
constexpr const char* kTemplateField = "Template";
constexpr const char* kSeenField = "Seen";
constexpr const char* kDueField = "Due";
constexpr const char* kRecordedField = "Recorded";
constexpr const char* kQueuedField = "Queued";

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

// The generated document of a template, before it is recorded.
void MakeGenerated(LProfile& profile, const LRecord& recurring, const char* seen, const char* due,
                   LInvoice& invoice) {
    invoice.CopyRecord(recurring);
    invoice.SetString("RecurLast", seen);
    invoice.SetString("Date", due);
    invoice.SetInt64("AmountPaid", 0);
    invoice.SetString("OrderNumber", "");
    LRecurringUpdateDescriptionAndPrice(profile, invoice);
    LInvoiceSumTotalsBeforeRecording(profile, invoice);
    invoice.SetString("IsDraft", "0");
}

void MakeGenerated(LProfile& profile, const LRecord& recurring, const char* seen, const char* due,
                   LOrder& order) {
    order.CopyRecord(recurring);
    order.SetString("RecurLast", seen);
    order.SetString("Date", due);
    LRecurringUpdateDescriptionAndPrice(profile, order);
    LOrderSumTotals(profile, order);
}

void AddStockChanges(const LInvoice& invoice, LQVItemQuantityMap& changes) {
    LInvoiceAddStockChanges(invoice, -1, changes);
}

void AddStockChanges(const LOrder& order, LQVItemQuantityMap& changes) {
    LOrderAddStockChanges(order, -1, changes);
}

// Claims the run: the template's "RecurLast" moves from the last run its reader saw to the
// due date, under its lock and once for the operation. Another process that generated
// that date meanwhile makes the claim fail, so one due date is generated once.
bool ClaimRun(LOperationIntent& intent, const LFileStoreListBase& templates, const char* key,
              const char* seen, const char* due) {
    return intent.UpdateOnce(templates, key, [&](LRecord& record) {
        char last[kLFixedBufferSize];
        record.GetString("RecurLast", "", last);
        if (!record.GetFields().GetFirst() || strcmp(last, seen) != 0)
            return false;
        record.SetString("RecurLast", due);
        return true;
    });
}

// Gives a claimed run back when no document could be made.
void ReleaseRun(const LFileStoreListBase& templates, const char* key, const char* seen,
                const char* due) {
    templates.Update(key, [&](LRecord& record) {
        char last[kLFixedBufferSize];
        record.GetString("RecurLast", "", last);
        if (strcmp(last, due) != 0)
            return false;
        if (seen[0])
            record.SetString("RecurLast", seen);
        else
            record.DeleteField("RecurLast");
        return true;
    });
}

// Creates the generated document under the number of the intent, taking a number first
// when the intent has none: the number is in the intent before the document exists, and
// the document carries the operation's mark, so a second run finds it and makes no other.
// False when the document could not be made (the claim is then given back).
template <class Document>
bool CreateGenerated(LProfile& profile, LOperationIntent& intent, LRecord& arguments,
                     Document& generated) {
    LQVDocumentType type = static_cast<LQVDocumentType>(arguments.GetInt(kTypeField, -1));
    const LQVDocumentLists& lists = LQVGetDocumentLists(type);
    LFileStoreListBase templates = List(profile, lists.pszRecurring);
    char templateKey[kLFixedBufferSize], seen[kLFixedBufferSize], due[kLFixedBufferSize];
    arguments.GetString(kTemplateField, "", templateKey);
    arguments.GetString(kSeenField, "", seen);
    arguments.GetString(kDueField, "", due);
    LRecord recurring;
    if (!templates.Open(recurring, templateKey)) {
        ReleaseRun(templates, templateKey, seen, due);
        return false;
    }
    Document content;
    MakeGenerated(profile, recurring, seen, due, content);
    recurring.Invalidate();
    content.DeleteField(kLOperationMarksField);
    intent.Mark(content);
    LFileStoreListBase recordedList = List(profile, lists.pszRecorded);
    for (;;) {
        char key[kLFixedBufferSize];
        arguments.GetString(kRecordedField, "", key);
        if (!key[0]) {
            if (!LQVTakeRecordedKey(profile, type, nullptr, key))
                break;
            arguments.SetString(kRecordedField, key);
            if (!intent.Rewrite(arguments))
                break;
        }
        LFileStoreSaveResult result = LQVSaveNewRecorded(profile, type, content, generated, key);
        if (result == kLFileStoreSaved) {
            intent.Remember(recordedList, key);
            return true;
        }
        if (result != kLFileStoreKeyTaken)
            break;
        // Another document holds the number.
        arguments.SetString(kRecordedField, "");
    }
    ReleaseRun(templates, templateKey, seen, due);
    return false;
}

// A recurring run, from the start and when an interrupted one is finished: the claim, the
// document, the customer's balance (invoices), the stock and the queue of stock changes,
// each once. key becomes the generated document's key; false when nothing was generated.
template <class Document>
bool RunRecurring(LProfile& profile, LOperationIntent& intent, LRecord& arguments, char* key) {
    LQVDocumentType type = static_cast<LQVDocumentType>(arguments.GetInt(kTypeField, -1));
    const LQVDocumentLists& lists = LQVGetDocumentLists(type);
    LFileStoreListBase recordedList = List(profile, lists.pszRecorded);
    char templateKey[kLFixedBufferSize], seen[kLFixedBufferSize], due[kLFixedBufferSize];
    arguments.GetString(kTemplateField, "", templateKey);
    arguments.GetString(kSeenField, "", seen);
    arguments.GetString(kDueField, "", due);
    arguments.GetString(kRecordedField, "", key);
    Document generated;
    bool made = key[0] && recordedList.Open(generated, key) && intent.HoldsMark(generated);
    if (made) {
        intent.Remember(recordedList, key);
    } else {
        generated.Invalidate();
        if (!ClaimRun(intent, List(profile, lists.pszRecurring), templateKey, seen, due) ||
            !CreateGenerated(profile, intent, arguments, generated)) {
            intent.End();
            return false;
        }
        arguments.GetString(kRecordedField, "", key);
    }
    // The customer's balance takes the invoice's total.
    char customer[kLFixedBufferSize];
    generated.GetString("Customer", "", customer);
    long long total = generated.GetInt64("Total", 0);
    if (type == kLQVDocumentInvoice && customer[0]) {
        intent.UpdateOnce(List(profile, kLListCustomers), customer, [total](LRecord& record) {
            long long balance = record.GetInt64("Balance", 0);
            if (!record.GetFields().GetFirst() || !LMoneyAdd(balance, total))
                return false;
            record.SetInt64("Balance", balance);
            return true;
        });
        // The customer's due date and last invoice, as recording one by hand keeps them.
        LCustomerUpdateOldestDueDate(profile, customer);
        LCustomerUpdateLastInvoice(profile, customer);
    }
    LQVItemQuantityMap changes;
    AddStockChanges(generated, changes);
    LItemChangeQuantitiesOnce(profile, changes, intent);
    if (!arguments.GetBool(kQueuedField, false)) {
        QueueStockSync(profile, generated, intent);
        arguments.SetBool(kQueuedField, true);
        intent.Rewrite(arguments);
    }
    generated.Invalidate();
    intent.End();
    return true;
}

// Generates the document of the template's next due date under a new intent.
bool StartRun(LProfile& profile, LQVDocumentType type, LQVItemCollectionRecord& recurring,
              char* key) {
    char due[kLFixedBufferSize], seen[kLFixedBufferSize];
    if (!GetDueText(recurring, due))
        return false;
    recurring.GetString("RecurLast", "", seen);
    LRecord arguments;
    arguments.SetString(kOperationField, kRunOperation);
    arguments.SetInt(kTypeField, type);
    arguments.SetString(kTemplateField, recurring.GetPrimaryKey());
    arguments.SetString(kSeenField, seen);
    arguments.SetString(kDueField, due);
    LOperationIntent intent;
    if (!intent.Begin(profile, arguments))
        return false;
    bool generated = type == kLQVDocumentInvoice
                         ? RunRecurring<LInvoice>(profile, intent, arguments, key)
                         : RunRecurring<LOrder>(profile, intent, arguments, key);
    if (!generated)
        return false;
    // The reader's view of the template, as the claim left the file.
    recurring.SetString("RecurLast", due);
    recurring.Flush();
    return true;
}

// Writes the expansion of text into out and answers whether it held "%period%": each
// "%name%" becomes the period for "period" and nothing otherwise, "%%" becomes "%", and a
// "%" without a closing one stays.
bool ExpandPeriodText(const char* text, const char* period, LStringLongTemplate<char>& out) {
    out.Empty();
    bool found = false;
    const char* p = text;
    while (*p) {
        const char* percent = strchr(p, '%');
        if (!percent) {
            out.Append(p);
            break;
        }
        out.Append(p, static_cast<size_t>(percent - p));
        if (percent[1] == '%') {
            out.Append('%');
            p = percent + 2;
            continue;
        }
        const char* close = strchr(percent + 1, '%');
        if (!close) {
            out.Append(percent);
            break;
        }
        size_t length = static_cast<size_t>(close - percent - 1);
        if (length > kMaxPlaceholderName) {
            out.Append('%');
            p = percent + 1;
            continue;
        }
        if (length == strlen(kPeriodPlaceholder) &&
            memcmp(percent + 1, kPeriodPlaceholder, length) == 0) {
            out.Append(period);
            found = true;
        }
        p = close + 1;
    }
    if (out.GetLength() > kMaxExpandedText)
        out.SetLength(LCharsetsUTF8CutLength(out.c_str(), out.GetLength(), kMaxExpandedText));
    return found;
}

void ExpandField(LQVItemCollectionRecord& document, const char* field, const char* text,
                 const char* period) {
    LStringLongTemplate<char> expanded;
    if (ExpandPeriodText(text, period, expanded))
        document.SetString(field, expanded.c_str());
}

// The effective decimals of a price: its own, or the currency's when it has none.
int PriceDigits(int digits, int currencyDigits) {
    return digits < 0 ? currencyDigits : digits;
}

// Whether the list holds a template that is due at now; skip (template) answers true for
// templates that do not count.
template <class Template, class Skip>
bool AnyDue(const LFileStoreListBase& list, Skip skip) {
    time_t now = LClockGetTime();
    bool due = false;
    LForEachRecord<Template>(list, [&](Template& recurring) {
        due = LRecurringGetDueDate(recurring).t <= now && !skip(recurring);
        return !due;
    });
    return due;
}

// The last day of the month before now's, at 00:00:00, by the month table.
time_t EndOfPreviousMonth(char* text) {
    char today[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
    int year = atoi(today);
    int month = atoi(today + 5) - 1;
    if (month < 1) {
        month = kMonthsPerYear;
        --year;
    }
    time_t end = 0;
    LDateTime::SetDateTime(end, year, month, kDaysInMonth[month - 1], 0, 0, 0);
    LDateTime::GetDateYYYYHMMHDD(end, text);
    return end;
}

} // namespace

bool LInvoiceCreateRecurring(LProfile& profile, LInvoice& invoice) {
    return LQVCreateUnderNextNumber(profile, invoice, profile.GetInvoicesRecurring(),
                                    kLInvoiceOptionsRecord, kRecurringNumberField,
                                    kRecurringKeyPrefix);
}

bool LOrderCreateRecurring(LProfile& profile, LOrder& order) {
    return LQVCreateUnderNextNumber(profile, order, profile.GetOrdersRecurring(),
                                    kLOrderOptionsRecord, kRecurringNumberField,
                                    kRecurringKeyPrefix);
}

LDateTime LRecurringGetDueDate(const LQVItemCollectionRecord& recurring) {
    const int interval = recurring.GetInt("RecurInterval", kLRecurMonthly);
    if (interval < 0 || interval >= kLRecurIntervalCount)
        return LDateTime(kLRecurNeverDue);
    // Before the first run.
    char last[kLFixedBufferSize];
    recurring.GetString("RecurLast", "", last);
    if (!last[0]) {
        char start[kLFixedBufferSize];
        recurring.GetString("RecurStart", "", start);
        // A start that names no day is never due, rather than due at some other day.
        if (!start[0] || !LDateTime::ValidateDateYYYYHMMHDD(start))
            return LDateTime(kLRecurNeverDue);
        return LDateTime(ReadDate(start, kStartOfDay));
    }
    if (!LDateTime::ValidateDateYYYYHMMHDD(last))
        return LDateTime(kLRecurNeverDue);
    LDateTime due(ReadDate(last, kNoon));
    // Weeks.
    if (interval == kLRecurWeekly || interval == kLRecurTwoWeekly) {
        due.t += interval == kLRecurWeekly ? kSecondsPerWeek : 2 * kSecondsPerWeek;
        return LDateTime(StartOfDay(due.t));
    }
    // Months: counted from the start, so that a short month moves no later date; a day the
    // target month lacks falls on its last day. The period "RecurLast" falls in counts as
    // billed, whichever day of it an earlier rule stored (the 30th for a start on the 31st).
    const int step = kIntervalMonths[interval - kLRecurMonthly];
    char start[kLFixedBufferSize];
    recurring.GetString("RecurStart", "", start);
    CalendarDay first, after;
    if (LDateTime::ValidateDateYYYYHMMHDD(start) && ReadCalendarDay(start, first) &&
        ReadCalendarDay(last, after)) {
        const int elapsed = (after.year - first.year) * kMonthsPerYear + after.month - first.month;
        // The start itself when "RecurLast" lies before its month.
        const int periods = elapsed < 0 ? 0 : elapsed / step + 1;
        const CalendarDay next = MonthsAfter(first, periods * step);
        time_t t = 0;
        LDateTime::SetDateTime(t, next.year, next.month, next.day, 0, 0, 0);
        return LDateTime(t);
    }
    due.AdjustByMonths(step);
    return LDateTime(StartOfDay(due.t));
}

bool LRecurringRecord(LProfile& profile, LInvoice& recurring, char* key) {
    return StartRun(profile, kLQVDocumentInvoice, recurring, key);
}

bool LRecurringOrderRecord(LProfile& profile, LOrder& recurring, char* key) {
    return StartRun(profile, kLQVDocumentOrder, recurring, key);
}

bool LRecurringFinish(LProfile& profile, LOperationIntent& intent, LRecord& arguments) {
    char operation[kLFixedBufferSize], key[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    if (strcmp(operation, kRunOperation) != 0)
        return false;
    LQVDocumentType type = static_cast<LQVDocumentType>(arguments.GetInt(kTypeField, -1));
    if (type == kLQVDocumentInvoice)
        RunRecurring<LInvoice>(profile, intent, arguments, key);
    else if (type == kLQVDocumentOrder)
        RunRecurring<LOrder>(profile, intent, arguments, key);
    else
        intent.End();
    return true;
}

void LRecurringUpdateDescriptionAndPrice(LProfile& profile, LQVItemCollectionRecord& document) {
    if (document.GetBool("RecurReplaceText", false))
        LRecurringExpandPeriod(profile, document);
    LRecurringUpdatePrice(profile, document);
}

void LRecurringExpandPeriod(LProfile& profile, LQVItemCollectionRecord& document) {
    char due[kLFixedBufferSize], last[kLFixedBufferSize];
    GetDueText(document, due);
    document.GetString("RecurLast", "", last);
    LRecurringExpandPeriod(profile, document, due, last);
}

void LRecurringExpandPeriod(LProfile& profile, LQVItemCollectionRecord& document, const char* due,
                            const char* last) {
    LOptions options;
    LOptionRecordOpen(profile, options);
    char to[kLFixedBufferSize];
    LQVFormatDate(options, due, to);
    // From the day after the last run.
    char period[kLFixedBufferSize];
    utf8strlcpy(period, to, sizeof period);
    if (last[0]) {
        char nextDay[kLFixedBufferSize], from[kLFixedBufferSize];
        LDateTime::GetDateYYYYHMMHDD(ReadDate(last, kNoon) + kSecondsPerDay, nextDay);
        LQVFormatDate(options, nextDay, from);
        if (from[0]) {
            LStringLongTemplate<char> joined;
            joined.sprintf("%s～%s", from, to);
            LCharsetsCopyCut(period, sizeof period, joined.c_str(), joined.GetLength());
        }
    }
    // Line descriptions.
    int count = document.GetItemCount();
    for (int i = 0; i < count; ++i) {
        LStringLongTemplate<char> description;
        document.GetItemDescription(i, description);
        ExpandField(document, LQVItemField(i, "Description"), description.c_str(), period);
    }
    LStringLongTemplate<char> notes;
    document.GetString("Notes", "", notes);
    ExpandField(document, "Notes", notes.c_str(), period);
}

bool LRecurringUpdatePrice(LProfile& profile, LQVItemCollectionRecord& document) {
    if (!document.GetBool("RecurUpdatePrices", false))
        return false;
    int currencyDigits = profile.GetCurrencyProfile().iCurrencyDigits;
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    bool changed = false;
    int count = document.GetItemCount();
    for (int i = 0; i < count; ++i) {
        char code[kLFixedBufferSize];
        document.GetItemCode(i, code);
        LItem item;
        if (!code[0] || !items.Open(item, code))
            continue;
        // The item's price is in its own decimals; the line takes both.
        long long value = item.GetInt64("Value", 0);
        int digits = PriceDigits(item.GetInt("ValueDigits", -1), currencyDigits);
        if (value == document.GetItemUnitValue(i) &&
            digits == PriceDigits(document.GetItemUnitValueDigits(i), currencyDigits))
            continue;
        document.SetInt64(LQVItemField(i, "UnitValue"), value);
        document.SetInt(LQVItemField(i, "UnitValueDigits"), digits);
        changed = true;
    }
    return changed;
}

void RecurringChargeCreditCard(LProfile& profile, LInvoice& invoice) {
    if (!invoice.GetBool("RecurCharge", false))
        return;
    // The payment settles what the invoice added to the customer's balance.
    char key[kLFixedBufferSize];
    LInvoiceRecordSettlingPayment(profile, invoice, kCardPaymentMethod, key);
}

bool LRecurringTest(LProfile& profile) {
    return AnyDue<LInvoice>(profile.GetInvoicesRecurring(), [](LInvoice&) { return false; });
}

bool LRecurringOrderTest(LProfile& profile) {
    return AnyDue<LOrder>(profile.GetOrdersRecurring(), [&profile](LOrder& recurring) {
        return LRecurringOrderTestParent(profile, recurring);
    });
}

bool LRecurringOrderTestParent(LProfile& profile, LOrder& recurring) {
    char due[kLFixedBufferSize], parentKey[kLFixedBufferSize];
    recurring.GetString("RecurParentOrder", "", parentKey);
    LOrder parent;
    if (!GetDueText(recurring, due) || !parentKey[0] ||
        !profile.GetOrders().Open(parent, parentKey))
        return false;
    char date[kLFixedBufferSize];
    parent.GetString("Date", "", date);
    return ReadDate(date, kNoon) == ReadDate(due, kNoon);
}

bool LAutoStatementTest(LProfile& profile) {
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    int option = company.GetOptionInt("AutoStatementOption");
    char last[kLFixedBufferSize];
    company.GetOptionText("LastAutoStatement", last);
    if (option == kAutoStatementOff)
        return false;
    char endText[kLFixedBufferSize];
    time_t end = EndOfPreviousMonth(endText);
    // The first test only sets the baseline.
    if (!last[0]) {
        company.SetString("LastAutoStatement", endText);
        return false;
    }
    if (ReadDate(last, kStartOfDay) >= end)
        return false;
    time_t now = LClockGetTime();
    bool due = false;
    LForEachRecord<LCustomer>(
        LFileStoreListBase(profile.GetDataStore(), kLListCustomers, kLListKeyField),
        [&](LCustomer& customer) {
            if (option == kAutoStatementOldestDue) {
                char oldest[kLFixedBufferSize];
                customer.GetString("OldestDue", "", oldest);
                due = oldest[0] && now >= ReadDate(oldest, kEndOfDay);
            } else {
                due = customer.GetInt64("Balance", 0) > 0;
            }
            return !due;
        });
    return due;
}
