#pragma once
// The order editor: the modal window in which the operator writes a new sales order,
// edits a recorded, draft or recurring one, or turns quotes into an order. It shares the
// invoice editor's pieces (the line-item grid, the totals calculator, the ship-to
// handling) but not its class. Every new order is a draft record from the moment the
// editor opens; OK records by the record method; button 160 turns the order into an
// invoice.
//
// The methods are spread by concern: opening, controls and filling per mode
// (LOrderDialog.cpp), quotes and customers (LOrderDialogSources.cpp), totals, commands,
// enabling and events (LOrderDialogCommands.cpp), the layout (LOrderDialogLayout.cpp),
// checks, recording, drafts, cancelling and conversion (LOrderDialogRecording.cpp),
// writing the form into the order and the customer (LOrderDialogSave.cpp), and the
// openers with the recurring template (LOrderOpeners.cpp).

#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LInvItemsList.h"
#include "app/desktop/LSalesEditorShared.h"
#include "app/desktop/LSalesTotalDisplayControl.h"
#include "llib/gen/LString.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LResizable.h"
#include "llib/qt/LTimerHandler.h"

class LOrder;
class LProfile;
class QWidget;

// Control ids of the editor (the grid's controls are its own window's).
inline constexpr int kIdOrdQuoteLabel = 101;
inline constexpr int kIdOrdQuote = 109;
inline constexpr int kIdOrdQuoteList = 161;
inline constexpr int kIdOrdEditQuote = 162;
inline constexpr int kIdOrdCustomerLabel = 100;
inline constexpr int kIdOrdCustomer = 108;
inline constexpr int kIdOrdCustomerList = 111;
inline constexpr int kIdOrdEditCustomer = 112;
inline constexpr int kIdOrdSaveCustomer = 114;
inline constexpr int kIdOrdDateLabel = 200;
inline constexpr int kIdOrdDate = 213;
inline constexpr int kIdOrdTermsLabel = 201;
inline constexpr int kIdOrdTerms = 115;
inline constexpr int kIdOrdTermsDays = 117;
inline constexpr int kIdOrdSalesPersonLabel = 202;
inline constexpr int kIdOrdSalesPerson = 120;
inline constexpr int kIdOrdBillToLabel = 300;
inline constexpr int kIdOrdBillTo = 130;
inline constexpr int kIdOrdSameAsBillTo = 134;
inline constexpr int kIdOrdShipToLabel = 301;
inline constexpr int kIdOrdShipTo = 136;
inline constexpr int kIdOrdReferenceLabel = 302;
inline constexpr int kIdOrdReference = 131;
inline constexpr int kIdOrdTaxLabel = 203;
inline constexpr int kIdOrdTax = 123;
inline constexpr int kIdOrdShipByLabel = 303;
inline constexpr int kIdOrdShipBy = 137;
inline constexpr int kIdOrdTrackingLabel = 304;
inline constexpr int kIdOrdTracking = 140;
inline constexpr int kIdOrdTotals = 157;
inline constexpr int kIdOrdNotesLabel = 153;
inline constexpr int kIdOrdInternalNotesLabel = 155;
inline constexpr int kIdOrdNotes = 154;
inline constexpr int kIdOrdInternalNotes = 156;
inline constexpr int kIdOrdButtonLine = 400;
inline constexpr int kIdOrdPreview = 159;
inline constexpr int kIdOrdInvoice = 160;

// Commands of the editor's controls.
inline constexpr int kCmOrdRecordMenu = 1000;
inline constexpr int kCmOrdTaxChanged = 1003;
inline constexpr int kCmOrdCustomerTyped = 1004;
inline constexpr int kCmOrdAddressTyped = 1007;
inline constexpr int kCmOrdTermsChanged = 1008;
inline constexpr int kCmOrdQuoteChanged = 1010;
inline constexpr int kCmOrdCustomerChosen = 1044;
inline constexpr int kCmOrdRecordMethodBase = 2000;
inline constexpr int kCmOrdInventorySync = 5555;

// The grid's message after every change of a line.
inline constexpr int kOrdGridMessage = 1;
// Timers: the customer combo's filling, the address check after typing.
inline constexpr int kTimerOrdDelayedInit = 1;
inline constexpr int kTimerOrdAddressTyped = 2;

inline constexpr const char* kOrdQuotePrompt = "[見積書を選択]";

class LOrderDialog : public LResizableDialog,
                     public LTimerHandler,
                     public LCoolButtonContainer,
                     public LInterWinMessageHandler {
public:
    // number: empty for a new order, the order to edit, or with fromQuotes the quotes
    // (joined by ",") to turn into one; customer: the customer to preselect.
    LOrderDialog(LProfile& business, const char* number, const char* customer, bool fromQuotes,
                 bool noPreview);
    ~LOrderDialog() override;

    // Runs the editor modally with its saved size; true when it recorded or saved. A new
    // order's draft is made first: when it cannot be, the operator is told that the data is
    // busy and no window opens (false).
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

    // --- Quotes and customers (LOrderDialogSources.cpp) ---
    // One quote or several joined by ","; a missing quote stops it all.
    void ApplyQuote(const char* numbers);
    // The quote selected in the quote pull-down.
    void ApplyQuote();
    void ApplyCustomer(bool force, bool duringEdit);
    void CmCustomerSelChange();
    void CmCustomerTaxChange();
    void CmSelectCustomer();
    void CmEditCustomer();
    void CmSelectQuote();
    void CmEditQuote();
    void ApplyShipToSameAsBillTo();
    void EvTextChanged();

    // --- Totals and commands (LOrderDialogCommands.cpp) ---
    void ApplyTotals();
    void ApplyRecordMethodButtonText();
    void CmSelectAction();

    // --- Recording (LOrderDialogRecording.cpp) ---
    bool CmRecordSelect();
    bool CmRecord();
    bool CmRecordAndPrint();
    bool CmRecordAndEmail();
    bool CmSaveAsPDF();
    bool CmSaveAsDraft();
    bool CmPreview();
    void ConvertToInvoice();
    void EditInvoice();
    bool ValidateOrder();
    bool ValidateDraftOrder();
    // LOrderOpeners.cpp.
    bool CmSaveAsRecurring();

    // --- Writing the form (LOrderDialogSave.cpp) ---
    bool SaveOrder(bool recording);
    bool SaveOrder(LOrder& order, bool recording);
    void SaveCustomer(LOrder& order);

    const char* GetOrderKey() const { return m_szOrderKey; }
    const char* GetLinkedInvoice() const { return m_szLinkedInvoice; }
    const char* GetAppliedQuotes() const { return m_szAppliedQuotes; }
    bool IsNewOrder() const { return m_bNewOrder; }
    bool IsKeepingOldTaxRates() const { return m_bKeepOldTax; }

    // What the record button does; read by the opener after the run.
    int recordMethod;
    LInvItemsList grid;
    LSalesTotalDisplayControl totalsBox;

private:
    // --- Controls and filling (LOrderDialog.cpp) ---
    void CreateControls();
    void CreateHeaderControls();
    void CreateBottomControls();
    void FindLinkedInvoice();
    void FillFromQuotes();
    void FillEdit();
    void FillNew();
    void FillTail();
    void SelectPaymentTerms(int terms, int days);
    void SetRecordMethodFromPreferred(int preferred);
    void RefillQuotes();
    void SelectQuoteShown(const char* key);
    void DelayedInit();
    bool CustomerExists(const char* name) const;
    bool QuoteExists(const char* key) const;
    bool IsKeyOf(const char* listName, const char* key) const;
    bool IsDraftKey() const;
    void GetCustomerName(char* name);
    void ShowBubble(int id, const char* text, const char* title, int kind = 2);

    // --- Commands ---
    void CmRecordMethodChosen(int method);
    bool RunRecordMethod();
    bool AskAboutInvoicedOrder();

    // --- Saving ---
    // Before a save's claim: the customer menu for a name typed over the previous one.
    // False when the operator keeps editing.
    bool AskCustomerChange();
    // The form into the stored order of the editor's key, under its claim; a draft marked
    // as one when markDraft.
    bool SaveClaimed(bool recording, bool markDraft);
    bool SaveOrderCustomer(LOrder& order, const char* name);
    bool WriteLines(LOrder& order, bool recording);
    void StorePreferredMethod(const LOrder& order);

    LProfile& m_business;
    QWidget* m_pParentView = nullptr;
    char m_szOrderKey[kLFixedBufferSize] = {};
    char m_szGivenCustomer[kLFixedBufferSize] = {};
    // The quotes an order is made from (comma-separated).
    char m_szGivenQuotes[kLFixedBufferSize] = {};
    char m_szCurrentCustomer[kLFixedBufferSize] = {};
    char m_szPreviousCustomer[kLFixedBufferSize] = {};
    char m_szAppliedQuotes[kLFixedBufferSize] = {};
    char m_szLinkedInvoice[kLFixedBufferSize] = {};
    bool m_bNewOrder;
    bool m_bFromQuotes;
    bool m_bNoPreview;
    bool m_bKeepOldTax = false;
    bool m_bTaxQuestionAsked = false;
    bool m_bShipByList = false;
    LSalesShipToState m_shipTo;
    LToolTip m_toolTip;
    // The customer menu's answer for the save under way.
    LSalesCustomerChange m_customerChange = LSalesCustomerChange::kNewCustomer;
    // The stored order (draft, template or recorded) the editor works on.
    LEditorDocument m_document{m_business, kLQVDocumentOrder};
};

// Runs the order editor on the number (empty: a new order; with fromQuotes the quotes to
// turn into one); true when it recorded or saved. After plain recording the order's print
// preview follows unless noPreview.
bool LOpenOrderDialog(QWidget* parentView, LProfile& business, const char* number,
                      const char* customer, bool fromQuotes, bool noPreview);
// The editor on a new order that saves as a recurring template unless the operator picks
// another method. Answers true.
bool LOpenNewRecurringOrder(QWidget* parentView, LProfile& business);
// The editor on the recurring order of that key. Answers true.
bool LOpenRecurringOrder(QWidget* parentView, LProfile& business, const char* key, bool noPreview);
