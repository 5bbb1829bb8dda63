#pragma once
// "creditnoteprop": the browser's credit-note editor. Like the invoice editor it never edits
// a stored credit note in place: each visit works on a working copy, a draft of
// "CreditNotesDrafts" that the session names ("draftid", "draftkind", "drafttoken", the
// token also in the copy's "WebWorkingCopy"); the session keeps the edited credit note's key
// as "oldid". A submit records the copy, writes it over the edited credit note or keeps it as
// a draft, and "記録して適用" then applies the credit to an invoice of the same customer;
// Cancel deletes the copy.
//
// A credit note that is read-only (view-only accounts, one with credit applied to invoices,
// one opened at its former tax rates) is shown as stored: no copy is made and no button
// writes anything.

#include "app/data/LDocuments.h"
#include "app/web/LWebDialogQV.h"

#include <string>
#include <vector>

class LWebCreditNoteDialog : public LWebDialogQV {
public:
    explicit LWebCreditNoteDialog(LWebletForm& form);

    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;
    void CmCancel() override;

    void FillItemList(const LCreditNote& creditNote);
    void FillInformation(LCreditNote& creditNote);
    // The pull-down's chosen text in a grey read-only input.
    void AddInputReadOnlyPDL(int id, const char* label, int size);
    // The totals block of the page, from the desktop editors' calculator.
    void ApplyTotals(const LCreditNote& creditNote);

    bool ValidateCreditNote(bool applying);
    bool ValidateDraftCreditNote();
    // The form written into the credit note of that key, its totals recomputed and saved.
    bool SaveCreditNote(const char* key);
    bool SaveCreditNote(LCreditNote& creditNote);
    bool SaveCustomer() const;

private:
    bool IsViewOnly() const;
    // Opens the credit note shown: read-only ones as stored, else the working copy.
    bool OpenShown(LCreditNote& creditNote);
    bool CreateWorkingCopy(LCreditNote& copy);
    bool CopyInvoice(const char* invoiceKey);
    void ForgetWorkingCopy();
    bool SaveAsDraft(bool unknownItems);
    bool Record(const std::string& button, bool unknownItems);
    // The credit note's remaining credit applied to the chosen invoice, as the desktop's
    // apply dialog shares it out.
    void ApplyToInvoice(const char* creditNoteKey, const std::string& invoiceKey);
    void RedirectItemsSave(const char* target, const char* key);

    std::string m_type;
    std::string m_listPage;
    // The credit note shown (the working copy, or a read-only one as stored).
    std::string m_key;
    bool m_bOldRate = false;
    bool m_bApplied = false;
    bool m_bHasRecord = false;
    int m_fixedRow = kLNoDiscountItem;
    bool m_bShowDiscount = false;
    int m_rows = 0;
    // The totals block's texts.
    std::string m_subTotalText, m_totalText;
    std::vector<std::string> m_taxTexts;
};
