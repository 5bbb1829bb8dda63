#pragma once
// The invoice editor: the modal window in which the operator writes a new invoice, edits
// a recorded, recurring or draft one, copies one, or turns orders, quotes or a quick cash
// sale into an invoice. Every new invoice is a draft record from the moment the editor
// opens. The lines are an embedded line-item grid; after each change of a line the
// totals are computed again by the data layer's one totals calculator and shown in the
// totals box. OK records by the record method; Cancel may keep a new invoice as a draft.
//
// The methods are spread by concern: opening and controls (LInvoiceDialog.cpp), filling
// the form per mode and from a customer (LInvoiceDialogForm.cpp), from orders, quotes,
// another invoice and a draft (LInvoiceDialogSources.cpp), the custom fields
// (LInvoiceDialogCustomFields.cpp), the layout (LInvoiceDialogLayout.cpp), the totals
// and the shipping fields (LInvoiceDialogTotals.cpp), commands and events
// (LInvoiceDialogCommands.cpp), the checks before saving (LInvoiceDialogValidation.cpp),
// recording by method and cancelling (LInvoiceDialogRecording.cpp), writing the form into
// the record (LInvoiceDialogSave.cpp) and saving a recurring template
// (LInvoiceDialogRecurring.cpp).

#include "app/data/LCustomFields.h"
#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LInvItemsList.h"
#include "app/desktop/LSalesEditorShared.h"
#include "app/desktop/LSalesTotalDisplayControl.h"
#include "llib/gen/LString.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LResizable.h"
#include "llib/qt/LTimerHandler.h"

#include <optional>

class LInvoice;
class LProcessInterface;
class LProfile;
class LQInvoiceDialog;
class QWidget;

// Control ids of the editor (the grid's controls are its own window's).
inline constexpr int kIdInvCustomerTab = 142;
inline constexpr int kIdInvInvoiceTab = 141;
inline constexpr int kIdInvCommentTab = 143;
inline constexpr int kIdInvCreateFromLabel = 1111;
inline constexpr int kIdInvCreateFrom = 180;
inline constexpr int kIdInvCreateFromButton = 181;
// The create-from entries that open the invoice list to choose from.
inline constexpr const char* kCreateFromInvoice = "既存の請求書...";
inline constexpr const char* kCreateFromDraft = "請求書の下書き...";
inline constexpr int kIdInvCustomerLabel = 100;
inline constexpr int kIdInvCustomer = 108;
inline constexpr int kIdInvBillToLabel = 300;
inline constexpr int kIdInvBillTo = 130;
inline constexpr int kIdInvReferenceLabel = 302;
inline constexpr int kIdInvReference = 131;
inline constexpr int kIdInvCustomerTaxLabel = 203;
inline constexpr int kIdInvCustomerTax = 123;
inline constexpr int kIdInvCustomerList = 111;
inline constexpr int kIdInvEditCustomer = 112;
inline constexpr int kIdInvDateLabel = 200;
inline constexpr int kIdInvDate = 213;
inline constexpr int kIdInvTermsLabel = 201;
inline constexpr int kIdInvTerms = 115;
inline constexpr int kIdInvTermsDays = 117;
inline constexpr int kIdInvTermsDaysField = 118;
inline constexpr int kIdInvSalesPersonLabel = 202;
inline constexpr int kIdInvSalesPerson = 120;
inline constexpr int kIdInvNumberLabel = 204;
inline constexpr int kIdInvNumber = 121;
inline constexpr int kIdInvSameAsBillTo = 134;
inline constexpr int kIdInvShipToLabel = 301;
inline constexpr int kIdInvShipTo = 136;
inline constexpr int kIdInvShipByLabel = 303;
inline constexpr int kIdInvShipBy = 137;
inline constexpr int kIdInvTrackingLabel = 304;
inline constexpr int kIdInvTracking = 140;
inline constexpr int kIdInvShippingLabel = 305;
inline constexpr int kIdInvShipping = 138;
inline constexpr int kIdInvShippingTax = 139;
inline constexpr int kIdInvTotals = 157;
inline constexpr int kIdInvNotes = 154;
inline constexpr int kIdInvInternalNotes = 156;
inline constexpr int kIdInvCommonNotes = 175;
inline constexpr int kIdInvFooterNotes = 176;
inline constexpr int kIdInvButtonLine = 400;
inline constexpr int kIdInvOptions = 501;
// The custom fields: a caption (or a pull-down of captions) and the value, top and bottom.
inline constexpr int kIdInvTopFieldCaption = 510;
inline constexpr int kIdInvTopFieldValue = 511;
inline constexpr int kIdInvBottomFieldCaption = 512;
inline constexpr int kIdInvBottomFieldValue = 513;

// Commands of the editor's controls.
inline constexpr int kCmInvRecordMenu = 1000;
inline constexpr int kCmInvCustomerTaxChanged = 1003;
inline constexpr int kCmInvCustomerTyped = 1004;
inline constexpr int kCmInvTermsChanged = 1008;
inline constexpr int kCmInvCreateFromChanged = 1010;
inline constexpr int kCmInvShippingLostFocus = 1011;
inline constexpr int kCmInvShippingGotFocus = 1012;
inline constexpr int kCmInvCustomerTabChanged = 1030;
inline constexpr int kCmInvInvoiceTabChanged = 1031;
inline constexpr int kCmInvCommentTabChanged = 1032;
inline constexpr int kCmInvCustomerChosen = 1044;
inline constexpr int kCmInvShippingTaxChanged = 1045;
inline constexpr int kCmInvNumberTyped = 1046;
inline constexpr int kCmInvTopFieldChosen = 610;
inline constexpr int kCmInvTopFieldTyped = 611;
inline constexpr int kCmInvBottomFieldChosen = 612;
inline constexpr int kCmInvBottomFieldTyped = 613;

// The grid's message after every change of a line.
inline constexpr int kInvGridMessage = 1;
// Timers: the create-from choice, the customer combo's filling.
inline constexpr int kTimerInvCreateFrom = 3;
inline constexpr int kTimerInvDelayedInit = 7;

// The editor's modes, told apart by the opener's arguments.
enum class LInvoiceEditorMode {
    kFromOrder,
    kFromQuote,
    kFromQuickSale,
    kCopy,
    kEdit,
    kNew,
};

class LInvoiceDialog : public LResizableDialog,
                       public LTimerHandler,
                       public LCoolButtonContainer,
                       public LInterWinMessageHandler {
public:
    // number: empty for a new invoice, the invoice to edit or copy, or the orders or
    // quotes (joined by ",") to turn into one; customer: the customer to preselect.
    LInvoiceDialog(LProfile& business, const char* number, const char* customer, bool fromOrder,
                   bool fromQuote, bool copy, bool fromPreview);
    // Takes over the lines of a quick cash sale.
    LInvoiceDialog(LProfile& business, LQInvoiceDialog* quickSale, bool fromPreview);
    ~LInvoiceDialog() override;

    // Runs the editor modally with its saved size; true when it recorded. A new invoice's
    // draft is made first: when it cannot be, the operator is told that the data is busy and
    // no window opens (false).
    bool Open(QWidget* parentView);
    static bool IsDiscountColumnHiddenInProfile(LProfile& business);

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

    // --- What the totals and commands do ---
    void ApplyTotals();
    void ApplyRecordMethodButtonText();
    void CmSelectAction();
    void InitPDLShippingCostsTax(const char* selectName);
    void EvShippingCostsKillFocus();
    void EvInvoiceNumberTextChanged();
    void CmCommentTabChange();
    void CmCustomerTabChange();
    bool CmOpenInvoiceOptions();

    // --- Filling from a customer ---
    void ApplyCustomer(bool force, bool duringEdit);
    void CmSelectCustomer();
    void CmEditCustomer();
    void CmCustomerSelChange();
    void CmCustomerTaxChange();
    void ApplyShipToSameAsBillTo();
    // Sets terms and days from a customer record that exists.
    void SetCustomerPaymentTerms(const char* name);

    // --- Filling from source documents (LInvoiceDialogSources.cpp) ---
    // numbers: one key or several joined by ","; keys that do not exist are skipped.
    void ApplyOrder(const char* numbers);
    void ApplyQuote(const char* numbers);
    void ApplyCopyInvoice(const char* key);
    // Only a key of the drafts list; the date and the invoice number stay.
    void ApplyDraft(const char* key);
    // The quick sale's lines, salesperson and memos, for the counter customer.
    void ApplyQInvoice(LQInvoiceDialog* quickSale);

    // --- Recording (LInvoiceDialogRecording.cpp) ---
    bool CmRecord();
    bool CmRecordAndPrint();
    bool CmRecordAndEmail();
    bool CmSaveAsPDF();
    // The first OK: the operator picks the method, which then runs.
    bool CmRecordSelect();
    bool CmSaveAsDraft();
    // LInvoiceDialogRecurring.cpp.
    bool CmSaveAsRecurring();

    // --- Checks (LInvoiceDialogValidation.cpp) ---
    bool ValidateInvoice();
    bool ValidateDraftInvoice();

    // --- Writing the form (LInvoiceDialogSave.cpp) ---
    // Opens the invoice of the editor's key and writes the form into it.
    bool SaveInvoice(bool inventoryLink);
    bool SaveInvoice(LInvoice& invoice, bool inventoryLink);
    // False when the operator keeps the customer as it was.
    bool SaveNewCustomer(LInvoice& invoice, const char* name);
    bool SaveCustomer(LInvoice& invoice);
    void UpdateCustomerShippingAddress(const char* name, const char* address);
    // The lines and the totals into the invoice, reporting progress; answers 0.
    static int ProcessSaveItems(LProcessInterface& process, LProfile& business, LInvItemsList& grid,
                                LInvoice& invoice, int defaultTaxNumber);
    // The next number of option record "Invoice".
    int GetInvoiceNumber();

    // --- Custom fields (LInvoiceDialogCustomFields.cpp) ---
    const LCustomFields& GetTopCustomFields() const { return m_topFields; }
    const LCustomFields& GetBottomCustomFields() const { return m_bottomFields; }

    LInvoiceEditorMode GetMode() const { return m_mode; }
    bool IsNewInvoice() const { return m_bNewInvoice; }
    const char* GetInvoiceKey() const { return m_szInvoiceKey; }
    const char* GetSourceOrderNumber() const { return m_szSourceOrder; }
    const char* GetSourceQuoteNumber() const { return m_szSourceQuote; }
    long long GetDocumentTotal() const { return m_documentTotal; }
    bool IsKeepingOldTaxRates() const { return m_bKeepOldTax; }
    // Whether the form was last filled from a customer found while the name was typed.
    bool IsFilledDuringEdit() const { return m_bFilledDuringEdit; }

    // What the record button does; read by the opener after the run.
    int recordMethod = 5;
    LInvItemsList grid;
    LSalesTotalDisplayControl totalsBox;

private:
    struct ModeRow;
    static const ModeRow kModeRows[];

    // --- Controls (LInvoiceDialog.cpp) ---
    void CreateControls();
    // The customer a new invoice's draft starts with.
    const char* DraftCustomer() const;
    void CreateCustomerArea();
    void CreateInvoiceArea();
    void CreateBottomArea();
    void AttachTooltips();

    // --- Filling (LInvoiceDialogForm.cpp) ---
    const ModeRow& CurrentModeRow() const;
    void FillCommon();
    void FillMode();
    void FillFromOrder();
    void FillFromQuote();
    void FillFromQuickSale();
    void FillCopy();
    void FillEdit();
    void FillNew();
    void FillTail();
    void FindSourceDocument(const char* listName, char* source);
    void SelectPaymentTerms(int terms, int days);
    void SetRecordMethodFromPreferred(int preferred);
    void SetShippingText(long long amount);
    void SetInvoiceNumberFromOptions();
    void DelayedInit();
    bool CustomerExists(const char* name);

    // --- Source documents (LInvoiceDialogSources.cpp) ---
    void ApplyInvoiceFields(const class LInvoice& invoice);
    void ShowSourceCustomer(const char* customer);
    void ShowSourceAddresses(const class LRecord& source);
    void ShowSourceText(const LRecord& source, const char* field, int id);
    void ShowSourceSalesPerson(const LRecord& source);
    // The grid gets the lines of every listed document that exists, in list order.
    void LoadSourceLines(const char* numbers, const char* listName);

    // --- Custom fields (LInvoiceDialogCustomFields.cpp) ---
    void LoadCustomFields();
    // The fields the invoice stored, with the configured ones it lacks.
    void FillCustomFields(const char* key);
    // Makes the controls anew for the lists as they are.
    void AddCustomFields();
    void SetCustomFields();
    void CmCustomFieldsPDLSelChanged(const LCustomFields& fields, int pulldown, int input);
    void CmCustomFieldsTextChanged(LCustomFields& fields, bool single, int pulldown, int input);

    // --- Commands (LInvoiceDialogCommands.cpp) ---
    void CmRecordMethodChosen(int method);
    void ChooseOrderOrQuote();
    void TakeChosenSources(const char* keys, bool orders);
    void CmGridTaxSettingsClosed();
    bool IsDraftKey() const;

    // --- Recording (LInvoiceDialogRecording.cpp, LInvoiceDialogSave.cpp) ---
    bool RunRecordMethod();
    bool AskAboutPaidInvoice();
    // Before a save's claim: the customer menu for a stored invoice whose customer name was
    // typed over. False when the operator keeps editing.
    bool AskCustomerChange();
    // A stored invoice's customer name typed over to one that is no customer yet.
    bool IsCustomerTypedOver(const char* stored, const char* name);
    // The form into the stored document of the editor's key, under its claim; a draft
    // marked as one when markDraft.
    bool SaveClaimed(bool inventoryLink, bool markDraft);
    // The claimed part of recording: false when nothing, or not all, was recorded.
    bool RecordClaimed();
    void OfferCreditNotesAndPayments();
    // One of the offers after recording, applied under the invoice's claim.
    void ApplyOffer(long long (*apply)(LProfile&, LInvoice&));
    void GetCustomerName(char* name);
    bool IsKeyOf(const char* listName, const char* key) const;
    // The prefix and the number field's number as a key; false for a number refused.
    bool GetWantedKey(char* key, bool showTips);
    void ShowBubble(int id, const char* text, const char* title);
    void WriteCustomerShippingFields(LInvoice& invoice, const char* customer);
    void UpdateOldestDueDates(const char* customer, const char* storedCustomer, bool termsChanged,
                              bool dateChanged);

    // --- Totals (LInvoiceDialogTotals.cpp) ---
    void AskToKeepOldTaxRates();

    // --- Layout (LInvoiceDialogLayout.cpp) ---
    void LayoutCustomerTab(int x, int y, int width, int height);
    void LayoutInvoiceTab(int x, int y, int width, int height);
    void LayoutBottom(int x, int y, int width, int height, int gridTop);

    LProfile& m_business;
    LInvoiceEditorMode m_mode;
    bool m_bFromOrder;
    bool m_bFromQuote;
    bool m_bFromQuickSale;
    bool m_bCopy;
    bool m_bFromPreview;
    bool m_bNewInvoice;
    LQInvoiceDialog* m_pQuickSale = nullptr;
    char m_szInvoiceKey[kLFixedBufferSize] = {};
    // The number text the opener gave (an invoice, or orders or quotes).
    char m_szNumber[kLFixedBufferSize] = {};
    char m_szGivenCustomer[kLFixedBufferSize] = {};
    char m_szCurrentCustomer[kLFixedBufferSize] = {};
    char m_szPreviousCustomer[kLFixedBufferSize] = {};
    char m_szSourceQuote[kLFixedBufferSize] = {};
    char m_szSourceOrder[kLFixedBufferSize] = {};
    char m_szGivenSourceNumbers[kLFixedBufferSize] = {};
    // The trimmed shipping text when the field got the focus.
    char m_szShippingAtFocus[kLFixedBufferSize] = {};
    bool m_bShippingRemembered = false;
    // The shipping costs last accepted: a refused text leaves the totals as they were.
    long long m_acceptedShipping = 0;
    LSalesShipToState m_shipTo;
    int m_recordButtonWidth = 0;
    bool m_bShipByList = false;
    bool m_bKeepOldTax = false;
    bool m_bTaxQuestionAsked = false;
    long long m_documentTotal = 0;
    bool m_bFilledDuringEdit = false;
    // The customer menu's answer for the save under way; none when it was not asked.
    std::optional<LSalesCustomerChange> m_customerChange;
    // The stored invoice (draft, template or recorded) the editor works on.
    LEditorDocument m_document{m_business, kLQVDocumentInvoice};
    LCustomFields m_configuredTopFields;
    LCustomFields m_configuredBottomFields;
    LCustomFields m_topFields;
    LCustomFields m_bottomFields;
    LToolTip m_toolTip;
};
