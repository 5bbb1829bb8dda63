#include "app/data/LInvoiceListRows.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocuments.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LListSnapshots.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTotals.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace {

const char* StatusText(int status) {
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

LListWalkedLists ListsOfQuery(const LInvoiceListQuery& query) {
    switch (query.types) {
    case kLInvoiceTypesDrafts:
        return {false, true};
    case kLInvoiceTypesAll:
        return {true, true};
    default:
        return LListTypeLists(query.filter.type);
    }
}

// What the list needs of one invoice file; kept between requests until its file changes.
struct InvoiceFacts {
    std::string key;
    std::string customer;
    std::string orderNumber;
    std::string salesPerson;
    std::string date;
    std::string total;
    std::string customerPO;
    long long totalValue = 0;
    bool draft = false;
    // False when the amount paid is the sum of the invoice's allocations, looked up in the
    // payments' and credit notes' kept sums when the row is made.
    bool paidKnown = true;
    long long paid = 0;
    bool taxRateChanged = false;
};
using InvoiceFactsList = LKeptRecords<InvoiceFacts>;

// sumAllocations: the amount paid of an invoice that does not hold it is summed now;
// taxOptions: the tax options record's text its rates are compared with.
InvoiceFacts FactsOf(LInvoice& invoice, LProfile& profile, bool sumAllocations,
                     const std::string& taxOptions) {
    InvoiceFacts facts;
    facts.key = invoice.GetPrimaryKey();
    facts.customer = LListFieldText(invoice, "Customer");
    facts.orderNumber = LListFieldText(invoice, "OrderNumber");
    facts.salesPerson = LListFieldText(invoice, "SalesPerson");
    facts.date = LListFieldText(invoice, "Date");
    facts.total = LListFieldText(invoice, "Total");
    facts.customerPO = LListFieldText(invoice, "CustomerPO");
    facts.totalValue = invoice.GetInt64("Total", 0);
    facts.draft = invoice.IsDraft();
    facts.paidKnown =
        sumAllocations || facts.draft || facts.key.empty() || invoice.TestFieldExists("AmountPaid");
    if (facts.paidKnown)
        facts.paid = invoice.GetAmountPaid(profile);
    facts.taxRateChanged = LQVIsTaxRateChanged(taxOptions, invoice);
    return facts;
}

size_t BytesOf(const InvoiceFacts& facts) {
    // The kept record holds the facts, its file's name and key, and a control block.
    return sizeof(LKeptRecord<InvoiceFacts>) + 3 * facts.key.size() + 64 + facts.customer.size() +
           facts.orderNumber.size() + facts.salesPerson.size() + facts.date.size() +
           facts.total.size() + facts.customerPO.size();
}

// The recorded invoices' facts in their keys' order, read again only for the files that
// changed, with the edits since the answer of serial since, compared with the tax options
// of this text (LListTaxOptionsTag). Held by no one between queries, so that a change
// edits them in place.
LKeptRecordsChanges<InvoiceFacts> RecordedFacts(LProfile& profile, uint64_t since,
                                                const std::string& taxOptions) {
    return LKeptRecordFactsChangesInOrder<InvoiceFacts, LInvoice>(
        profile.GetInvoices(), "invoice list", taxOptions,
        [&profile, &taxOptions](LInvoice& invoice) {
            return FactsOf(invoice, profile, false, taxOptions);
        },
        since);
}

// The listed drafts' facts, answered as kept while the drafts' and the options' folders are
// unchanged. Whether a draft is listed follows its owner's lock too: read afresh.
std::shared_ptr<const InvoiceFactsList> DraftFacts(LProfile& profile) {
    const LFileStoreListBase& list = profile.GetInvoicesDrafts();
    return LListSnapshot<InvoiceFactsList>(
        {&list, &profile.GetMisc()}, "invoice list drafts", [&profile, &list] {
            auto facts = std::make_shared<InvoiceFactsList>();
            const std::string taxOptions = LListTaxOptionsTag(profile);
            LForEachDraft<LInvoice>(list, [&](LInvoice& invoice) {
                facts->push_back(std::make_shared<const LKeptRecord<InvoiceFacts>>(
                    LKeptRecord<InvoiceFacts>{"",
                                              invoice.GetPrimaryKey(),
                                              {},
                                              FactsOf(invoice, profile, false, taxOptions)}));
                return true;
            });
            size_t bytes = sizeof *facts;
            for (const auto& record : *facts)
                bytes += BytesOf(record->facts);
            return LFolderSnapshot<InvoiceFactsList>{facts, bytes};
        });
}

std::shared_ptr<const InvoiceFactsList> ListFacts(LProfile& profile, bool drafts) {
    return drafts ? DraftFacts(profile)
                  : RecordedFacts(profile, 0, LListTaxOptionsTag(profile)).records;
}

bool MatchesSearch(const InvoiceFacts& facts, const LInvoice& invoice,
                   const LListSearchWord& word) {
    return word.InFolded(facts.customer.c_str()) || LListContains(facts.key.c_str(), word.exact) ||
           LListContains(facts.salesPerson.c_str(), word.exact) ||
           LListContains(facts.orderNumber.c_str(), word.exact) ||
           LListContains(facts.date.c_str(), word.exact) || LListLinesContain(invoice, word.exact);
}

unsigned long long NextRowStamp() {
    static std::atomic<unsigned long long> last{0};
    return ++last;
}

class RowCollector {
public:
    RowCollector(LProfile& profile, const LInvoiceListQuery& query)
        : m_profile(profile), m_query(query), m_word(query.searchWord) {
        m_dateFiltered = LListFilterGetDays(query.filter, m_firstDay, m_lastDay);
    }

    void Add(const LFileStoreListBase& list, bool drafts, std::vector<LInvoiceListRow>& rows) {
        // A search reads each invoice's lines: those are not kept.
        if (!m_word.exact.empty())
            return Walk(list, drafts, rows);
        AddFacts(*ListFacts(m_profile, drafts), list, rows, nullptr);
    }

    // The rows of the facts that pass, added; rowOf, when given, takes each one's row or -1.
    void AddFacts(const InvoiceFactsList& facts, const LFileStoreListBase& list,
                  std::vector<LInvoiceListRow>& rows, std::vector<ptrdiff_t>* rowOf) {
        rows.reserve(rows.size() + facts.size());
        if (rowOf)
            rowOf->assign(facts.size(), -1);
        for (size_t i = 0; i < facts.size(); ++i) {
            if (!Passes(facts[i]->facts))
                continue;
            if (rowOf)
                (*rowOf)[i] = static_cast<ptrdiff_t>(rows.size());
            MakeRow(facts[i]->facts, list, rows.emplace_back());
        }
    }

    bool Passes(const InvoiceFacts& facts) const {
        if (!m_query.excludedKey.empty() && m_query.excludedKey == facts.key)
            return false;
        if (m_dateFiltered && !LListFilterDayInRange(facts.date.c_str(), m_firstDay, m_lastDay))
            return false;
        return m_query.customer.empty() || m_query.customer == facts.customer;
    }

    // The row of the invoice, all but the list's total.
    void MakeRow(const InvoiceFacts& facts, const LFileStoreListBase& list, LInvoiceListRow& row) {
        row = LInvoiceListRow();
        row.stamp = NextRowStamp();
        row.key = facts.key;
        row.hasAmount = LListReadStoredAmount(facts.total.c_str(), row.amount);
        row.texts[kLInvoiceListColDate] = facts.date;
        row.texts[kLInvoiceListColNumber] = row.key;
        row.texts[kLInvoiceListColOrder] = facts.orderNumber;
        row.texts[kLInvoiceListColCustomer] = facts.customer;
        row.texts[kLInvoiceListColSalesPerson] = facts.salesPerson;
        if (!row.hasAmount)
            row.texts[kLInvoiceListColAmount] = facts.total + " ";
        row.draft = facts.draft;
        const long long paid = AmountPaid(facts, list);
        if (row.hasAmount && !row.draft) {
            row.owed = row.amount;
            if (!LMoneySubtract(row.owed, paid))
                row.owed = 0;
        }
        row.status = LInvoiceStatusOf(facts.totalValue, paid);
        row.texts[kLInvoiceListColStatus] = StatusText(row.status);
        row.customerPO = facts.customerPO;
        row.taxRateChanged = facts.taxRateChanged;
        if (m_query.moneyTexts)
            LInvoiceListFormatMoney(m_profile, row);
    }

    // The payments' and credit notes' index, taken when first needed; null for a staged
    // business.
    const LKeptAllocations* Allocations() {
        if (!m_allocations)
            m_allocations = std::make_unique<LKeptAllocationsLock>(m_profile);
        return m_allocations->Get();
    }
    // Whether the rows' amounts paid asked the index, and at which serial.
    bool AllocationsAsked(uint64_t& serial) const {
        if (!m_allocations || !m_allocations->Get())
            return false;
        serial = m_allocations->Get()->Serial();
        return true;
    }
    // Whether a row's amount paid had to be read from the payments and credit notes.
    bool ReadOtherLists() const { return m_readOtherLists; }

private:
    // The tax options record's text the walked invoices are compared with, read once.
    const std::string& TaxOptions() {
        if (!m_taxOptions)
            m_taxOptions = LListTaxOptionsTag(m_profile);
        return *m_taxOptions;
    }

    void Walk(const LFileStoreListBase& list, bool drafts, std::vector<LInvoiceListRow>& rows) {
        auto visit = [this, &list, &rows](LInvoice& invoice) {
            const InvoiceFacts facts = FactsOf(invoice, m_profile, true, TaxOptions());
            if (Passes(facts) && MatchesSearch(facts, invoice, m_word))
                MakeRow(facts, list, rows.emplace_back());
            return true;
        };
        if (drafts)
            LForEachDraft<LInvoice>(list, visit);
        else
            LForEachRecord<LInvoice>(list, visit);
    }

    long long AmountPaid(const InvoiceFacts& facts, const LFileStoreListBase& list) {
        if (facts.paidKnown)
            return facts.paid;
        long long paid = 0;
        if (const LKeptAllocations* allocations = Allocations())
            if (allocations->Sum(facts.customer.c_str(), facts.key.c_str(), false, paid))
                return paid;
        m_readOtherLists = true;
        LInvoice invoice;
        return list.Open(invoice, facts.key.c_str()) ? invoice.GetAmountPaid(m_profile) : 0;
    }

    LProfile& m_profile;
    const LInvoiceListQuery& m_query;
    const LListSearchWord m_word;
    bool m_dateFiltered = false;
    std::string m_firstDay;
    std::string m_lastDay;
    bool m_readOtherLists = false;
    std::optional<std::string> m_taxOptions;
    std::unique_ptr<LKeptAllocationsLock> m_allocations;
};

// The list's total from its rows; a row whose amount would take it past 64 bits is left
// out of it (false).
bool SumTotal(LInvoiceListRows& result) {
    bool whole = true;
    result.total = 0;
    for (LInvoiceListRow& row : result.rows)
        if (row.hasAmount && !LMoneyAdd(result.total, row.amount)) {
            row.hasAmount = false;
            whole = false;
        }
    return whole;
}

// The sum of the sizes of the rows' amounts, kUnboundedAmounts once it does not fit: below
// that no running sum of the rows' amounts can leave 64 bits, in any order, so the total
// can follow a row's change by its amount alone and stay what SumTotal makes of the rows.
constexpr long long kUnboundedAmounts = LLONG_MAX;

long long AmountsMagnitude(const LInvoiceListRows& result) {
    long long magnitude = 0;
    for (const LInvoiceListRow& row : result.rows)
        if (row.hasAmount)
            magnitude = LMoneyAddSaturated(magnitude, LMoneyAbsSaturated(row.amount));
    return magnitude;
}

size_t BytesOf(const LInvoiceListRow& row) {
    size_t bytes = sizeof row + row.key.size() + row.customerPO.size();
    for (const std::string& text : row.texts)
        bytes += text.size();
    return bytes;
}

size_t BytesOf(const LInvoiceListRows& rows) {
    size_t bytes = sizeof rows;
    for (const LInvoiceListRow& row : rows.rows)
        bytes += BytesOf(row);
    return bytes;
}

// The rows of the query; readOtherLists tells whether a row's amount paid came from the
// payments and credit notes.
LInvoiceListRows QueryRows(LProfile& profile, const LInvoiceListQuery& query,
                           bool& readOtherLists) {
    // Each invoice's tax rates are compared with one reading of the options.
    LOptionRecordReadScope optionReadings;
    LInvoiceListRows result;
    RowCollector collector(profile, query);
    const LListWalkedLists lists = ListsOfQuery(query);
    if (lists.recorded)
        collector.Add(profile.GetInvoices(), false, result.rows);
    if (lists.drafts)
        collector.Add(profile.GetInvoicesDrafts(), true, result.rows);
    SumTotal(result);
    readOtherLists = collector.ReadOtherLists();
    return result;
}

// The shared rows of one query and what they were made from, so that a change of a few
// invoices, payments or credit notes changes only their rows.
struct KeptQuery {
    std::mutex mutex;
    // Null until made, and when they cannot be followed.
    std::shared_ptr<LInvoiceListRows> rows;
    // The rows' size, read by those who forget queries.
    std::atomic<size_t> bytes{0};
    // The serial of the recorded invoices' facts the rows follow.
    uint64_t recordedSerial = 0;
    std::shared_ptr<const InvoiceFactsList> drafts;
    // The row of each recorded invoice's facts, -1 for one the filters leave out; the
    // drafts' rows follow the recorded ones.
    std::vector<ptrdiff_t> rowOfRecorded;
    size_t recordedRows = 0;
    // The rows' amounts' sizes summed (AmountsMagnitude), followed with the total.
    long long amountsMagnitude = kUnboundedAmounts;
    bool allocationsAsked = false;
    uint64_t allocationSerial = 0;
    // The tax options' text the recorded facts were compared with, and the marks of the
    // query's folders (QueryFolder) the rows were made at; none when they were not all
    // watched and settled.
    std::string taxOptions;
    std::vector<LFolderChangeMark> marks;
};

// The folders the query's rows follow, in this order, the invoices' and the drafts' after
// them when the query lists them.
enum QueryFolder : size_t { kMiscFolder, kPaymentsFolder, kCreditNotesFolder };

// Whether nothing changed in the folder since the kept rows were made: its marks then and
// now are settled and the same.
bool Unchanged(const KeptQuery& kept, const std::vector<LFolderChangeMark>& marks, size_t folder) {
    return !marks.empty() && marks.size() == kept.marks.size() &&
           marks[folder] == kept.marks[folder];
}

// A few queries' rows, as many as kMaxKeptRowBytes holds.
constexpr size_t kMaxKeptQueries = 16;
constexpr size_t kMaxKeptRowBytes = 48u << 20;
std::mutex g_queriesMutex;
// The most recently used first.
std::list<std::pair<std::string, std::shared_ptr<KeptQuery>>> g_queries;

std::shared_ptr<KeptQuery> KeptQueryNamed(const std::string& name) {
    std::lock_guard<std::mutex> guard(g_queriesMutex);
    for (auto it = g_queries.begin(); it != g_queries.end(); ++it)
        if (it->first == name) {
            g_queries.splice(g_queries.begin(), g_queries, it);
            return it->second;
        }
    g_queries.emplace_front(name, std::make_shared<KeptQuery>());
    return g_queries.front().second;
}

// Forgets the least recently used queries past the bounds (their sizes as last made).
void ForgetOldQueries() {
    std::lock_guard<std::mutex> guard(g_queriesMutex);
    size_t bytes = 0, count = 0;
    for (auto it = g_queries.begin(); it != g_queries.end();) {
        bytes += it->second->bytes;
        if (++count > kMaxKeptQueries || bytes > kMaxKeptRowBytes)
            it = g_queries.erase(it);
        else
            ++it;
    }
}

// What the money texts follow of the business's currency format.
std::string MoneyFormatTag(const LProfile& profile) {
    const LLocaleCurrencyProfile& format = profile.GetCurrencyProfile();
    return std::string(format.szCurrencySymbol) + "\x1f" + std::to_string(format.iSymbolPosition) +
           "\x1f" + std::to_string(format.iCurrencyDigits) + "\x1f" + format.szDecimalSeparator +
           "\x1f" + format.szGroupingSeparator + "\x1f" + std::to_string(format.iDecimalDigits);
}

unsigned long long NextRowsRevision() {
    static std::atomic<unsigned long long> last{0};
    return ++last;
}

// The rows made afresh, kept to follow.
std::shared_ptr<LInvoiceListRows> MakeRows(LProfile& profile, const LInvoiceListQuery& query,
                                           const std::vector<LFolderChangeMark>& marks,
                                           KeptQuery& kept, bool& readOtherLists) {
    // The memory of rows no one reads any more is used again.
    std::shared_ptr<LInvoiceListRows> rows;
    if (kept.rows && kept.rows.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        rows = std::move(kept.rows);
        rows->rows.clear();
    } else {
        rows = std::make_shared<LInvoiceListRows>();
    }
    RowCollector collector(profile, query);
    const LListWalkedLists lists = ListsOfQuery(query);
    kept.rowOfRecorded.clear();
    kept.recordedSerial = 0;
    kept.taxOptions = LListTaxOptionsTag(profile);
    kept.marks = marks;
    if (lists.recorded) {
        const LKeptRecordsChanges<InvoiceFacts> recorded =
            RecordedFacts(profile, 0, kept.taxOptions);
        kept.recordedSerial = recorded.serial;
        collector.AddFacts(*recorded.records, profile.GetInvoices(), rows->rows,
                           &kept.rowOfRecorded);
    }
    kept.drafts = lists.drafts ? DraftFacts(profile) : nullptr;
    kept.recordedRows = rows->rows.size();
    if (kept.drafts)
        collector.AddFacts(*kept.drafts, profile.GetInvoicesDrafts(), rows->rows, nullptr);
    const bool whole = SumTotal(*rows);
    kept.amountsMagnitude = AmountsMagnitude(*rows);
    kept.allocationsAsked = collector.AllocationsAsked(kept.allocationSerial);
    readOtherLists = collector.ReadOtherLists();
    kept.bytes = BytesOf(*rows);
    rows->revision = NextRowsRevision();
    rows->followed = 0;
    rows->remade.clear();
    // Rows whose total left one out are made afresh next time.
    kept.rows = whole && !readOtherLists ? rows : nullptr;
    return rows;
}

// The rows of kept rows changed in place: a recorded invoice's facts put in, replaced or
// taken out, the rows after it moving.
class RowsFollower {
public:
    RowsFollower(LProfile& profile, RowCollector& collector, KeptQuery& kept,
                 LInvoiceListRows& rows)
        : m_profile(profile), m_collector(collector), m_kept(kept), m_rows(rows.rows),
          m_total(rows.total) {}

    void Apply(const LKeptRecordsEdit<InvoiceFacts>& edit) {
        if (!edit.record) {
            Leave(edit.place);
            m_kept.rowOfRecorded.erase(m_kept.rowOfRecorded.begin() + edit.place);
            return;
        }
        if (edit.inserted)
            m_kept.rowOfRecorded.insert(m_kept.rowOfRecorded.begin() + edit.place, -1);
        Follow(edit.place, edit.record->facts);
    }

    // The row of the facts at place made again, put in or taken out as the filters say.
    void Follow(size_t place, const InvoiceFacts& facts) {
        const ptrdiff_t row = m_kept.rowOfRecorded[place];
        if (!m_collector.Passes(facts))
            return Leave(place);
        if (row >= 0) {
            Uncount(m_rows[row]);
            m_collector.MakeRow(facts, m_profile.GetInvoices(), m_rows[row]);
            Count(m_rows[row]);
            m_remade.push_back(static_cast<size_t>(row));
            return;
        }
        m_placesKept = false;
        // Into the filters: after the row of the nearest invoice before it that has one.
        ptrdiff_t at = 0;
        for (size_t k = place; k-- > 0;)
            if (m_kept.rowOfRecorded[k] >= 0) {
                at = m_kept.rowOfRecorded[k] + 1;
                break;
            }
        m_collector.MakeRow(facts, m_profile.GetInvoices(), *m_rows.emplace(m_rows.begin() + at));
        Count(m_rows[at]);
        ++m_kept.recordedRows;
        for (ptrdiff_t& other : m_kept.rowOfRecorded)
            if (other >= at)
                ++other;
        m_kept.rowOfRecorded[place] = at;
    }

    // A row put in: its size and amount counted.
    void Count(const LInvoiceListRow& row) {
        m_kept.bytes += BytesOf(row);
        if (!row.hasAmount)
            return;
        m_kept.amountsMagnitude =
            LMoneyAddSaturated(m_kept.amountsMagnitude, LMoneyAbsSaturated(row.amount));
        // Past the bound the total is summed again from the rows.
        if (m_kept.amountsMagnitude != kUnboundedAmounts)
            m_total += row.amount;
    }

    // A row taken out: its size and amount no longer counted.
    void Uncount(const LInvoiceListRow& row) {
        m_kept.bytes -= BytesOf(row);
        if (!row.hasAmount || m_kept.amountsMagnitude == kUnboundedAmounts)
            return;
        m_kept.amountsMagnitude -= LMoneyAbsSaturated(row.amount);
        m_total -= row.amount;
    }

    // The rows made again, when each stayed in its place.
    bool PlacesKept() const { return m_placesKept; }
    void RowsMoved() { m_placesKept = false; }
    std::vector<size_t>& Remade() { return m_remade; }

private:
    // The row of the facts at place taken out, if it has one.
    void Leave(size_t place) {
        const ptrdiff_t row = m_kept.rowOfRecorded[place];
        if (row < 0)
            return;
        m_placesKept = false;
        Uncount(m_rows[row]);
        m_rows.erase(m_rows.begin() + row);
        --m_kept.recordedRows;
        for (ptrdiff_t& other : m_kept.rowOfRecorded)
            if (other > row)
                --other;
        m_kept.rowOfRecorded[place] = -1;
    }

    LProfile& m_profile;
    RowCollector& m_collector;
    KeptQuery& m_kept;
    std::vector<LInvoiceListRow>& m_rows;
    long long& m_total;
    std::vector<size_t> m_remade;
    bool m_placesKept = true;
};

// The rows as kept, with the rows of the invoices put in, changed or taken out since, and
// of those whose payments or credit notes changed, made again in their places; null when
// they have to be made afresh.
std::shared_ptr<LInvoiceListRows> FollowRows(LProfile& profile, const LInvoiceListQuery& query,
                                             const std::vector<LFolderChangeMark>& marks,
                                             KeptQuery& kept, bool& readOtherLists) {
    if (!kept.rows)
        return nullptr;
    const LListWalkedLists lists = ListsOfQuery(query);
    // What follows only the options, the drafts or the payments and credit notes is taken as
    // kept while their folders are unchanged.
    const bool optionsKept = Unchanged(kept, marks, kMiscFolder);
    if (!optionsKept)
        kept.taxOptions = LListTaxOptionsTag(profile);
    LKeptRecordsChanges<InvoiceFacts> recorded;
    size_t edits = 0;
    if (lists.recorded) {
        recorded = RecordedFacts(profile, kept.recordedSerial, kept.taxOptions);
        if (recorded.whole)
            return nullptr;
        for (const auto& step : recorded.steps)
            edits += step.edits.size();
    }
    const bool draftsKept = optionsKept && Unchanged(kept, marks, marks.size() - 1);
    const auto drafts = !lists.drafts ? nullptr : draftsKept ? kept.drafts : DraftFacts(profile);
    RowCollector collector(profile, query);
    std::vector<std::pair<std::string, std::string>> touched;
    const bool allocationsKept =
        Unchanged(kept, marks, kPaymentsFolder) && Unchanged(kept, marks, kCreditNotesFolder);
    if (lists.recorded && kept.allocationsAsked && !allocationsKept) {
        const LKeptAllocations* allocations = collector.Allocations();
        if (!allocations || !allocations->TouchedSince(kept.allocationSerial, touched))
            return nullptr;
    }
    kept.marks = marks;
    if (edits == 0 && touched.empty() && drafts == kept.drafts) {
        kept.recordedSerial = recorded.serial;
        return kept.rows;
    }
    // Many changes (the options' tax rates, a restore): made afresh at once.
    if (lists.recorded &&
        edits + touched.size() > std::max<size_t>(64, recorded.records->size() / 8))
        return nullptr;
    // Changed in place unless others still read them.
    std::shared_ptr<LInvoiceListRows> rows;
    if (kept.rows.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        rows = std::move(kept.rows);
    } else {
        rows = std::make_shared<LInvoiceListRows>(*kept.rows);
        kept.rows = nullptr;
    }
    std::vector<LInvoiceListRow>& list = rows->rows;
    RowsFollower follower(profile, collector, kept, *rows);
    for (const auto& step : recorded.steps)
        for (const auto& edit : step.edits)
            follower.Apply(edit);
    // A touched invoice is found by its key in the facts kept in their keys' order.
    for (const auto& [customer, key] : touched) {
        const InvoiceFactsList& records = *recorded.records;
        auto found = std::lower_bound(
            records.begin(), records.end(), key,
            [](const auto& record, const std::string& wanted) { return record->key < wanted; });
        for (; found != records.end() && (*found)->key == key; ++found) {
            const InvoiceFacts& facts = (*found)->facts;
            if (!facts.paidKnown && facts.customer == customer)
                follower.Follow(static_cast<size_t>(found - records.begin()), facts);
        }
    }
    if (drafts != kept.drafts) {
        follower.RowsMoved();
        // Drafts are read afresh: their rows made again after the recorded ones.
        for (size_t r = kept.recordedRows; r < list.size(); ++r)
            follower.Uncount(list[r]);
        list.erase(list.begin() + kept.recordedRows, list.end());
        collector.AddFacts(*drafts, profile.GetInvoicesDrafts(), list, nullptr);
        for (size_t r = kept.recordedRows; r < list.size(); ++r)
            follower.Count(list[r]);
        kept.drafts = drafts;
    }
    kept.recordedSerial = recorded.serial;
    uint64_t serial = 0;
    if (collector.AllocationsAsked(serial)) {
        kept.allocationsAsked = true;
        kept.allocationSerial = serial;
    }
    readOtherLists = collector.ReadOtherLists();
    // The total followed the rows' amounts unless they grew past the bound.
    bool whole = true;
    if (kept.amountsMagnitude == kUnboundedAmounts) {
        whole = SumTotal(*rows);
        kept.amountsMagnitude = AmountsMagnitude(*rows);
    }
    rows->followed = follower.PlacesKept() ? rows->revision : 0;
    rows->remade = std::move(follower.Remade());
    rows->revision = NextRowsRevision();
    kept.rows = whole && !readOtherLists ? rows : nullptr;
    return rows;
}

} // namespace

LInvoiceListRows LInvoiceListQueryRows(LProfile& profile, const LInvoiceListQuery& query) {
    bool readOtherLists = false;
    return QueryRows(profile, query, readOtherLists);
}

std::shared_ptr<const LInvoiceListRows>
LInvoiceListQuerySharedRows(LProfile& profile, const LInvoiceListQuery& query) {
    // A search reads each invoice's lines: not kept.
    const LListSearchWord word(query.searchWord);
    if (!word.exact.empty()) {
        bool readOtherLists = false;
        return std::make_shared<const LInvoiceListRows>(QueryRows(profile, query, readOtherLists));
    }
    const LListWalkedLists lists = ListsOfQuery(query);
    std::string firstDay, lastDay;
    const bool dated = LListFilterGetDays(query.filter, firstDay, lastDay);
    // The rows follow from the lists' kept facts (of the invoices and the business's options)
    // and the query, with its period as the days it stands for today.
    // The rows are kept per business, and their money texts per currency format: a format
    // changed since makes them afresh.
    const std::string name =
        std::string("invoice list rows\n") + profile.GetInvoices().GetListFolder() + "\n" +
        (lists.recorded ? "R" : "") + (lists.drafts ? "D" : "") + "\n" +
        (dated ? firstDay + "\n" + lastDay : "-") + "\n" + query.customer + "\n" +
        query.excludedKey + "\n" + (query.moneyTexts ? MoneyFormatTag(profile) : "-");
    const auto made = [&profile, &query, &name](const std::vector<LFolderChangeMark>& marks) {
        const std::shared_ptr<KeptQuery> kept = KeptQueryNamed(name);
        std::shared_ptr<LInvoiceListRows> rows;
        bool readOtherLists = false;
        size_t bytes = 0;
        {
            std::lock_guard<std::mutex> guard(kept->mutex);
            // Each invoice's tax rates are compared with one reading of the options.
            LOptionRecordReadScope optionReadings;
            rows = FollowRows(profile, query, marks, *kept, readOtherLists);
            if (!rows)
                rows = MakeRows(profile, query, marks, *kept, readOtherLists);
            bytes = kept->bytes;
        }
        ForgetOldQueries();
        return LFolderSnapshot<LInvoiceListRows>{rows, bytes, !readOtherLists};
    };
    // Amounts paid that invoices do not hold follow the payments and credit notes.
    const LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    // In the order of QueryFolder.
    std::vector<const LFileStoreListBase*> folders{&profile.GetMisc(), &payments,
                                                   &profile.GetCreditNotes()};
    if (lists.recorded)
        folders.push_back(&profile.GetInvoices());
    if (lists.drafts)
        folders.push_back(&profile.GetInvoicesDrafts());
    return LListSnapshotMarked<LInvoiceListRows>(folders, name, made);
}

std::vector<std::string> LInvoiceListRecordedKeys(LProfile& profile) {
    // Each invoice read for its facts compares its tax rates with one reading of the options.
    LOptionRecordReadScope optionReadings;
    const auto records = RecordedFacts(profile, 0, LListTaxOptionsTag(profile)).records;
    std::vector<std::string> keys;
    keys.reserve(records->size());
    for (const auto& invoice : *records)
        keys.push_back(invoice->key);
    return keys;
}

void LInvoiceListFormatMoney(const LProfile& profile, LInvoiceListRow& row) {
    if (row.hasAmount)
        row.texts[kLInvoiceListColAmount] = LListMoneyText(profile, row.amount) + " ";
    if (row.owed > 0)
        row.texts[kLInvoiceListColBalance] = LListMoneyText(profile, row.owed);
}

std::string LInvoiceListTotalLine(const LProfile& profile, const LInvoiceListRows& rows) {
    char line[kLFixedBufferSize];
    snprintf(line, sizeof line, "%d通の請求書。合計金額：%s", static_cast<int>(rows.rows.size()),
             LListMoneyText(profile, rows.total).c_str());
    return line;
}

std::string LInvoiceListSelectionLine(const LProfile& profile,
                                      const std::vector<const LInvoiceListRow*>& selected) {
    long long sum = 0;
    for (const LInvoiceListRow* row : selected) {
        long long next = sum;
        if (row->hasAmount && LMoneyAdd(next, row->amount))
            sum = next;
    }
    char line[kLFixedBufferSize];
    snprintf(line, sizeof line, "%d通の請求書を選択しました　　計：%s",
             static_cast<int>(selected.size()), LListMoneyText(profile, sum).c_str());
    return line;
}
