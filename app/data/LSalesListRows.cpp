#include "app/data/LSalesListRows.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LDocuments.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"

#include <cstdio>

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr const char* kConversionTracking = "QuoteConversionTracking";
constexpr const char* kConversionProbability = "QuoteConversionProbability";
constexpr const char* kConversionTime = "QuoteConversionTime";
constexpr const char* kQuoteOpenText = "Open";

const char* OrderStatusText(int status) {
    return status == kLOrderStatusInvoiced ? "請求済み" : "未処理";
}

const char* QuoteStatusText(int status) {
    switch (status) {
    case kLQuoteStatusInvoiced:
        return "請求済み";
    case kLQuoteStatusOrdered:
        return "注文済み";
    default:
        return "未処理";
    }
}

struct HeaderFields {
    char date[kLFixedBufferSize];
    char customer[kLFixedBufferSize];
    char salesPerson[kLFixedBufferSize];
    char total[kLFixedBufferSize];
    int status = 0;

    explicit HeaderFields(const LRecord& record) {
        record.GetString("Date", "", date);
        record.GetString("Customer", "", customer);
        record.GetString("SalesPerson", "", salesPerson);
        record.GetString("Total", "", total);
        status = record.GetInt("Status", 0);
    }
};

// What the two lists do alike: the walks the type chooses, the date filter, and the amount
// and money text of each row added.
class RowCollector {
public:
    RowCollector(LProfile& profile, const LListFilter& filter, LSalesListRows& result)
        : m_profile(profile), m_result(result) {
        m_dateFiltered = LListFilterGetDays(filter, m_firstDay, m_lastDay);
    }

    bool InPeriod(const HeaderFields& fields) const {
        return !m_dateFiltered || LListFilterDayInRange(fields.date, m_firstDay, m_lastDay);
    }

    LSalesListRow& AddRow(const char* key, const HeaderFields& fields, int columns,
                          int amountColumn) {
        LSalesListRow row;
        row.key = key;
        row.status = fields.status;
        row.texts.resize(columns);
        row.hasAmount = LListReadStoredAmount(fields.total, row.amount);
        row.texts[amountColumn] =
            (row.hasAmount ? LListMoneyText(m_profile, row.amount) : std::string(fields.total)) +
            " ";
        if (row.hasAmount && !LMoneyAdd(m_result.total, row.amount))
            row.hasAmount = false;
        m_result.rows.push_back(std::move(row));
        return m_result.rows.back();
    }

    LProfile& m_profile;

private:
    LSalesListRows& m_result;
    bool m_dateFiltered = false;
    std::string m_firstDay;
    std::string m_lastDay;
};

LListWalkedLists WalkedLists(bool selectMode, const LListFilter& filter) {
    return selectMode ? LListWalkedLists{true, false} : LListTypeLists(filter.type);
}

std::string RateText(LProfile& profile, const HeaderFields& fields) {
    LQuoteOptions options;
    LOptionRecordOpen(profile, options);
    long long days = 0;
    if (!LQuoteElapsedDays(fields.date, LClockGetTime(), days))
        return "";
    const double rate = LQuoteExpectedConversionRate(options.GetOptionInt(kConversionProbability),
                                                     options.GetOptionInt(kConversionTime), days);
    char text[kLFixedBufferSize];
    LQVFormatFloatToPercentageText(profile.GetCurrencyProfile(), rate, text);
    return text;
}

std::string SelectionSum(const LProfile& profile,
                         const std::vector<const LSalesListRow*>& selected) {
    long long sum = 0;
    for (const LSalesListRow* row : selected) {
        long long next = sum;
        if (row->hasAmount && LMoneyAdd(next, row->amount))
            sum = next;
    }
    return LListMoneyText(profile, sum);
}

} // namespace

LSalesListRows LOrderListQueryRows(LProfile& profile, const LOrderListQuery& query) {
    LSalesListRows result;
    RowCollector collector(profile, query.filter, result);
    auto walk = [&](const LFileStoreListBase& list, bool drafts) {
        LForEachRecord<LOrder>(list, [&](LOrder& order) {
            if (drafts && !LQVIsListedDraft(list, order))
                return true;
            const HeaderFields fields(order);
            if (query.hideInvoiced && fields.status == kLOrderStatusInvoiced)
                return true;
            if (!collector.InPeriod(fields))
                return true;
            if (!query.customer.empty() && query.customer != fields.customer)
                return true;
            LSalesListRow& row = collector.AddRow(order.GetPrimaryKey(), fields,
                                                  kLOrderListColCount, kLOrderListColAmount);
            row.texts[kLOrderListColDate] = fields.date;
            row.texts[kLOrderListColNumber] = row.key;
            char quote[kLFixedBufferSize];
            order.GetString("QuoteNumber", "", quote);
            row.texts[kLOrderListColQuote] = quote;
            row.texts[kLOrderListColCustomer] = fields.customer;
            row.texts[kLOrderListColSalesPerson] = fields.salesPerson;
            row.texts[kLOrderListColStatus] = OrderStatusText(fields.status);
            return true;
        });
    };
    const LListWalkedLists lists = WalkedLists(query.selectMode, query.filter);
    if (lists.recorded)
        walk(profile.GetOrders(), false);
    if (lists.drafts)
        walk(profile.GetOrdersDrafts(), true);
    return result;
}

LSalesListRows LQuoteListQueryRows(LProfile& profile, const LQuoteListQuery& query) {
    LSalesListRows result;
    RowCollector collector(profile, query.filter, result);
    const LListSearchWord word(query.searchWord);
    const int columns = query.conversionTracking ? kLQuoteListColCount : kLQuoteListColRate;
    auto matches = [&](const LQuote& quote, const HeaderFields& fields) {
        return word.exact.empty() || word.InFolded(fields.customer) ||
               LListContains(quote.GetPrimaryKey(), word.exact) ||
               LListLinesContain(quote, word.exact);
    };
    auto walk = [&](const LFileStoreListBase& list, bool drafts) {
        LForEachRecord<LQuote>(list, [&](LQuote& quote) {
            if (drafts && !LQVIsListedDraft(list, quote))
                return true;
            const HeaderFields fields(quote);
            if ((query.hideOrdered && fields.status == kLQuoteStatusOrdered) ||
                (query.hideInvoiced && fields.status == kLQuoteStatusInvoiced))
                return true;
            if (!collector.InPeriod(fields) || !matches(quote, fields))
                return true;
            if (!query.customer.empty() && query.customer != fields.customer)
                return true;
            LSalesListRow& row =
                collector.AddRow(quote.GetPrimaryKey(), fields, columns, kLQuoteListColAmount);
            row.texts[kLQuoteListColDate] = fields.date;
            row.texts[kLQuoteListColNumber] = row.key;
            row.texts[kLQuoteListColCustomer] = fields.customer;
            row.texts[kLQuoteListColSalesPerson] = fields.salesPerson;
            row.texts[kLQuoteListColStatus] = QuoteStatusText(fields.status);
            if (query.conversionTracking) {
                row.texts[kLQuoteListColRate] = RateText(profile, fields) + " ";
                row.texts[kLQuoteListColDone] = kQuoteOpenText;
            }
            return true;
        });
    };
    const LListWalkedLists lists = WalkedLists(query.selectMode, query.filter);
    if (lists.recorded)
        walk(profile.GetQuotes(), false);
    if (lists.drafts)
        walk(profile.GetQuotesDrafts(), true);
    return result;
}

LSalesListRows LCreditNoteListQueryRows(LProfile& profile, const LCreditNoteListQuery& query) {
    LSalesListRows result;
    RowCollector collector(profile, query.filter, result);
    auto walk = [&](const LFileStoreListBase& list, bool drafts) {
        LForEachRecord<LCreditNote>(list, [&](LCreditNote& creditNote) {
            if (drafts && !LQVIsListedDraft(list, creditNote))
                return true;
            const HeaderFields fields(creditNote);
            const char* key = creditNote.GetPrimaryKey();
            if (!query.excludedKey.empty() && query.excludedKey == key)
                return true;
            if (!query.customer.empty() && query.customer != fields.customer)
                return true;
            if (!collector.InPeriod(fields))
                return true;
            const long long applied = creditNote.GetTotalAppliedAmount(profile);
            const long long total = creditNote.GetInt64("Total", 0);
            if (query.onlyOpenAmounts && applied >= total)
                return true;
            LSalesListRow& row =
                collector.AddRow(key, fields, kLCreditNoteListColCount, kLCreditNoteListColAmount);
            row.remaining = LMoneySubtractSaturated(total, applied);
            LStringLongTemplate<char> invoices;
            creditNote.GetAppliedToInvoices(invoices, profile);
            row.texts[kLCreditNoteListColDate] = fields.date;
            row.texts[kLCreditNoteListColNumber] = row.key;
            row.texts[kLCreditNoteListColInvoices] = invoices.c_str();
            row.texts[kLCreditNoteListColCustomer] = fields.customer;
            row.texts[kLCreditNoteListColSalesPerson] = fields.salesPerson;
            row.texts[kLCreditNoteListColRemaining] = LListMoneyText(profile, row.remaining) + " ";
            return true;
        });
    };
    const LListWalkedLists lists = LListTypeLists(query.filter.type);
    if (lists.recorded)
        walk(profile.GetCreditNotes(), false);
    if (lists.drafts)
        walk(profile.GetCreditNotesDrafts(), true);
    return result;
}

std::vector<std::string> LOrderListCustomerNames(const LProfile& profile) {
    std::vector<std::string> names;
    const LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
    LForEachRecord<LRecord>(customers, [&](LRecord& customer) {
        names.emplace_back(customer.GetPrimaryKey());
        return true;
    });
    return names;
}

std::string LOrderListTotalLine(const LProfile& profile, const LSalesListRows& rows) {
    char line[kLFixedBufferSize];
    snprintf(line, sizeof line, "全%d通　　合計金額：%s", static_cast<int>(rows.rows.size()),
             LListMoneyText(profile, rows.total).c_str());
    return line;
}

std::string LOrderListSelectionLine(const LProfile& profile,
                                    const std::vector<const LSalesListRow*>& selected) {
    char line[kLFixedBufferSize];
    snprintf(line, sizeof line, "%d通の注文書を選択しました　　合計：%s",
             static_cast<int>(selected.size()), SelectionSum(profile, selected).c_str());
    return line;
}

std::string LQuoteListTotalLine(const LProfile& profile, const LSalesListRows& rows) {
    char line[kLFixedBufferSize];
    snprintf(line, sizeof line, "%d通の見積書。合計金額：%s", static_cast<int>(rows.rows.size()),
             LListMoneyText(profile, rows.total).c_str());
    return line;
}

std::string LQuoteListSelectionLine(const LProfile& profile,
                                    const std::vector<const LSalesListRow*>& selected) {
    char line[kLFixedBufferSize];
    snprintf(line, sizeof line, "%d通の見積書を選択しました。合計 %s",
             static_cast<int>(selected.size()), SelectionSum(profile, selected).c_str());
    return line;
}

std::string LCreditNoteListTotalLine(const LProfile& profile, const LSalesListRows& rows) {
    char line[kLFixedBufferSize];
    snprintf(line, sizeof line, "%d通の貸方票。合計金額：%s", static_cast<int>(rows.rows.size()),
             LListMoneyText(profile, rows.total).c_str());
    return line;
}

std::string LCreditNoteListSelectionLine(const LProfile& profile,
                                         const std::vector<const LSalesListRow*>& selected) {
    char line[kLFixedBufferSize];
    snprintf(line, sizeof line, "%d通の貸方票を選択しました　　合計：%s",
             static_cast<int>(selected.size()), SelectionSum(profile, selected).c_str());
    return line;
}

bool LQuoteListConversionTracking(LProfile& profile) {
    LQuoteOptions options;
    LOptionRecordOpen(profile, options);
    return options.GetOptionBool(kConversionTracking);
}

bool LQuoteElapsedDays(const char* date, time_t now, long long& days) {
    if (!CheckDate(date))
        return false;
    time_t start = 0;
    LDateTime::SetDateTime(start, date, "00:00:00");
    days = (static_cast<long long>(now) - static_cast<long long>(start)) / kSecondsPerDay;
    return true;
}

double LQuoteExpectedConversionRate(int probability, int time, long long days) {
    if (time <= 0)
        return probability;
    return probability - (static_cast<double>(days) / time) * probability;
}
