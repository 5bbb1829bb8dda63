#pragma once
// "creditnoteprop": the browser's credit-note editor. Like the invoice editor it never edits
// a stored credit note in place: each visit works on a working copy in "CreditNotesDrafts"
// (LWebSalesEditor). A submit records the copy, writes it over the edited credit note or keeps it
// as a draft, and "記録して適用" then applies the credit to an invoice of the same customer; Cancel
// deletes the copy.
//
// A credit note that is read-only (view-only accounts, one with credit applied to invoices,
// one opened at its former tax rates) is shown as stored: no copy is made and no button
// writes anything.

#include "app/data/LDocuments.h"
#include "app/web/LWebSalesEditor.h"

#include <string>

class LWebCreditNoteDialog : public LWebSalesEditor {
public:
    explicit LWebCreditNoteDialog(LWebletForm& form);

    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;

    void FillInformation(LCreditNote& creditNote);
    // The pull-down's chosen text in a grey read-only input.
    void AddInputReadOnlyPDL(int id, const char* label, int size);

    bool ValidateCreditNote(bool applying);
    bool ValidateDraftCreditNote();
    // The form written into the credit note of that key, its totals recomputed and saved.
    bool SaveCreditNote(const char* key);
    bool SaveCreditNote(LCreditNote& creditNote);
    bool SaveCustomer() const;

private:
    // Credit applied to invoices or the former tax rates lock the credit note, as do
    // view-only accounts.
    bool IsReadOnly() const { return IsViewOnly() || m_bApplied || m_bOldRate; }
    // Opens the credit note shown: read-only ones as stored, else the working copy.
    bool OpenShown(LCreditNote& creditNote);
    bool CopyInvoice(const char* invoiceKey);
    // What a credit note applied to an invoice deleted since the page was drawn tells.
    std::string InvoiceDeleted(const std::string& invoiceKey) const;
    bool SaveAsDraft(bool unknownItems);
    bool Record(const std::string& button, bool unknownItems);
    // The credit note's remaining credit applied to the chosen invoice, as the desktop's
    // apply dialog shares it out, when the credit note is still at the version opened; false
    // (the message shown) when it is not.
    bool ApplyToInvoice(const char* creditNoteKey, const std::string& invoiceKey,
                        const LDocumentVersion& opened);

    bool m_bApplied = false;
};
