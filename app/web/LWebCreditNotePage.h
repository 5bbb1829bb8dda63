#pragma once
// The credit-note list in the browser ("creditnotelist"): recorded notes, drafts or both as
// tabs, the filter bar, and one row per note with its applied invoices, the amount still to
// apply and its links. The rows come from the list's query in app/data.

#include "app/web/LWebFilteredListPage.h"

#include <string>

class LWebCreditNotePage : public LWebFilteredListPage {
public:
    explicit LWebCreditNotePage(LWebletForm& form);
    void Generate() override;

private:
    // "recorded", "draft", "all"; empty for anything else (lists nothing).
    std::string m_kind;
    // The kinds and the empty entry that ends them.
    LWebNavTabs::Tab m_tabData[4] = {};
};

void WLCreditNoteList(LWebletForm& form);
