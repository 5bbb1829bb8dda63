#pragma once
// "invoiceprop": the browser's invoice editor. It never edits a stored invoice in place:
// each visit works on a working copy, a draft of "InvoicesDrafts" that the page names and
// that carries the session's token and what it was copied from: the edited invoice, or a
// conversion's order or quote (LWebDrafts.h). A submit records the copy, writes it over the
// edited invoice, keeps it as a draft or hands it to the schedule dialog; Cancel deletes it.
//
// View-only accounts see the stored invoice itself, read-only: no copy is made and no
// button writes anything.

#include "app/data/LCustomFields.h"
#include "app/data/LDocuments.h"
#include "app/web/LWebSalesEditor.h"

#include <string>

class LWebInvoiceDialog : public LWebSalesEditor {
public:
    explicit LWebInvoiceDialog(LWebletForm& form);

    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;
    using LWebSalesEditor::FillItemList;

    void LoadCustomFields();
    void FillCustomFields(const LInvoice& invoice);
    // The posted name of fields[i] on side ("T" or "B"): its caption and which field of that
    // caption it is, never its place in the list, so that a field configured or removed while
    // the page was open moves no value to another.
    static std::string CustomFieldParm(const char* side, const LCustomFields& fields, size_t i);
    // The fields configured now and stored in copy, with the values the form posted for them;
    // a field removed from the configuration while the page was open keeps the value typed
    // into it, as a field the document holds.
    void TakePostedCustomFields(const LInvoice& copy);
    void FillInformation(const LInvoice& invoice);
    void AddPullDownListCustomFields(int listId, int editId, const LCustomFields& fields,
                                     const char* side);
    void CmCustomFieldsPDLSelChanged(const LCustomFields& fields, int listId, int editId);

    // The shipping tax's choices: the tax list without its first entry, "デフォルト".
    std::vector<std::string> ShippingTaxChoices() const;
    // Whether the shipping tax posted is among those choices by its name (the locked list
    // posts nothing); when not, the message is shown at the list.
    bool CheckShippingTax();
    bool ValidateInvoice();
    bool ValidateDraftInvoice();
    // True when the typed name needs no question; else the answer shows the panel.
    bool IsShowNewCustomerSaveOptions(const char* stored, const char* typed);
    // The form written into the invoice, its totals recomputed and saved.
    bool SaveInvoice(LInvoice& invoice, bool stockSync);
    bool SaveCustomer(LInvoice& invoice);

private:
    bool Convert(const char*& source);
    bool SaveAsDraft();
    bool SaveAsRecurring(bool unknownItems);
    bool Record(const std::string& button, bool unknownItems);

    LCustomFields m_top;
    LCustomFields m_bottom;
    bool m_bLinesLocked = false;
    bool m_bShippingLocked = false;
    std::string m_conversion;
};
