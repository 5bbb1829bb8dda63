#pragma once
// "orderprop": the browser's order editor, the invoice editor's pattern with the order's
// lists and texts. Each visit works on a working copy in "OrdersDrafts" (LWebSalesEditor)
// that belongs to the order opened; a quote being converted is the session's "fromquote".
// A submit records the copy, writes it over the edited order, keeps it as a draft or hands
// it to the schedule dialog; Cancel deletes it. A quote's "Status" becomes 1 only when its
// order is saved.
//
// View-only accounts see the stored order itself, read-only: no copy is made and no
// button writes anything.

#include "app/data/LDocuments.h"
#include "app/web/LWebSalesEditor.h"

#include <string>

class LWebOrderDialog : public LWebSalesEditor {
public:
    explicit LWebOrderDialog(LWebletForm& form);

    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;

    void FillInformation(const LOrder& order);

    bool ValidateOrder();
    bool ValidateDraftOrder();
    // The form written into the order, its totals recomputed and saved.
    bool SaveOrder(LOrder& order, bool recording);
    bool SaveCustomer();

private:
    // The quote of the request converted into a new working copy.
    bool ConvertQuote(const std::string& quote);
    // Whether the session's working copy belongs to the order id names (is it, or was
    // taken from it).
    bool IsWorkingCopyOf(const std::string& id);
    bool SaveAsDraft(bool unknownItems);
    bool SaveAsRecurring(bool unknownItems);
    bool Record(const std::string& button, bool unknownItems);
    void SetQuoteStatusFromSession();

    bool m_bReadOnly = false;
};
