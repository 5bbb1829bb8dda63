#pragma once
// The quote editor: the modal window in which the operator writes a new quote, edits a
// recorded or draft one, or copies one. A sibling of the order editor with fewer fields:
// no quote selector, terms, reference, ship-by or tracking, and no stock. Every new quote
// is a draft record from the moment the editor opens; button 161 turns the quote into an
// invoice.
//
// The methods are spread by concern: opening, controls, filling and the customer
// (LQuoteDialog.cpp), totals, commands, enabling, events and the layout
// (LQuoteDialogCommands.cpp), and checks, recording, drafts, cancelling, conversion and
// writing the form (LQuoteDialogRecording.cpp).

#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LInvItemsList.h"
#include "app/desktop/LSalesEditorShared.h"
#include "app/desktop/LSalesTotalDisplayControl.h"
#include "llib/gen/LString.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LResizable.h"
#include "llib/qt/LTimerHandler.h"

class LProfile;
class LQuote;
class QWidget;

// Control ids of the editor (the grid's controls are its own window's).
inline constexpr int kIdQuoCustomerLabel = 100;
inline constexpr int kIdQuoCustomer = 108;
inline constexpr int kIdQuoCustomerList = 111;
inline constexpr int kIdQuoEditCustomer = 112;
inline constexpr int kIdQuoSaveCustomer = 114;
inline constexpr int kIdQuoDateLabel = 200;
inline constexpr int kIdQuoDate = 213;
inline constexpr int kIdQuoSalesPersonLabel = 202;
inline constexpr int kIdQuoSalesPerson = 120;
inline constexpr int kIdQuoBillToLabel = 300;
inline constexpr int kIdQuoBillTo = 130;
inline constexpr int kIdQuoShipToLabel = 301;
inline constexpr int kIdQuoShipTo = 136;
inline constexpr int kIdQuoSameAsBillTo = 134;
inline constexpr int kIdQuoTaxLabel = 203;
inline constexpr int kIdQuoTax = 123;
inline constexpr int kIdQuoTotals = 157;
inline constexpr int kIdQuoNotesLabel = 153;
inline constexpr int kIdQuoInternalNotesLabel = 155;
inline constexpr int kIdQuoNotes = 154;
inline constexpr int kIdQuoInternalNotes = 156;
inline constexpr int kIdQuoButtonLine = 400;
inline constexpr int kIdQuoPreview = 159;
inline constexpr int kIdQuoInvoice = 161;

inline constexpr int kCmQuoRecordMenu = 1000;
inline constexpr int kCmQuoAddressTyped = 1007;
inline constexpr int kCmQuoCustomerChosen = 170;
inline constexpr int kCmQuoCustomerTyped = 171;
inline constexpr int kCmQuoTaxChanged = 172;
inline constexpr int kCmQuoRecordMethodBase = 2000;
inline constexpr int kCmQuoInventorySync = 5555;

inline constexpr int kQuoGridMessage = 1;
inline constexpr int kTimerQuoDelayedInit = 5;
inline constexpr int kTimerQuoAddressTyped = 6;

class LQuoteDialog : public LResizableDialog,
                     public LTimerHandler,
                     public LCoolButtonContainer,
                     public LInterWinMessageHandler {
public:
    // number: empty for a new quote, the quote to edit, or with copy the quote to copy;
    // customer: the customer to preselect.
    LQuoteDialog(LProfile& business, const char* number, const char* customer, bool copy,
                 bool noPreview);
    ~LQuoteDialog() override;

    // Runs the editor modally with its saved size; true when it recorded or saved. A new
    // quote's draft is made first: when it cannot be, the operator is told that the data is
    // busy and no window opens (false).
    bool Open(QWidget* parentView);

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

    // The quote of that key into the form (an unknown key gives empty values).
    void ApplyQuote(const char* key);
    void ApplyCustomer(bool force, bool duringEdit);
    void CmCustomerSelChange();
    void CmCustomerTaxChange();
    void CmSelectCustomer();
    void CmEditCustomer();
    void ApplyShipToSameAsBillTo();
    void ApplyTotals();
    void ApplyRecordMethodButtonText();
    void CmSelectAction();

    bool CmRecordSelect();
    bool CmRecord();
    bool CmRecordAndPrint();
    bool CmRecordAndEmail();
    bool CmSaveAsPDF();
    bool CmSaveAsDraft();
    bool CmPreview();
    void ConvertToInvoice();
    void EditInvoice();
    bool ValidateQuote();
    bool ValidateDraftQuote();
    bool SaveQuote(LQuote& quote);
    void SaveCustomer(LQuote& quote);

    const char* GetQuoteKey() const { return m_szQuoteKey; }
    const char* GetLinkedInvoice() const { return m_szLinkedInvoice; }
    bool IsNewQuote() const { return m_bNewQuote; }

    int recordMethod;
    LInvItemsList grid;
    LSalesTotalDisplayControl totalsBox;

private:
    void CreateControls();
    void FindLinkedInvoice();
    void FillNew();
    void FillTail();
    void DelayedInit();
    void GetCustomerName(char* name);
    bool CustomerExists(const char* name) const;
    bool IsKeyOf(const char* listName, const char* key) const;
    bool RunRecordMethod();
    // Before a save's claim: the customer menu for a name typed over the previous one.
    // False when the operator keeps editing.
    bool AskCustomerChange();
    // The form into the stored quote of the editor's key, under its claim; a draft marked
    // as one when markDraft.
    bool SaveClaimed(bool markDraft);
    bool SaveQuoteCustomer(LQuote& quote, const char* name);

    LProfile& m_business;
    QWidget* m_pParentView = nullptr;
    char m_szQuoteKey[kLFixedBufferSize] = {};
    char m_szGivenCustomer[kLFixedBufferSize] = {};
    // The quote a copy is made from.
    char m_szGivenQuote[kLFixedBufferSize] = {};
    char m_szCurrentCustomer[kLFixedBufferSize] = {};
    char m_szPreviousCustomer[kLFixedBufferSize] = {};
    char m_szLinkedInvoice[kLFixedBufferSize] = {};
    bool m_bNewQuote;
    bool m_bCopy;
    bool m_bNoPreview;
    bool m_bKeepOldTax = false;
    bool m_bTaxQuestionAsked = false;
    LSalesShipToState m_shipTo;
    LToolTip m_toolTip;
    // The customer menu's answer for the save under way.
    LSalesCustomerChange m_customerChange = LSalesCustomerChange::kNewCustomer;
    // The stored quote (draft or recorded) the editor works on.
    LEditorDocument m_document{m_business, kLQVDocumentQuote};
};

// Runs the quote editor on the number (empty: a new quote; with copy the quote to copy);
// true when it recorded or saved. After plain recording the quote's print preview follows
// unless noPreview.
bool LOpenQuoteDialog(QWidget* parentView, LProfile& business, const char* number,
                      const char* customer, bool copy, bool noPreview);
