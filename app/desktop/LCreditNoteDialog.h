#pragma once
// The credit-note editor: the modal window in which the operator writes a new credit note,
// edits a recorded or draft one, or starts one from an invoice or a draft. A sibling of
// the order and quote editors on a smaller form (one address, no terms or shipping). A
// credit note applied to invoices opens read-only. After recording, the operator may
// apply the credit to invoices at once; a credit note started from an invoice picked with
// the create-from selector returns its own stocked lines to stock when it is recorded.
//
// The methods are spread by concern: opening, controls and filling per mode
// (LCreditNoteDialog.cpp), the invoice, draft and customer filling the form
// (LCreditNoteDialogSources.cpp), totals, commands, enabling and events
// (LCreditNoteDialogCommands.cpp), the layout (LCreditNoteDialogLayout.cpp), and checks,
// recording, drafts, cancelling and writing the form (LCreditNoteDialogRecording.cpp).

#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LInvItemsList.h"
#include "app/desktop/LSalesEditorShared.h"
#include "app/desktop/LSalesTotalDisplayControl.h"
#include "llib/gen/LString.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LResizable.h"
#include "llib/qt/LTimerHandler.h"

class LCreditNote;
class LProfile;
class QWidget;

// Control ids of the editor (the grid's controls are its own window's).
inline constexpr int kIdCrnSourceLabel = 1111;
inline constexpr int kIdCrnSourceList = 181;
inline constexpr int kIdCrnSource = 180;
inline constexpr int kIdCrnCustomerLabel = 100;
inline constexpr int kIdCrnCustomer = 108;
inline constexpr int kIdCrnCustomerList = 111;
inline constexpr int kIdCrnEditCustomer = 112;
inline constexpr int kIdCrnSaveCustomer = 114;
inline constexpr int kIdCrnDateLabel = 200;
inline constexpr int kIdCrnDate = 213;
inline constexpr int kIdCrnSalesPersonLabel = 202;
inline constexpr int kIdCrnSalesPerson = 120;
inline constexpr int kIdCrnAddressLabel = 300;
inline constexpr int kIdCrnAddress = 130;
inline constexpr int kIdCrnTotals = 157;
inline constexpr int kIdCrnTaxLabel = 203;
inline constexpr int kIdCrnTax = 123;
inline constexpr int kIdCrnInvoicesLabel = 204;
inline constexpr int kIdCrnInvoices = 124;
inline constexpr int kIdCrnNotesLabel = 153;
inline constexpr int kIdCrnInternalNotesLabel = 155;
inline constexpr int kIdCrnNotes = 154;
inline constexpr int kIdCrnInternalNotes = 156;
inline constexpr int kIdCrnButtonLine = 400;

// Commands of the editor's controls.
inline constexpr int kCmCrnCustomerChosen = 160;
inline constexpr int kCmCrnCustomerTyped = 161;
inline constexpr int kCmCrnRecordMenu = 1000;
inline constexpr int kCmCrnTaxChanged = 1003;
inline constexpr int kCmCrnAddressTyped = 1007;
inline constexpr int kCmCrnEnable = 1008;
inline constexpr int kCmCrnSourceChanged = 1010;
inline constexpr int kCmCrnRecordMethodBase = 2000;
inline constexpr int kCmCrnInventorySync = 5555;

// The grid's message after every change of a line.
inline constexpr int kCrnGridMessage = 1;
// Timers: the customer combo's filling, the address check after typing.
inline constexpr int kTimerCrnDelayedInit = 0;
inline constexpr int kTimerCrnAddressTyped = 1;

class LCreditNoteDialog : public LResizableDialog,
                          public LTimerHandler,
                          public LCoolButtonContainer,
                          public LInterWinMessageHandler {
public:
    // key: empty for a new credit note, the credit note to edit, or with fromInvoice the
    // invoice to start from; customer: the customer of a new one. Unless noApplyPrompt,
    // recording asks whether to apply the credit to invoices.
    LCreditNoteDialog(LProfile& business, const char* key, const char* customer, bool fromInvoice,
                      bool noApplyPrompt);
    ~LCreditNoteDialog() override;

    // Runs the editor modally with its saved size; true when it recorded or saved. A new
    // credit note's draft is made first: when it cannot be, the operator is told that the data
    // is busy and no window opens (false).
    bool Open(QWidget* parentView);
    int OKButtonWidthGet() const;

    // --- The window ---
    void InitDialog() override;
    void EvWindowReady() override;
    void DestroyDialog() override;
    bool CmOk() override;
    bool CmCancel() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    bool EvKeyDown(LKey key) override;
    bool EvKeyUp(LKey key) override;
    using LResizableDialog::LayoutControls;
    void LayoutControls(int width, int height) override;
    void EvInterWinMessage(int event, long data1, long data2) override;
    void EvTimer(int id) override;

    // --- Sources and customers (LCreditNoteDialogSources.cpp) ---
    void ChooseSource();
    // The invoice (or draft credit note) of that key copied into the form; the editor
    // keeps its own key.
    void ApplyInvoice(const char* key);
    void ApplyDraft(const char* key);
    void ApplyCustomer(bool force, bool whileTyping);
    void CmCustomerSelChange();
    void CmCustomerTaxChange();
    void CmSelectCustomer();
    void CmEditCustomer();
    void EvTextChanged();

    // --- Totals and commands (LCreditNoteDialogCommands.cpp) ---
    void ApplyTotals();
    void ApplyRecordMethodButtonText();
    void CmSelectAction();

    // --- Recording (LCreditNoteDialogRecording.cpp) ---
    bool CmRecordSelect();
    bool CmRecord();
    bool CmRecordAndPrint();
    bool CmRecordAndEmail();
    bool CmRecordAndFax();
    bool CmSaveAsDraft();
    bool PromptApplyCreditNote();
    bool ValidateCreditNote();
    bool ValidateDraftCreditNote();
    bool SaveCreditNote(LCreditNote& creditNote);
    void SaveCustomer();

    const char* GetCreditNoteKey() const { return m_szCreditNoteKey; }
    const char* GetSourceInvoiceKey() const { return m_szSourceInvoice; }
    bool IsNewCreditNote() const { return m_bNew; }
    bool IsEditable() const { return m_bEditable; }

    // What the record button does; read by the opener after the run.
    int recordMethod;
    LInvItemsList grid;
    LSalesTotalDisplayControl totalsBox;

private:
    // --- Controls and filling (LCreditNoteDialog.cpp) ---
    void CreateControls();
    void CreateHeaderControls();
    void CreateBottomControls();
    void FillFromInvoice();
    void FillNew();
    void FillEdit();
    void FillTail();
    void DelayedInit();
    void CopyDocument(const LRecord& document);
    bool CustomerExists(const char* name) const;
    bool IsKeyOf(const char* listName, const char* key) const;
    void GetCustomerName(char* name);
    void ShowBubble(int id, const char* text, const char* title, int kind = 2);

    // --- Commands ---
    void CmRecordMethodChosen(int method);
    bool RunRecordMethod();
    void AfterRecording();
    // The form into the stored credit note of the editor's key, under its claim; a draft
    // marked as one when markDraft.
    bool SaveClaimed(bool markDraft);
    bool IsFirstTimeUse() const;
    int DefaultTaxNumber() const;

    LProfile& m_business;
    QWidget* m_pParentView = nullptr;
    char m_szCreditNoteKey[kLFixedBufferSize] = {};
    const char* m_pGivenCustomer;
    // The invoice a credit note is made from (its lines copied).
    char m_szGivenInvoice[kLFixedBufferSize] = {};
    char m_szCurrentCustomer[kLFixedBufferSize] = {};
    char m_szSourceOrder[kLFixedBufferSize] = {};
    char m_szSourceInvoice[kLFixedBufferSize] = {};
    bool m_bNew;
    bool m_bFromInvoice;
    bool m_bEditable = true;
    bool m_bPromptApply;
    bool m_bRecordedNow = false; // the last OK wrote the credit note to the records
    bool m_bUseOldRates = false;
    bool m_bTaxPromptShown = false;
    LToolTip m_toolTip;
    // The stored credit note (draft or recorded) the editor works on.
    LEditorDocument m_document{m_business, kLQVDocumentCreditNote};
};

// Runs the credit-note editor on the key (empty: a new credit note; with fromInvoice the
// invoice to start from); true when it recorded or saved. After plain recording (or with
// the preview method) the credit note's print preview follows.
bool LOpenCreditNoteDialog(QWidget* parentView, LProfile& business, const char* key,
                           const char* customer, bool noApplyPrompt, bool fromInvoice);
// The same run of an editor already built.
bool LRunCreditNoteDialog(QWidget* parentView, LProfile& business, LCreditNoteDialog& dialog);
