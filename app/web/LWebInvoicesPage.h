#pragma once
// The invoice list in the browser ("invoicelist"): the kinds as tabs, the filter bar
// (period, dates, customer) kept in the business's options, and one row per invoice or
// recurring template with its links. The rows come from the list's own query in app/data;
// this page only writes them.

#include "app/data/LInvoiceListRows.h"
#include "app/data/LRecurringListRows.h"
#include "app/web/LWebDocumentListPage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LProfile;
struct LWebKeptBody;

class LWebInvoicesPage : public LWebDocumentListPage {
public:
    explicit LWebInvoicesPage(LWebletForm& form);
    void Generate() override;

    // The business's invoices of m_rowSets (recorded, then drafts, already filtered) as rows of
    // list.
    void FillList(LProfile& business, LHtmlList& list, bool small, bool mayEdit);
    void FillRecurringList(LProfile& business, const std::vector<LRecurringListRow>& rows,
                           LHtmlList& list, const std::string& customer, bool small, bool mayEdit);

    // The cells of one row of FillList, written only for the rows a page shows.
    void AddRowCells(LHtmlListRow& row, const LInvoiceListRow& source, bool small, bool mayEdit,
                     bool taxRateChanged) const;

private:
    // The name of the page's body; false when the body is not to be kept (rows read for this
    // request alone, or the recurring tab).
    bool KeptBodyNameOfRows(const LProfile& business, bool small, bool mayEdit,
                            KeptBodyName& name) const;
    // The body kept under key before its rows changed, with the changed rows written again;
    // null when there is none of this frame.
    std::shared_ptr<LWebKeptBody> SplicedBody(LProfile& business, bool small, bool mayEdit,
                                              const std::string& key, const std::string& frame);
    // The control bar and the list.
    void WriteBody(LProfile& business, bool small, bool mayEdit, bool recurring);
    // The list with its paging and columns.
    void MakeList(LHtmlList& list, bool small, bool mayEdit, bool recurring);

    // The rows of m_rowSets one after the other (the listed rows), and the row of the list's
    // id: its place in the kept order, or its index in the listed rows.
    size_t ListedCount() const;
    const LInvoiceListRow& Listed(size_t id) const;
    // The shown rows of kept row sets are written once, then sent as written until their rows
    // are made again.
    void KeepRowTexts(const LProfile& business, LHtmlList& list, bool small, bool mayEdit);
    // The order of the listed rows for the sort (indexes into them), shared with other
    // requests of the same rows.
    std::shared_ptr<const std::vector<uint32_t>> KeptOrder(int sortColumn, bool ascending,
                                                           bool small) const;
    // A numeric sort's numbers of the listed rows from those kept for the same rows before,
    // and the indexes of the rows made again since (changed); false when they cannot be
    // followed.
    bool FollowNumbers(const std::vector<double>* previous,
                       const std::vector<unsigned long long>& revisions, int sortColumn,
                       std::vector<double>& numbers, std::vector<uint32_t>& changed) const;

    // The rows of the lists, kept until the table is written, and the listed rows' order for
    // the request's sort.
    std::vector<std::shared_ptr<const LInvoiceListRows>> m_rowSets;
    std::shared_ptr<const std::vector<uint32_t>> m_order;
};

void WLInvoiceList(LWebletForm& form);

// The invoice list's rows of a tab's kind ("recorded", "draft", "all") for the filter and the
// customer (empty for every customer): recorded invoices, then drafts.
std::vector<std::shared_ptr<const LInvoiceListRows>>
WLInvoiceListRowSets(LProfile& business, const LListFilter& filter, const std::string& customer,
                     const std::string& kind);
// The rows the page of a request that names nothing shows, made ahead of it
// (LListWarmThread.h).
void WLWarmInvoiceListRows(LProfile& business);
