#pragma once
// "quoteprop": the browser's quote editor. It never edits a stored quote in place: each
// visit works on a working copy in "QuotesDrafts" (LWebSalesEditor). A visit whose "id" is not the
// session's own copy drops that copy and makes a fresh one. A submit records the copy,
// writes it over the edited quote or keeps it as a draft; Cancel deletes it.
//
// View-only accounts see the stored quote itself, read-only: no copy is made and no
// button writes anything.

#include "app/data/LDocuments.h"
#include "app/web/LWebSalesEditor.h"

#include <string>

class LWebQuoteDialog : public LWebSalesEditor {
public:
    explicit LWebQuoteDialog(LWebletForm& form);

    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;

    bool ValidateQuote();
    bool ValidateDraftQuote();
    // The form written into the quote, its totals recomputed and saved. recordMethod is the
    // button's method (LOrderRecordMethod), kept as the customer's last one.
    bool SaveQuote(LQuote& quote, int recordMethod);
    bool SaveCustomer(LQuote& quote, int recordMethod);

private:
    bool SaveAsDraft(bool unknownItems);
    bool Record(const std::string& button, bool unknownItems);
};

// The quote list's tab a request names; "recorded" for anything else.
const char* WLQuoteListType(const char* requested);
