#pragma once
// The order list in the browser ("orderlist"): recorded orders, drafts, both or the
// recurring templates, the invoice list's filter bar, and per order the links to make an
// invoice, edit, save as PDF, print and delete it.

#include "app/data/LRecurringListRows.h"
#include "app/data/LSalesListRows.h"
#include "app/web/LWebDocumentListPage.h"

#include <string>
#include <utility>
#include <vector>

class LProfile;

class LWebOrdersPage : public LWebDocumentListPage {
public:
    explicit LWebOrdersPage(LWebletForm& form);
    void Generate() override;

    // The orders of one list (recorded or drafts, already filtered) as rows of list.
    void FillList(const LSalesListRows& rows, bool drafts, LHtmlList& list, bool small,
                  bool mayEdit);
    void FillRecurringList(LProfile& business, const std::vector<LRecurringListRow>& rows,
                           LHtmlList& list, const std::string& customer, bool small, bool mayEdit);

private:
    // The control bar and the list.
    void WriteBody(LProfile& business, bool small, bool mayEdit, bool recurring);
    void AddRowCells(LHtmlListRow& row, const LSalesListRow& source, bool draft, bool small,
                     bool mayEdit, bool taxRateChanged) const;

    // The rows of the lists, kept until the table is written, and the listed ones (with
    // whether they are drafts) by the list's row ids.
    std::vector<LSalesListRows> m_rowSets;
    std::vector<std::pair<const LSalesListRow*, bool>> m_listed;
};

void WLOrderList(LWebletForm& form);
