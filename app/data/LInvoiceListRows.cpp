#include "app/data/LInvoiceListRows.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocuments.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LKeptRecordFacts.h"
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
#include "llib/gen/LRecordText.h"

#include <cstdio>
#include <cstring>
#include <memory>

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

std::string Field(const LInvoice& invoice, const char* name) {
    char value[kLFixedBufferSize];
    invoice.GetString(name, "", value);
    return value;
}

// sumAllocations: the amount paid of an invoice that does not hold it is summed now.
InvoiceFacts FactsOf(LInvoice& invoice, LProfile& profile, bool sumAllocations) {
    InvoiceFacts facts;
    facts.key = invoice.GetPrimaryKey();
    facts.customer = Field(invoice, "Customer");
    facts.orderNumber = Field(invoice, "OrderNumber");
    facts.salesPerson = Field(invoice, "SalesPerson");
    facts.date = Field(invoice, "Date");
    facts.total = Field(invoice, "Total");
    facts.customerPO = Field(invoice, "CustomerPO");
    facts.totalValue = invoice.GetInt64("Total", 0);
    facts.draft = invoice.IsDraft();
    facts.paidKnown =
        sumAllocations || facts.draft || facts.key.empty() || invoice.TestFieldExists("AmountPaid");
    if (facts.paidKnown)
        facts.paid = invoice.GetAmountPaid(profile);
    facts.taxRateChanged = LQVIsTaxRateChanged(profile, invoice);
    return facts;
}

size_t BytesOf(const InvoiceFacts& facts) {
    // The kept record holds the facts, its file's name and key, and a control block.
    return sizeof(LKeptRecord<InvoiceFacts>) + 3 * facts.key.size() + 64 + facts.customer.size() +
           facts.orderNumber.size() + facts.salesPerson.size() + facts.date.size() +
           facts.total.size() + facts.customerPO.size();
}

// What the facts' tax flag follows besides the invoice: the business's tax record, as the
// options' reading scope of the query shows it.
std::string TaxTag(const LProfile& profile) {
    LRecord taxes;
    LOptionRecordOpen(profile, taxes, kLTaxOptionsRecord);
    LStringLongTemplate<char> text;
    LRecordFormatText(taxes, text);
    return text.c_str();
}

// The facts of every invoice of a list (the listed drafts of a drafts list). Answered as
// kept while the list's and the options' folders are unchanged; once they changed, the
// recorded invoices' facts are read again only for the files that changed.
std::shared_ptr<const InvoiceFactsList> ListFacts(LProfile& profile, const LFileStoreListBase& list,
                                                  bool drafts) {
    return LListSnapshot<InvoiceFactsList>(
        {&list, &profile.GetMisc()}, drafts ? "invoice list drafts" : "invoice list",
        [&profile, &list, drafts] {
            std::shared_ptr<const InvoiceFactsList> facts;
            if (drafts) {
                // Whether a draft is listed follows its owner's lock too: read afresh.
                auto listed = std::make_shared<InvoiceFactsList>();
                LForEachDraft<LInvoice>(list, [&](LInvoice& invoice) {
                    listed->push_back(
                        std::make_shared<const LKeptRecord<InvoiceFacts>>(LKeptRecord<InvoiceFacts>{
                            "", invoice.GetPrimaryKey(), {}, FactsOf(invoice, profile, false)}));
                    return true;
                });
                facts = listed;
            } else {
                facts = LKeptRecordFacts<InvoiceFacts, LInvoice>(
                    list, "invoice list", TaxTag(profile),
                    [&profile](LInvoice& invoice) { return FactsOf(invoice, profile, false); });
            }
            size_t bytes = sizeof *facts;
            for (const auto& record : *facts)
                bytes += BytesOf(record->facts);
            return LFolderSnapshot<InvoiceFactsList>{facts, bytes};
        });
}

bool MatchesSearch(const InvoiceFacts& facts, const LInvoice& invoice,
                   const LListSearchWord& word) {
    return word.InFolded(facts.customer.c_str()) || LListContains(facts.key.c_str(), word.exact) ||
           LListContains(facts.salesPerson.c_str(), word.exact) ||
           LListContains(facts.orderNumber.c_str(), word.exact) ||
           LListContains(facts.date.c_str(), word.exact) || LListLinesContain(invoice, word.exact);
}

class RowCollector {
public:
    RowCollector(LProfile& profile, const LInvoiceListQuery& query, LInvoiceListRows& result)
        : m_profile(profile), m_query(query), m_word(query.searchWord), m_result(result) {
        m_dateFiltered = LListFilterGetDays(query.filter, m_firstDay, m_lastDay);
    }

    void Add(const LFileStoreListBase& list, bool drafts) {
        // A search reads each invoice's lines: those are not kept.
        if (!m_word.exact.empty())
            return Walk(list, drafts);
        const std::shared_ptr<const InvoiceFactsList> facts = ListFacts(m_profile, list, drafts);
        m_result.rows.reserve(m_result.rows.size() + facts->size());
        for (const auto& record : *facts)
            if (Passes(record->facts))
                AddRow(record->facts, list);
    }

    // Whether a row's amount paid had to be read from the payments and credit notes.
    bool ReadOtherLists() const { return m_readOtherLists; }

private:
    void Walk(const LFileStoreListBase& list, bool drafts) {
        auto visit = [this, &list](LInvoice& invoice) {
            const InvoiceFacts facts = FactsOf(invoice, m_profile, true);
            if (Passes(facts) && MatchesSearch(facts, invoice, m_word))
                AddRow(facts, list);
            return true;
        };
        if (drafts)
            LForEachDraft<LInvoice>(list, visit);
        else
            LForEachRecord<LInvoice>(list, visit);
    }

    bool Passes(const InvoiceFacts& facts) const {
        if (!m_query.excludedKey.empty() && m_query.excludedKey == facts.key)
            return false;
        if (m_dateFiltered && !LListFilterDayInRange(facts.date.c_str(), m_firstDay, m_lastDay))
            return false;
        return m_query.customer.empty() || m_query.customer == facts.customer;
    }

    long long AmountPaid(const InvoiceFacts& facts, const LFileStoreListBase& list) {
        if (facts.paidKnown)
            return facts.paid;
        if (!m_allocations)
            m_allocations = std::make_unique<LKeptAllocationsLock>(m_profile);
        long long paid = 0;
        if (m_allocations->Get() &&
            m_allocations->Get()->Sum(facts.customer.c_str(), facts.key.c_str(), false, paid))
            return paid;
        m_readOtherLists = true;
        LInvoice invoice;
        return list.Open(invoice, facts.key.c_str()) ? invoice.GetAmountPaid(m_profile) : 0;
    }

    void AddRow(const InvoiceFacts& facts, const LFileStoreListBase& list) {
        // Made in place: a list has a row for every invoice.
        LInvoiceListRow& row = m_result.rows.emplace_back();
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
        if (row.hasAmount && !LMoneyAdd(m_result.total, row.amount))
            row.hasAmount = false;
    }

    LProfile& m_profile;
    const LInvoiceListQuery& m_query;
    const LListSearchWord m_word;
    LInvoiceListRows& m_result;
    bool m_dateFiltered = false;
    std::string m_firstDay;
    std::string m_lastDay;
    bool m_readOtherLists = false;
    // Taken when a row first needs it.
    std::unique_ptr<LKeptAllocationsLock> m_allocations;
};

} // namespace

namespace {

// The rows of the query; readOtherLists tells whether a row's amount paid came from the
// payments and credit notes.
LInvoiceListRows QueryRows(LProfile& profile, const LInvoiceListQuery& query,
                           bool& readOtherLists) {
    // Each invoice's tax rates are compared with one reading of the options.
    LOptionRecordReadScope optionReadings;
    LInvoiceListRows result;
    RowCollector collector(profile, query, result);
    const LListWalkedLists lists = ListsOfQuery(query);
    if (lists.recorded)
        collector.Add(profile.GetInvoices(), false);
    if (lists.drafts)
        collector.Add(profile.GetInvoicesDrafts(), true);
    readOtherLists = collector.ReadOtherLists();
    return result;
}

size_t BytesOf(const LInvoiceListRows& rows) {
    size_t bytes = sizeof rows;
    for (const LInvoiceListRow& row : rows.rows) {
        bytes += sizeof row + row.key.size() + row.customerPO.size();
        for (const std::string& text : row.texts)
            bytes += text.size();
    }
    return bytes;
}

} // namespace

LInvoiceListRows LInvoiceListQueryRows(LProfile& profile, const LInvoiceListQuery& query) {
    bool readOtherLists = false;
    return QueryRows(profile, query, readOtherLists);
}

std::shared_ptr<const LInvoiceListRows>
LInvoiceListQuerySharedRows(LProfile& profile, const LInvoiceListQuery& query) {
    auto made = [&profile, &query] {
        bool readOtherLists = false;
        auto rows =
            std::make_shared<const LInvoiceListRows>(QueryRows(profile, query, readOtherLists));
        return LFolderSnapshot<LInvoiceListRows>{rows, BytesOf(*rows), !readOtherLists};
    };
    // A search reads each invoice's lines, and the money texts follow the business's
    // currency: neither is kept.
    const LListSearchWord word(query.searchWord);
    if (!word.exact.empty() || query.moneyTexts)
        return made().value;
    const LListWalkedLists lists = ListsOfQuery(query);
    std::string firstDay, lastDay;
    const bool dated = LListFilterGetDays(query.filter, firstDay, lastDay);
    // The rows follow from the lists' kept facts (of the invoices and the business's options)
    // and the query, with its period as the days it stands for today.
    std::string name = std::string("invoice list rows\n") + (lists.recorded ? "R" : "") +
                       (lists.drafts ? "D" : "") + "\n" +
                       (dated ? firstDay + "\n" + lastDay : "-") + "\n" + query.customer + "\n" +
                       query.excludedKey;
    // Amounts paid that invoices do not hold follow the payments and credit notes.
    const LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    std::vector<const LFileStoreListBase*> folders{&profile.GetMisc(), &payments,
                                                   &profile.GetCreditNotes()};
    if (lists.recorded)
        folders.push_back(&profile.GetInvoices());
    if (lists.drafts)
        folders.push_back(&profile.GetInvoicesDrafts());
    return LListSnapshot<LInvoiceListRows>(folders, name, made);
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
