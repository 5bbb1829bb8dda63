#pragma once
// The quote list in the browser ("quotelist"): recorded quotes, drafts or both, the
// invoice list's filter bar, and per quote the links to make an order or an invoice of it,
// edit, e-mail, save as PDF, print and delete it.

#include "app/data/LSalesListRows.h"
#include "app/web/LWebDocumentListPage.h"

#include <string>
#include <utility>
#include <vector>

class LProfile;

class LWebQuotesPage : public LWebDocumentListPage {
public:
    explicit LWebQuotesPage(LWebletForm& form);
    void Generate() override;

    // The quotes of one list (recorded or drafts, already filtered) as rows of list.
    void FillList(const LSalesListRows& rows, bool drafts, LHtmlList& list, bool small,
                  bool mayEdit);

private:
    // The control bar and the list.
    void WriteBody(LProfile& business, bool small, bool mayEdit);
    void AddRowCells(LHtmlListRow& row, const LSalesListRow& source, bool draft, bool small,
                     bool mayEdit, bool taxRateChanged) const;

    // The rows of the lists, kept until the table is written, and the listed ones (with
    // whether they are drafts) by the list's row ids.
    std::vector<LSalesListRows> m_rowSets;
    std::vector<std::pair<const LSalesListRow*, bool>> m_listed;
};

void WLQuoteList(LWebletForm& form);
