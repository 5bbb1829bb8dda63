#pragma once
// The common part of the browser's document editors (invoices, orders, and quotes and
// credit notes on the same pattern): the session's working copy of the document, the
// customer question, the line rows and totals of the page, the first steps of every submit
// and Cancel. Each editor gives its kind as data: its document type (drafts list, option
// record), its texts and its pages.
//
// The working copy is a draft of the type's drafts list that the page names (its "id") and
// that carries the session's token and what it was copied from (LWebDrafts.h): a session may
// edit in several tabs. A submit claims the copy and the document it was copied from, checks
// that the document is still as the copy found it, writes, and puts its revision one up; a
// stale copy writes nothing and stays the session's. View-only accounts get no copy.

#include "app/data/LDocumentAccess.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDialogQV.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebItemForm.h"

#include <functional>
#include <string>

struct LWebSalesEditorKind {
    LQVDocumentType type;
    LSalesDocumentKind totalsKind;
    // The unknown-items page ("invoiceitemssave").
    const char* itemsSavePage;
    // "…を保存できませんでした。" and the text for a copy that is no longer the session's.
    const char* notSaved;
    const char* noCopy;
    // The document's name in the messages of a claim ("請求書").
    const char* kindName;
    // The document has a shipping address (its "ShippingAddressRequired" kept).
    bool shipsTo = true;
    // A new copy is marked a draft from the start.
    bool newCopyIsDraft = false;
    // A new copy takes the payment terms of the type's option record.
    bool newCopyTerms = true;
    // The page asks the customer question when the customer's name was typed over.
    bool asksCustomer = true;
    // A submit tells the inventory link to restart its item sync.
    bool notifiesItemSync = true;
    // The use a submit counts (none when null).
    const char* usage = "ICreateWeb";
    // The customer question's texts are cut to this many bytes, at a whole character.
    size_t questionTextSize = kLFixedBufferSize * 2;
};

class LWebSalesEditor : public LWebDialogQV {
public:
    LWebSalesEditor(LWebletForm& form, const LWebSalesEditorKind& kind);

    void CmCancel() override;

    // The line rows of the page from the document's lines.
    void FillItemList(const LQVItemCollectionRecord& document);

protected:
    bool IsViewOnly() const { return m_privileges == kWLPrivilegeViewOnly; }
    const LFileStoreListBase Drafts() const;

    // A new working copy bound to copy, made from origin (the session's oldest copies of the
    // type beyond the newest few go). When the document counter was busy, the request is
    // answered with the busy text and the way back to the list instead of the editor.
    bool CreateWorkingCopy(LQVItemCollectionRecord& copy, const WLCopyOrigin& origin);
    // The copy's fields the session's again after they were replaced (a copy of a stored
    // document, a conversion).
    void MarkWorkingCopy(LRecord& copy);
    // What a copy of the stored document of key, as opened, is made from (no list when the
    // document is gone).
    WLCopyOrigin StoredOrigin(const LRecord& stored, const char* key) const;
    // A working copy of the stored document of key (a draft until written back).
    bool CopyIntoWorkingCopy(const LRecord& stored, const char* key);
    // A new document's copy: dated today, the business's tax default, the payment terms
    // of the type's option record.
    bool StartNewWorkingCopy();
    // Whether key is the session's own working copy; then record holds it.
    bool OpenWorkingCopy(const std::string& key, LRecord& record);
    // The copy this submit claimed (ContinueSubmit), open; false when it has none.
    bool OpenClaimedCopy(LRecord& record) const { return m_claim.Open(record); }
    // What the claimed copy was copied from.
    const WLCopyOrigin& Origin() const { return m_claim.Origin(); }
    // After the submit wrote over that document: its revision one up; the version it has.
    LDocumentVersion AdvanceOrigin() { return m_claim.AdvanceOrigin(); }
    // The stored draft the copy was made from, once the copy took its place.
    void DeleteEditedDraft();
    void RedirectItemsSave(const char* target, const char* key);
    // The session's copy of key, filled from the form, kept as a draft: an edited draft
    // takes its fields and keeps its key (the copy goes), else the copy is the draft. saved
    // is the draft's key; false (the message shown) when it could not be written.
    bool KeepCopyAsDraft(LRecord& copy, const std::string& key, std::string& saved);
    // The session's copy of key, filled from the form, handed to record, which records the
    // draft of the key it is given and leaves the recorded key there (documentKey, of
    // kLFixedBufferSize bytes). When that fails the copy stays the session's, to submit
    // again, and the message is shown (the busy one when data another change held was not had
    // in time).
    bool RecordCopy(LRecord& copy, const std::string& key, char* documentKey,
                    const std::function<bool(char*)>& record);
    // The claimed copy the session's again, to be written over origin next.
    void KeepAsWorkingCopy(const WLCopyOrigin& origin) { m_claim.KeepCopy(origin); }
    // The e-mail step's values for the recorded document of key: the form's customer and
    // the customer's address.
    void StoreEmailStep(const char* key);

    // The first steps of a submit: view-only accounts and a missing business are refused
    // with a message, the inventory link told; button is the button pressed.
    bool BeginSubmit(std::string& button);
    // The customer question over the copy's stored name and the typed one; false when the
    // submit stops here (asked, or the rename failed). Sets whether to save the customer.
    bool SettleCustomerQuestion(const char* stored);
    // After the checks: the posted copy is claimed for this submit, with the document it
    // was copied from (of parallel submits of one form one goes on at a time; the others find
    // the edit ended), and the document checked: one changed or deleted since the copy was
    // made, or money of other digits, stops the submit with the message. False (answered)
    // when the submit stops here.
    bool ClaimPostedCopy();
    // Then the customer question; counts the use. False (answered) when the submit stops.
    bool SettleCustomerAndCount();
    bool ContinueSubmit() { return ClaimPostedCopy() && SettleCustomerAndCount(); }

    // The checks the editors share, each showing its message (for the payment days and
    // terms at the control, or in a box when inBox) and answering false on the first
    // failure.
    bool CheckTermsAndDays(bool inBox);
    // The customer's name: required, and short enough for a record key.
    bool CheckCustomerName(bool required);
    bool CheckDocumentTax();
    bool CheckLines();

    // The date the form posted (213) as the records keep it.
    std::string PostedDate();

    // The page's start: styles, the hidden fields, the question block and the customer.
    void WriteFormStart(bool customerLocked);
    // The line table, the totals (with a shipping row when withShipping), the discount
    // buttons unless locked and the page's line variables. Before it: ApplyTotals.
    void WriteLinesAndTotals(bool locked, bool withShipping);
    void ApplyTotals(const LQVItemCollectionRecord& document);
    // The page's load function (the date box's change, the editor's own steps, every
    // control disabled when disableAll, then the page's check) and the reload script.
    void WriteOnLoad(const std::string& steps, bool disableAll);

    const LWebSalesEditorKind& m_kind;
    std::string m_type;
    std::string m_listPage;
    // The document shown (the working copy, or for view-only accounts the stored one).
    std::string m_key;
    bool m_bOldRate = false;
    bool m_bSaveCustomer = true;
    bool m_bHasRecord = false;
    bool m_bShowDiscount = false;
    int m_fixedRow = kLNoDiscountItem;
    int m_rows = 0;
    LWebTotals m_totals;
    // What the copy this request makes was copied from.
    WLCopyOrigin m_copyOrigin;
    WLWorkingCopyClaim m_claim;
};
