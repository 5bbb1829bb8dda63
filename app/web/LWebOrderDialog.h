#pragma once
// "orderprop": the browser's order editor, on the invoice editor's pattern. It never edits
// a stored order in place: each visit works on a working copy in "OrdersDrafts" that the
// session names ("draftid", "draftkind", "drafttoken"), with the edited order's key as
// "oldid" and a quote being converted as "fromquote". A submit records the copy, writes it
// over the edited order, keeps it as a draft or hands it to the schedule dialog; Cancel
// deletes it. A quote's "Status" becomes 1 only when its order is saved.
//
// View-only accounts see the stored order itself, read-only: no copy is made and no
// button writes anything.

#include "app/data/LDocuments.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDialogQV.h"
#include "app/web/LWebItemForm.h"

#include <string>

class LWebOrderDialog : public LWebDialogQV {
public:
    explicit LWebOrderDialog(LWebletForm& form);

    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;
    void CmCancel() override;

    void FillItemList(const LOrder& order);
    void FillInformation(const LOrder& order);
    void ApplyTotals(const LOrder& order);

    bool ValidateOrder();
    bool ValidateDraftOrder();
    // The form written into the order, its totals recomputed and saved.
    bool SaveOrder(LOrder& order, bool recording);
    bool SaveCustomer();

private:
    bool IsViewOnly() const { return m_privileges == kWLPrivilegeViewOnly; }
    // Makes a new working copy (the session's former one deleted) bound to copy.
    bool CreateWorkingCopy(LOrder& copy);
    // The quote of the request converted into a new working copy.
    bool ConvertQuote(const std::string& quote);
    // Whether the session's working copy belongs to the order id names.
    bool IsWorkingCopyOf(const std::string& id);
    bool SaveAsDraft(bool unknownItems);
    bool SaveAsRecurring(bool unknownItems);
    bool Record(const std::string& button, bool unknownItems);
    void ForgetWorkingCopy();
    void RedirectItemsSave(const char* target, const char* key);
    void SetQuoteStatusFromSession();

    std::string m_type;
    std::string m_listPage;
    // The order shown (the working copy, or for view-only accounts the stored one).
    std::string m_key;
    bool m_bOldRate = false;
    bool m_bSaveCustomer = true;
    bool m_bReadOnly = false;
    bool m_bHasRecord = false;
    int m_fixedRow = kLNoDiscountItem;
    bool m_bShowDiscount = false;
    int m_rows = 0;
    LWebTotals m_totals;
};
