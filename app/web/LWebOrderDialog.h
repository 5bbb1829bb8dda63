#pragma once
// "orderprop": the browser's order editor, the invoice editor's pattern with the order's
// lists and texts. Each visit works on a working copy in "OrdersDrafts" (LWebSalesEditor)
// that belongs to the order opened; a quote being converted is named in the copy.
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
    // The quote of the request converted into a new working copy, which replaces current
    // (the session's copy the page named; when null, the stored order it named).
    bool ConvertQuote(const std::string& quote, const LOrder* current);
    bool SaveAsDraft(bool unknownItems);
    bool SaveAsRecurring(bool unknownItems);
    bool Record(const std::string& button, bool unknownItems);
    void SetQuoteStatusOfConversion();

    bool m_bReadOnly = false;
};
