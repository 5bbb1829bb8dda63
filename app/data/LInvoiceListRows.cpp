#include "app/data/LInvoiceListRows.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocuments.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"

#include <cstdio>
#include <cstring>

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

struct HeaderFields {
    char customer[kLFixedBufferSize];
    char orderNumber[kLFixedBufferSize];
    char salesPerson[kLFixedBufferSize];
    char date[kLFixedBufferSize];
};

bool MatchesSearch(const LInvoice& invoice, const HeaderFields& fields,
                   const LListSearchWord& word) {
    if (word.exact.empty())
        return true;
    return word.InFolded(fields.customer) || LListContains(invoice.GetPrimaryKey(), word.exact) ||
           LListContains(fields.salesPerson, word.exact) ||
           LListContains(fields.orderNumber, word.exact) ||
           LListContains(fields.date, word.exact) || LListLinesContain(invoice, word.exact);
}

class RowCollector {
public:
    RowCollector(LProfile& profile, const LInvoiceListQuery& query, LInvoiceListRows& result)
        : m_profile(profile), m_query(query), m_word(query.searchWord), m_result(result) {
        m_dateFiltered = LListFilterGetDays(query.filter, m_firstDay, m_lastDay);
    }

    void Walk(const LFileStoreListBase& list) {
        LForEachRecord<LInvoice>(list, [this](LInvoice& invoice) {
            Visit(invoice);
            return true;
        });
    }
    void WalkDrafts(const LFileStoreListBase& drafts) {
        LForEachDraft<LInvoice>(drafts, [this](LInvoice& invoice) {
            Visit(invoice);
            return true;
        });
    }

private:
    void Visit(LInvoice& invoice) {
        if (!m_query.excludedKey.empty() && m_query.excludedKey == invoice.GetPrimaryKey())
            return;
        HeaderFields fields;
        invoice.GetString("Customer", "", fields.customer);
        invoice.GetString("OrderNumber", "", fields.orderNumber);
        invoice.GetString("SalesPerson", "", fields.salesPerson);
        invoice.GetString("Date", "", fields.date);
        if (m_dateFiltered && !LListFilterDayInRange(fields.date, m_firstDay, m_lastDay))
            return;
        if (!m_query.customer.empty() && m_query.customer != fields.customer)
            return;
        if (!MatchesSearch(invoice, fields, m_word))
            return;
        AddRow(invoice, fields);
    }

    void AddRow(LInvoice& invoice, const HeaderFields& fields) {
        LInvoiceListRow row;
        row.key = invoice.GetPrimaryKey();
        char total[kLFixedBufferSize];
        invoice.GetString("Total", "", total);
        row.hasAmount = LListReadStoredAmount(total, row.amount);
        row.texts[kLInvoiceListColDate] = fields.date;
        row.texts[kLInvoiceListColNumber] = row.key;
        row.texts[kLInvoiceListColOrder] = fields.orderNumber;
        row.texts[kLInvoiceListColCustomer] = fields.customer;
        row.texts[kLInvoiceListColSalesPerson] = fields.salesPerson;
        row.texts[kLInvoiceListColAmount] =
            (row.hasAmount ? LListMoneyText(m_profile, row.amount) : std::string(total)) + " ";
        row.texts[kLInvoiceListColBalance] = BalanceText(invoice, row);
        row.status = LInvoiceGetStatus(invoice, m_profile);
        row.texts[kLInvoiceListColStatus] = StatusText(row.status);
        row.draft = invoice.IsDraft();
        char po[kLFixedBufferSize];
        invoice.GetString("CustomerPO", "", po);
        row.customerPO = po;
        if (row.hasAmount && !LMoneyAdd(m_result.total, row.amount))
            row.hasAmount = false;
        m_result.rows.push_back(std::move(row));
    }

    std::string BalanceText(LInvoice& invoice, LInvoiceListRow& row) {
        if (!row.hasAmount || invoice.IsDraft())
            return "";
        long long owed = row.amount;
        if (!LMoneySubtract(owed, invoice.GetAmountPaid(m_profile)))
            return "";
        row.owed = owed;
        if (owed <= 0)
            return "";
        return LListMoneyText(m_profile, owed);
    }

    LProfile& m_profile;
    const LInvoiceListQuery& m_query;
    const LListSearchWord m_word;
    LInvoiceListRows& m_result;
    bool m_dateFiltered = false;
    std::string m_firstDay;
    std::string m_lastDay;
};

} // namespace

LInvoiceListRows LInvoiceListQueryRows(LProfile& profile, const LInvoiceListQuery& query) {
    LInvoiceListRows result;
    RowCollector collector(profile, query, result);
    const LListWalkedLists lists = ListsOfQuery(query);
    if (lists.recorded)
        collector.Walk(profile.GetInvoices());
    if (lists.drafts)
        collector.WalkDrafts(profile.GetInvoicesDrafts());
    return result;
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
