#pragma once
// The credit-note list in the browser ("creditnotelist"): recorded notes, drafts or both as
// tabs, the filter bar, and one row per note with its applied invoices, the amount still to
// apply and its links. The rows come from the list's query in app/data.

#include "app/web/LWebFilteredListPage.h"

class LProfile;

class LWebCreditNotePage : public LWebFilteredListPage {
public:
    explicit LWebCreditNotePage(LWebletForm& form);
    void Generate() override;

private:
    // The control bar and the list.
    void WriteBody(LProfile& business, bool small, bool mayEdit);
};

void WLCreditNoteList(LWebletForm& form);
