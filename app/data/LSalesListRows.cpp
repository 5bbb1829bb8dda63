/*
 * Builds the rows and summary lines of the order, quote and credit note lists. Each query gets the
 * facts of its documents from ListFacts, which keeps them between calls, filters them, and hands
 * those that pass to a RowCollector, which formats the amount and adds it to the total. The query
 * then fills in the columns of its own kind. LSalesListSourceOf gives out the same facts
 * unfiltered, with a version, for orders, quotes and those credit notes whose facts stand on their
 * own.
 */
#include "app/data/LSalesListRows.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LDocuments.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LListSnapshots.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTotals.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr const char* kConversionTracking = "QuoteConversionTracking";
constexpr const char* kConversionProbability = "QuoteConversionProbability";
constexpr const char* kConversionTime = "QuoteConversionTime";
constexpr const char* kQuoteOpenText = "Open";

// Any status other than invoiced, including the 0 of a document without one, shows as 未処理.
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

// What the order, quote and credit note lists need of one document, kept per file.
struct DocumentFacts {
    std::string date;
    std::string customer;
    std::string salesPerson;
    // The total is held twice: the text decides whether a row has an amount and is shown as it
    // stands if it cannot be read, while the number serves the remaining amount of a credit note.
    std::string total;
    long long totalValue = 0;
    int status = 0;
    // The rates stored with it differ from the business's taxes.
    bool taxRateChanged = false;
    // An order's quote.
    std::string quoteNumber;
    // A quote's lines' item codes and descriptions, for the search.
    std::vector<std::string> lineTexts;
    // A credit note's applied invoices and the sum of its applied amounts.
    std::string invoices;
    long long applied = 0;
    // A credit note's allocation of the older form follows the invoices' totals: read when
    // listed.
    bool derivedAllocation = false;
};
using DocumentFactsList = LKeptRecords<DocumentFacts>;

// The part common to the three kinds. The tax comparison reads the business's options, which is
// why the callers hold an LOptionRecordReadScope and why recorded facts are kept under a tag of
// the tax options.
DocumentFacts HeaderFactsOf(LProfile& profile, const LQVItemCollectionRecord& record) {
    DocumentFacts facts;
    facts.date = LListFieldText(record, "Date");
    facts.customer = LListFieldText(record, "Customer");
    facts.salesPerson = LListFieldText(record, "SalesPerson");
    facts.total = LListFieldText(record, "Total");
    facts.totalValue = record.GetInt64("Total", 0);
    facts.status = record.GetInt("Status", 0);
    facts.taxRateChanged = LQVIsTaxRateChanged(profile, record);
    return facts;
}

DocumentFacts OrderFactsOf(LProfile& profile, LOrder& order) {
    DocumentFacts facts = HeaderFactsOf(profile, order);
    facts.quoteNumber = LListFieldText(order, "QuoteNumber");
    return facts;
}

DocumentFacts QuoteFactsOf(LProfile& profile, LQuote& quote) {
    DocumentFacts facts = HeaderFactsOf(profile, quote);
    facts.lineTexts = LListLineTexts(quote);
    return facts;
}

// Needs the opened credit note, not just its facts, because the amounts are worked out with the
// profile. It overwrites both allocation fields, so it can run on a copy of facts that were kept
// without them.
void ReadAllocation(LProfile& profile, LCreditNote& creditNote, DocumentFacts& facts) {
    facts.applied = creditNote.GetTotalAppliedAmount(profile);
    LStringLongTemplate<char> invoices;
    creditNote.GetAppliedToInvoices(invoices, profile);
    // The c_str() of the long string may be null, and a std::string must not be built from a null
    // pointer.
    facts.invoices = invoices.c_str() ? invoices.c_str() : "";
}

DocumentFacts CreditNoteFactsOf(LProfile& profile, LCreditNote& creditNote) {
    DocumentFacts facts = HeaderFactsOf(profile, creditNote);
    // The older form names its invoices but stores no amounts. Such facts are kept with applied at
    // 0 and invoices empty, so they must not be used for the remaining amount until ReadAllocation
    // has filled them.
    facts.derivedAllocation = !creditNote.TestFieldExists("InvoiceAmounts") &&
                              !LListFieldText(creditNote, "InvoiceNumbers").empty();
    if (!facts.derivedAllocation)
        ReadAllocation(profile, creditNote, facts);
    return facts;
}

// An estimate of the memory one kept draft takes, handed to the snapshot along with the list. A
// string member added to DocumentFacts should be counted here too.
size_t BytesOf(const std::string& key, const DocumentFacts& facts) {
    // The kept record holds the facts, its key, and a control block.
    size_t bytes = sizeof(LKeptRecord<DocumentFacts>) + key.size() + 64 + facts.date.size() +
                   facts.customer.size() + facts.salesPerson.size() + facts.total.size() +
                   facts.quoteNumber.size() + facts.invoices.size();
    for (const std::string& text : facts.lineTexts)
        bytes += sizeof text + text.size();
    return bytes;
}

// The facts of the list's documents: a recorded list's kept per file (while the business's
// taxes are unchanged), a drafts list's kept as a whole while the drafts' and the options'
// folders are unchanged, so that an unchanged list reads none of the working copies other
// sessions hold there. Given serial, a recorded list's facts come with the serial that names
// their content (they are changed in place); a drafts list's are made anew at each change and
// have serial 0.
template <class Document>
std::shared_ptr<const DocumentFactsList>
ListFacts(LProfile& profile, const LFileStoreListBase& list, bool drafts, const char* kind,
          DocumentFacts (*factsOf)(LProfile&, Document&), unsigned long long* serial = nullptr) {
    // Captures the profile by reference, so it is good only while this call runs and must not be
    // stored with the kept facts.
    auto read = [&profile, factsOf](Document& document) { return factsOf(profile, document); };
    if (serial)
        *serial = 0;
    // Three ways to the same result: recorded with a serial, recorded without one, and drafts.
    // Both recorded ways use the same kind and tag.
    if (!drafts && serial) {
        // Asked for the changes since a serial not given yet: only the records and their serial.
        auto changes = LKeptRecordFactsChangesInOrder<DocumentFacts, Document>(
            list, kind, LListTaxOptionsTag(profile), read, UINT64_MAX);
        *serial = changes.serial;
        return changes.records;
    }
    if (!drafts)
        return LKeptRecordFacts<DocumentFacts, Document>(list, kind, LListTaxOptionsTag(profile),
                                                         read);
    // The snapshot depends on two folders: the drafts for the documents, and the options because
    // taxRateChanged is compared against them. The suffix gives the drafts a name apart from the
    // recorded list of the same kind.
    return LListSnapshot<DocumentFactsList>(
        {&list, &profile.GetMisc()}, std::string(kind) + " drafts", [&list, &read] {
            // This function works on locals captured by reference, so it has to run before
            // ListFacts returns. What it returns owns its data through shared pointers and can
            // outlive the call.
            auto listed = std::make_shared<DocumentFactsList>();
            size_t bytes = sizeof *listed;
            LForEachDraft<Document>(list, [&](Document& draft) {
                // A draft's kept record carries its key and facts; the other two members are left
                // empty, as the snapshot is replaced as a whole and not file by file.
                listed->push_back(std::make_shared<const LKeptRecord<DocumentFacts>>(
                    LKeptRecord<DocumentFacts>{"", draft.GetPrimaryKey(), {}, read(draft)}));
                bytes += BytesOf(listed->back()->key, listed->back()->facts);
                return true;
            });
            return LFolderSnapshot<DocumentFactsList>{listed, bytes};
        });
}

// What the lists do alike: the walks the type chooses, the date filter, and the amount
// and money text of each row added.
class RowCollector {
public:
    // The collector writes into the caller's result through a reference, so the result has to be
    // declared before it and stay in place while rows are added.
    RowCollector(LProfile& profile, const LListFilter& filter, LSalesListRows& result)
        : m_profile(profile), m_result(result) {
        // Without a date filter the two days are not consulted, and InPeriod lets every document
        // through, whatever its date text holds.
        m_dateFiltered = LListFilterGetDays(filter, m_firstDay, m_lastDay);
    }

    bool InPeriod(const DocumentFacts& facts) const {
        return !m_dateFiltered || LListFilterDayInRange(facts.date.c_str(), m_firstDay, m_lastDay);
    }

    // Besides storing the row it adds the amount to the result's total, so every filter has to run
    // before the call. The returned reference points into the vector and is good only until the
    // next AddRow, which may move the rows.
    LSalesListRow& AddRow(const std::string& key, const DocumentFacts& facts, int columns,
                          int amountColumn) {
        LSalesListRow row;
        row.key = key;
        row.status = facts.status;
        row.taxRateChanged = facts.taxRateChanged;
        row.texts.resize(columns);
        // A stored total that cannot be read as an amount leaves the row without one: its text is
        // shown unchanged and the sum passes it over.
        row.hasAmount = LListReadStoredAmount(facts.total.c_str(), row.amount);
        row.texts[amountColumn] =
            (row.hasAmount ? LListMoneyText(m_profile, row.amount) : facts.total) + " ";
        // An amount that does not fit into the total loses its flag, so SelectionSum skips it as
        // well. Its text was made above and still shows.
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

// Select mode takes a fixed choice of lists and disregards the type in the filter; the date part
// of the filter still applies through the collector.
LListWalkedLists WalkedLists(bool selectMode, const LListFilter& filter) {
    return selectMode ? LListWalkedLists{true, false} : LListTypeLists(filter.type);
}

// The expected conversion rate of quotes, from one reading of the quote options.
class RateTexts {
public:
    // The clock and the options are read once here, so all rows of one query are rated at the same
    // moment and with the same settings.
    explicit RateTexts(LProfile& profile) : m_profile(profile), m_now(LClockGetTime()) {
        LQuoteOptions options;
        LOptionRecordOpen(profile, options);
        m_probability = options.GetOptionInt(kConversionProbability);
        m_time = options.GetOptionInt(kConversionTime);
    }

    std::string Of(const DocumentFacts& facts) const {
        long long days = 0;
        // A quote whose date is not valid has no age and so gets an empty rate.
        if (!LQuoteElapsedDays(facts.date.c_str(), m_now, days))
            return "";
        const double rate = LQuoteExpectedConversionRate(m_probability, m_time, days);
        char text[kLFixedBufferSize];
        LQVFormatFloatToPercentageText(m_profile.GetCurrencyProfile(), rate, text);
        return text;
    }

private:
    LProfile& m_profile;
    time_t m_now;
    int m_probability = 0;
    int m_time = 0;
};

std::string SelectionSum(const LProfile& profile,
                         const std::vector<const LSalesListRow*>& selected) {
    long long sum = 0;
    for (const LSalesListRow* row : selected) {
        // The addition is tried on a copy, so that a row which would overflow leaves the sum of
        // the others as it was.
        long long next = sum;
        if (row->hasAmount && LMoneyAdd(next, row->amount))
            sum = next;
    }
    return LListMoneyText(profile, sum);
}

} // namespace

// Hands out the facts of one list with the version that names their content; for drafts the
// version is 0, as ListFacts gives them no serial. False means that the rows cannot be built from
// these facts alone, and then source.value is not set for such credit notes.
bool LSalesListSourceOf(LProfile& profile, LSalesListKind kind, bool drafts,
                        LSalesListSource& source) {
    // Held until the facts are read, so that the tax comparisons of all documents share one
    // reading of the options.
    LOptionRecordReadScope optionReadings;
    std::shared_ptr<const DocumentFactsList> facts;
    switch (kind) {
    case LSalesListKind::kOrders:
        facts = ListFacts<LOrder>(profile, drafts ? profile.GetOrdersDrafts() : profile.GetOrders(),
                                  drafts, "order list", OrderFactsOf, &source.version);
        break;
    case LSalesListKind::kQuotes:
        facts = ListFacts<LQuote>(profile, drafts ? profile.GetQuotesDrafts() : profile.GetQuotes(),
                                  drafts, "quote list", QuoteFactsOf, &source.version);
        break;
    case LSalesListKind::kCreditNotes:
        facts = ListFacts<LCreditNote>(
            profile, drafts ? profile.GetCreditNotesDrafts() : profile.GetCreditNotes(), drafts,
            "credit note list", CreditNoteFactsOf, &source.version);
        // One credit note of the older form rules out the whole list: its allocation depends on
        // the invoices, and a change there would not show in this list's version.
        for (const auto& document : *facts)
            if (document->facts.derivedAllocation)
                return false;
        break;
    }
    source.value = facts;
    return facts != nullptr;
}

LSalesListRows LOrderListQueryRows(LProfile& profile, const LOrderListQuery& query) {
    // Each document's tax rates are compared with one reading of the options.
    LOptionRecordReadScope optionReadings;
    LSalesListRows result;
    RowCollector collector(profile, query.filter, result);
    auto add = [&](const LFileStoreListBase& list, bool drafts) {
        // The shared pointer keeps the list alive for the loop, in which the facts are used by
        // reference.
        const auto documents = ListFacts<LOrder>(profile, list, drafts, "order list", OrderFactsOf);
        for (const auto& document : *documents) {
            const DocumentFacts& facts = document->facts;
            // The tests come before AddRow because a row added also counts in the total.
            if (query.hideInvoiced && facts.status == kLOrderStatusInvoiced)
                continue;
            if (!collector.InPeriod(facts))
                continue;
            if (!query.customer.empty() && query.customer != facts.customer)
                continue;
            LSalesListRow& row =
                collector.AddRow(document->key, facts, kLOrderListColCount, kLOrderListColAmount);
            row.texts[kLOrderListColDate] = facts.date;
            row.texts[kLOrderListColNumber] = row.key;
            row.texts[kLOrderListColQuote] = facts.quoteNumber;
            row.texts[kLOrderListColCustomer] = facts.customer;
            row.texts[kLOrderListColSalesPerson] = facts.salesPerson;
            row.texts[kLOrderListColStatus] = OrderStatusText(facts.status);
        }
    };
    const LListWalkedLists lists = WalkedLists(query.selectMode, query.filter);
    // Recorded documents come first and drafts after them, both in the order of their facts; no
    // sorting is done here.
    if (lists.recorded)
        add(profile.GetOrders(), false);
    if (lists.drafts)
        add(profile.GetOrdersDrafts(), true);
    return result;
}

LSalesListRows LQuoteListQueryRows(LProfile& profile, const LQuoteListQuery& query) {
    // Each document's tax rates are compared with one reading of the options.
    LOptionRecordReadScope optionReadings;
    LSalesListRows result;
    RowCollector collector(profile, query.filter, result);
    const LListSearchWord word(query.searchWord);
    // Without tracking the row ends just before the rate column, so every column filled in for all
    // quotes must have an index below kLQuoteListColRate.
    const int columns = query.conversionTracking ? kLQuoteListColCount : kLQuoteListColRate;
    // Left empty without tracking, which saves reading the quote options and also tells the loop
    // below to leave out the conversion columns.
    std::optional<RateTexts> rates;
    if (query.conversionTracking)
        rates.emplace(profile);
    // An empty word matches every quote. Otherwise one hit is enough: the customer is tried
    // through the folded form of the word, the quote's number and its line texts through the exact
    // form.
    auto matches = [&](const std::string& key, const DocumentFacts& facts) {
        return word.exact.empty() || word.InFolded(facts.customer.c_str()) ||
               LListContains(key.c_str(), word.exact) ||
               LListTextsContain(facts.lineTexts, word.exact);
    };
    auto add = [&](const LFileStoreListBase& list, bool drafts) {
        const auto documents = ListFacts<LQuote>(profile, list, drafts, "quote list", QuoteFactsOf);
        for (const auto& document : *documents) {
            const DocumentFacts& facts = document->facts;
            if ((query.hideOrdered && facts.status == kLQuoteStatusOrdered) ||
                (query.hideInvoiced && facts.status == kLQuoteStatusInvoiced))
                continue;
            if (!collector.InPeriod(facts) || !matches(document->key, facts))
                continue;
            if (!query.customer.empty() && query.customer != facts.customer)
                continue;
            LSalesListRow& row =
                collector.AddRow(document->key, facts, columns, kLQuoteListColAmount);
            row.texts[kLQuoteListColDate] = facts.date;
            row.texts[kLQuoteListColNumber] = row.key;
            row.texts[kLQuoteListColCustomer] = facts.customer;
            row.texts[kLQuoteListColSalesPerson] = facts.salesPerson;
            row.texts[kLQuoteListColStatus] = QuoteStatusText(facts.status);
            // These columns exist only when tracking is on; rates is set by the same flag that
            // sized the row, so the indexes stay within the texts.
            if (rates) {
                row.texts[kLQuoteListColRate] = rates->Of(facts) + " ";
                row.texts[kLQuoteListColDone] = kQuoteOpenText;
            }
        }
    };
    const LListWalkedLists lists = WalkedLists(query.selectMode, query.filter);
    if (lists.recorded)
        add(profile.GetQuotes(), false);
    if (lists.drafts)
        add(profile.GetQuotesDrafts(), true);
    return result;
}

LSalesListRows LCreditNoteListQueryRows(LProfile& profile, const LCreditNoteListQuery& query) {
    // Each document's tax rates are compared with one reading of the options.
    LOptionRecordReadScope optionReadings;
    LSalesListRows result;
    RowCollector collector(profile, query.filter, result);
    auto add = [&](const LFileStoreListBase& list, bool drafts) {
        const auto documents =
            ListFacts<LCreditNote>(profile, list, drafts, "credit note list", CreditNoteFactsOf);
        for (const auto& document : *documents) {
            const std::string& key = document->key;
            const DocumentFacts* facts = &document->facts;
            // Leaves out the one credit note the caller names by its key; an empty key excludes
            // none.
            if (!query.excludedKey.empty() && query.excludedKey == key)
                continue;
            if (!query.customer.empty() && query.customer != facts->customer)
                continue;
            if (!collector.InPeriod(*facts))
                continue;
            // Both are declared outside the if because facts may point to derived until the row is
            // finished. The allocation goes into a copy, since the kept facts are shared and
            // constant.
            DocumentFacts derived;
            LCreditNote stored;
            // If the record cannot be opened, the kept facts are used as they are, with nothing
            // applied and no invoices named.
            if (facts->derivedAllocation && list.Open(stored, key.c_str())) {
                derived = *facts;
                ReadAllocation(profile, stored, derived);
                facts = &derived;
            }
            // Has to follow the reading of the allocation, as applied is 0 before it. With a total
            // of 1000, an applied 1000 drops the credit note, while an applied 400 keeps it with
            // 600 remaining.
            if (query.onlyOpenAmounts && facts->applied >= facts->totalValue)
                continue;
            LSalesListRow& row =
                collector.AddRow(key, *facts, kLCreditNoteListColCount, kLCreditNoteListColAmount);
            // The saturated subtraction stops at the limit of the type and does not fail, so this
            // column always has an amount to format.
            row.remaining = LMoneySubtractSaturated(facts->totalValue, facts->applied);
            row.texts[kLCreditNoteListColDate] = facts->date;
            row.texts[kLCreditNoteListColNumber] = row.key;
            row.texts[kLCreditNoteListColInvoices] = facts->invoices;
            row.texts[kLCreditNoteListColCustomer] = facts->customer;
            row.texts[kLCreditNoteListColSalesPerson] = facts->salesPerson;
            row.texts[kLCreditNoteListColRemaining] = LListMoneyText(profile, row.remaining) + " ";
        }
    };
    // This query has no select mode, so the filter's type alone decides which lists are walked.
    const LListWalkedLists lists = LListTypeLists(query.filter.type);
    if (lists.recorded)
        add(profile.GetCreditNotes(), false);
    if (lists.drafts)
        add(profile.GetCreditNotesDrafts(), true);
    return result;
}

// The count covers all rows, also those without a readable amount, while the sum holds only the
// amounts that could be added.
std::string LOrderListTotalLine(const LProfile& profile, const LSalesListRows& rows) {
    char line[kLFixedBufferSize];
    snprintf(line, sizeof line, "全%d通　　合計金額：%s", static_cast<int>(rows.rows.size()),
             LListMoneyText(profile, rows.total).c_str());
    return line;
}

std::string LOrderListSelectionLine(const LProfile& profile,
                                    const std::vector<const LSalesListRow*>& selected) {
    // The text is bounded by the fixed buffer; snprintf cuts off what does not fit and still ends
    // it with a null.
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

// The sum is worked out afresh from the selected rows, so it does not depend on the total of the
// list. An empty selection gives a count and a sum of 0.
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

// The sum is of the credit notes' full amounts, not of what remains of them.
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

// Counts from midnight at the start of the date, in whole days with the rest dropped: 36 hours are
// 129600 seconds and give 1. When the date is not valid, days is left untouched.
bool LQuoteElapsedDays(const char* date, time_t now, long long& days) {
    if (!CheckDate(date))
        return false;
    time_t start = 0;
    LDateTime::SetDateTime(start, date, "00:00:00");
    days = (static_cast<long long>(now) - static_cast<long long>(start)) / kSecondsPerDay;
    return true;
}

// The probability falls in a straight line with the quote's age: with 60 and a time of 30, day 0
// gives 60, day 10 gives 40 and day 30 gives 0.
double LQuoteExpectedConversionRate(int probability, int time, long long days) {
    // A time of 0 or less means no decline over time, and the test also keeps the division below
    // from a zero divisor.
    if (time <= 0)
        return probability;
    // The cast makes the division a floating-point one; in integers, 10 / 30 would be 0 and the
    // rate would not fall before the full time had passed.
    return probability - (static_cast<double>(days) / time) * probability;
}
