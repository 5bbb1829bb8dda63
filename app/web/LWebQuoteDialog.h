#pragma once
// "quoteprop": the browser's quote editor. It never edits a stored quote in place: each
// visit works on a working copy, a draft of "QuotesDrafts" that the session names
// ("draftid", "draftkind", "drafttoken", the token also in the copy's "WebWorkingCopy");
// the session keeps the edited quote's key as "oldid". A visit whose "id" is not the
// session's own copy drops that copy and makes a fresh one. A submit records the copy,
// writes it over the edited quote or keeps it as a draft; Cancel deletes it.
//
// View-only accounts see the stored quote itself, read-only: no copy is made and no
// button writes anything.

#include "app/data/LDocuments.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDialogQV.h"

#include <string>
#include <vector>

class LWebQuoteDialog : public LWebDialogQV {
public:
    explicit LWebQuoteDialog(LWebletForm& form);

    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;
    void CmCancel() override;

    void FillItemList(const LQuote& quote);
    // The totals block of the page, from the desktop editors' calculator.
    void ApplyTotals(const LQuote& quote);

    bool ValidateQuote();
    bool ValidateDraftQuote();
    // True when the typed name needs no question; else the answer shows the panel.
    bool IsShowNewCustomerSaveOptions(const char* stored, const char* typed);
    // The form written into the quote, its totals recomputed and saved. recordMethod is the
    // button's method (LOrderRecordMethod), kept as the customer's last one.
    bool SaveQuote(LQuote& quote, int recordMethod);
    bool SaveCustomer(LQuote& quote, int recordMethod);

private:
    bool IsViewOnly() const { return m_privileges == kWLPrivilegeViewOnly; }
    // Makes a new working copy (the session's former one deleted) bound to copy.
    bool CreateWorkingCopy(LQuote& copy);
    bool SaveAsDraft(bool unknownItems);
    bool Record(const std::string& button, bool unknownItems);
    void ForgetWorkingCopy();
    void RedirectItemsSave(const char* target, const char* key);

    std::string m_type;
    std::string m_listPage;
    // The quote shown (the working copy, or for view-only accounts the stored one).
    std::string m_key;
    bool m_bOldRate = false;
    bool m_bSaveCustomer = true;
    bool m_bHasRecord = false;
    int m_fixedRow = kLNoDiscountItem;
    bool m_bShowDiscount = false;
    int m_rows = 0;
    // The totals block's texts.
    std::string m_subTotalText, m_totalText;
    std::vector<std::string> m_taxTexts;
};

// The quote list's tab a request names; "recorded" for anything else.
const char* WLQuoteListType(const char* requested);
