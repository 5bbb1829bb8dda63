/*
 * Sets up the credit note editor and fills it from an invoice, as a blank note or from a stored
 * credit note. The constructor settles the mode, Open obtains the draft a new note needs and then
 * opens the window, and InitDialog creates the controls, fills them by mode and attaches the
 * change handlers last. m_szCreditNoteKey and m_szCurrentCustomer carry the note's identity and
 * its customer between these steps. The run functions read the result from the dialog object after
 * its window has closed.
 */
#include "app/desktop/LCreditNoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCreditNoteRecordMethods.h"
#include "app/data/LCustomer.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LTaxOptions.h"
#include "app/desktop/LDocumentPrintPreviews.h"
#include "app/desktop/LInvoiceDialog.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LValueControlFlags.h"

#include <iterator>

namespace {

constexpr const char* kWindowName = "CreditNoteWindow";
constexpr int kWindowWidth = 127;
constexpr int kWindowHeight = 36;
constexpr int kWindowMinWidth = 123;
constexpr int kWindowMinHeight = 34;
constexpr const char* kNewCaption = "新規貸方票";
constexpr const char* kEditCaption = "貸方票を編集 [%s]";
constexpr const char* kCustomerPrompt = "[取引先を選択]";
constexpr int kIconSourceList = 366;
constexpr int kIconCustomerList = 364;
constexpr int kIconEditCustomer = 367;
// Both the position in szaTaxRateOptions and the TaxRate value in the records, so reordering that
// list would change what stored notes show.
constexpr int kTaxExempt = 1;
constexpr int kRecordButtonChars = 30;

// This list and the next end in nullptr, because PDLFill is given no count.
constexpr const char* szaCreateFromList[] = {"請求書...", "貸方票の下書き...", nullptr};
constexpr const char* szaTaxRateOptions[] = {"デフォルト", "非課税", nullptr};

constexpr LMacWindow::ToolListItem arToolTips[] = {
    {kIdCrnSourceList, "一覧からオプションを選択する。"},
    {kIdCrnCustomer, "取引先名を入力してください。"},
    {kIdCrnCustomerList, "取引先一覧を開く。"},
    {kIdCrnEditCustomer, "取引先情報を編集。"},
    {kIdCrnDate, "貸方票の発行日を入力してください。"},
    {kIdCrnSalesPerson, "営業担当者は、売り上げ報告書の作成時および請求書の印刷時に使用されます。"},
    {kIdCrnAddress, "貸方票の送付先住所を入力してください。"},
    {kIdCrnTax, "消費税のオプションを選択してください。"},
    {kIdCrnNotes, "備考は貸方票下部に表示されます。"},
    {kIdCrnInternalNotes, "社内メモです。貸方票には表示されません。"},
    {kCmOk, "このボタンをクリックし、貸方票を記録してください。プルダウンをクリックし、（印刷、電子"
            "メール/Faxで貸方票を送付）などの処理を選択してください。"},
};

} // namespace

// key has two meanings: with fromInvoice it is an invoice number, otherwise the credit note to
// edit. A null or empty key means a new note, and fromInvoice counts as new even though a key is
// given.
LCreditNoteDialog::LCreditNoteDialog(LProfile& business, const char* key, const char* customer,
                                     bool fromInvoice, bool noApplyPrompt)
    : recordMethod(kLCreditNoteRecord),
      grid(business, "貸方票", LInvoiceDialog::IsDiscountColumnHiddenInProfile(business), false,
           kCrnGridMessage),
      m_business(business), m_pGivenCustomer(customer ? customer : ""), m_bFromInvoice(fromInvoice),
      m_bPromptApply(!noApplyPrompt) {
    utf8strlcpy(m_szCreditNoteKey, key ? key : "", sizeof m_szCreditNoteKey);
    m_bNew = !m_szCreditNoteKey[0] || fromInvoice;
    // The credit note made from an invoice takes a draft's key; the number is the invoice's.
    if (fromInvoice) {
        // Saved before the key is emptied, since FillFromInvoice needs the number after Open has
        // passed the key buffer on for the draft.
        utf8strlcpy(m_szGivenInvoice, m_szCreditNoteKey, sizeof m_szGivenInvoice);
        m_szCreditNoteKey[0] = 0;
    }
    if (!m_bNew) {
        // Read-only as applied now; applied later, its saves find it changed.
        m_document.Remember(m_szCreditNoteKey);
        LCreditNote stored;
        // A positive applied amount makes the note read-only. The amount is asked for only if the
        // record opened; otherwise m_bEditable keeps its value.
        if (m_business.GetCreditNotes().Open(stored, m_szCreditNoteKey) &&
            stored.GetTotalAppliedAmount(m_business) > 0)
            m_bEditable = false;
    }
}

LCreditNoteDialog::~LCreditNoteDialog() = default;

// When no draft can be made it returns false and no window appears. For a note from an invoice the
// draft is requested without a customer, as the customer comes with the invoice's data.
bool LCreditNoteDialog::Open(QWidget* parentView) {
    m_pParentView = parentView;
    // A new credit note's draft comes before its window.
    if (m_bNew && !m_document.CreateDraftOrTell(parentView, m_bFromInvoice ? "" : m_pGivenCustomer,
                                                m_szCreditNoteKey))
        return false;
    return LResizableDialog::Open(parentView, kWindowName, kWindowWidth, kWindowHeight,
                                  kWindowMinWidth, kWindowMinHeight);
}

// The key and the chosen record method are read from the dialog after Open returns, so the object
// must outlive its window. The preview follows only a recorded note whose method asks for one.
bool LRunCreditNoteDialog(QWidget* parentView, LProfile& business, LCreditNoteDialog& dialog) {
    const bool recorded = dialog.Open(parentView);
    if (recorded && LCreditNoteMethodShowsPreview(dialog.recordMethod))
        LCreditNotePrintPreview(business, dialog.GetCreditNoteKey(), parentView, false);
    return recorded;
}

// The two flags come in the opposite order to the constructor's. Both are bool, so a mix-up would
// compile without a word.
bool LOpenCreditNoteDialog(QWidget* parentView, LProfile& business, const char* key,
                           const char* customer, bool noApplyPrompt, bool fromInvoice) {
    LCreditNoteDialog dialog(business, key, customer, fromInvoice, noApplyPrompt);
    return LRunCreditNoteDialog(parentView, business, dialog);
}

// Adding 0.5 rounds to the nearest pixel: at 7.25 pixels a character, 30 characters make 217.5 and
// the result is 218.
int LCreditNoteDialog::OKButtonWidthGet() const {
    return int(kRecordButtonChars * fCharWidthPixels + 0.5f);
}

// The invoice case is tested first because m_bNew is true for it as well. The controls must exist
// before a fill, and FillTail comes last so that its handlers do not take the filling for typing.
void LCreditNoteDialog::InitDialog() {
    TimerInit(*this);
    CreateControls();
    if (m_bFromInvoice)
        FillFromInvoice();
    else if (m_bNew)
        FillNew();
    else
        FillEdit();
    FillTail();
}

void LCreditNoteDialog::CreateControls() {
    CreateHeaderControls();
    AddPaintControl(kIdCrnTotals);
    totalsBox.Init(*this, kIdCrnTotals);
    int width = 0, height = 0;
    GetClientSize(width, height);
    // A starting size of the full client width and half its height.
    grid.Init(*this, width, height / 2);
    CreateBottomControls();
}

void LCreditNoteDialog::CreateHeaderControls() {
    AddStatic(kIdCrnSourceLabel, "流用：");
    AddCoolButtonBitmapOnly(kIdCrnSourceList);
    SetButtonImage(kIdCrnSourceList, kIconSourceList);
    AddPullDownList(kIdCrnSource);
    PDLFill(kIdCrnSource, szaCreateFromList);
    PDLSetCurSel(kIdCrnSource, 0);
    AddStatic(kIdCrnCustomerLabel, "貸方票発行先：");
    AddComboBox(kIdCrnCustomer);
    AddCoolButtonBitmapOnly(kIdCrnCustomerList);
    SetButtonImage(kIdCrnCustomerList, kIconCustomerList);
    AddCoolButtonBitmapOnly(kIdCrnEditCustomer);
    SetButtonImage(kIdCrnEditCustomer, kIconEditCustomer);
    AddCheckBox(kIdCrnSaveCustomer, "この取引先の変更を保存");
    AddStatic(kIdCrnDateLabel, "日付：");
    AddDateTime(kIdCrnDate, LDateTimeFlags{});
    DTPInitDateTimeLocal(kIdCrnDate);
    AddStatic(kIdCrnSalesPersonLabel, "営業担当者：");
    AddComboBox(kIdCrnSalesPerson);
    // The blank entry goes in ahead of the stored names; FillNew selects index 0 when no customer
    // is given.
    CBAddString(kIdCrnSalesPerson, "");
    CBAddStrings(kIdCrnSalesPerson, LSalesEditorListKeys(m_business, kLListSalesPerson, true));
    AddStatic(kIdCrnAddressLabel, "取引先住所：");
    AddEdit(kIdCrnAddress, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdCrnAddress, "[請求先住所を入力]");
}

void LCreditNoteDialog::CreateBottomControls() {
    AddStatic(kIdCrnTaxLabel, "税金：");
    AddPullDownList(kIdCrnTax);
    PDLFill(kIdCrnTax, szaTaxRateOptions);
    PDLSetCurSel(kIdCrnTax, 0);
    AddStatic(kIdCrnInvoicesLabel, "請求書：");
    AddInput(kIdCrnInvoices, LInputFlags{});
    // Display only: FillEdit shows here the invoices the note is applied to.
    EnableControl(kIdCrnInvoices, false);
    AddStatic(kIdCrnNotesLabel, "メモ：");
    AddStatic(kIdCrnInternalNotesLabel, "社内メモ：");
    AddEdit(kIdCrnNotes, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdCrnNotes, "[メモを入力]");
    AddEdit(kIdCrnInternalNotes, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdCrnInternalNotes, "[内部メモを入力]");
    AddHLine(kIdCrnButtonLine);
    AddCoolButtonOkTextOnlyDropDown();
    // The button container is set up after the OK button is added and before its drop-down is
    // attached.
    CoolButtonContainerInit(*this);
    CoolButtonInitDropDown(kCmOk, kCmCrnRecordMenu, false);
    AddButton(kCmCancel, "キャンセル");
    _SetButtonStyleCancel(kCmCancel);
    AddButton(kCmHelp);
}

void LCreditNoteDialog::FillFromInvoice() {
    SetCaption(kNewCaption);
    // The invoice's lines are copied; it is no source invoice, so no stock comes back.
    ApplyInvoice(m_szGivenInvoice);
}

// A given customer is applied through ApplyCustomer and the method ends there. The business's
// default tax option and the first salesperson are set only for a note without a customer.
void LCreditNoteDialog::FillNew() {
    SetCaption(kNewCaption);
    DTPInitDateTimeLocal(kIdCrnDate);
    if (m_pGivenCustomer[0]) {
        CBSetText(kIdCrnCustomer, m_pGivenCustomer);
        // Set before ApplyCustomer, so that the current customer already matches the combo box.
        utf8strlcpy(m_szCurrentCustomer, m_pGivenCustomer, sizeof m_szCurrentCustomer);
        ApplyCustomer(true, false);
        return;
    }
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    PDLSetCurSel(kIdCrnTax, taxOptions.GetOptionBool("DefaultExempt") ? kTaxExempt : 0);
    if (CBGetCount(kIdCrnSalesPerson) > 0)
        CBSetCurSel(kIdCrnSalesPerson, 0);
}

// If the record cannot be opened, the form stays as CreateControls left it. longText is reused for
// several fields, so each value has to reach its control before the next read overwrites it.
void LCreditNoteDialog::FillEdit() {
    LCreditNote creditNote;
    if (!LCreditNoteOpen(m_business, creditNote, m_szCreditNoteKey))
        return;
    char caption[kLFixedBufferSize], text[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, kEditCaption, m_szCreditNoteKey);
    SetCaption(caption);
    creditNote.GetString("OrderNumber", "", m_szSourceOrder);
    creditNote.GetString("Customer", "", m_szCurrentCustomer);
    CBSetText(kIdCrnCustomer, m_szCurrentCustomer);
    LSalesEditorShowStoredDate(*this, kIdCrnDate, creditNote);
    creditNote.GetString("SalesPerson", "", text);
    CBSetText(kIdCrnSalesPerson, text);
    // Selects the stored number directly, whereas CopyDocument reduces it to exempt or default.
    PDLSetCurSel(kIdCrnTax, creditNote.GetInt("TaxRate", 0));
    LStringLongTemplate<char> longText;
    creditNote.GetString("Address", "", longText);
    SetText(kIdCrnAddress, longText);
    // Worked out with the help of the business rather than read as a plain field of the note.
    creditNote.GetAppliedToInvoices(longText, m_business);
    SetText(kIdCrnInvoices, longText);
    // Emptied first so that the stored lines do not join lines already in the grid.
    grid.ClearItems();
    grid.LoadItemsFromRecord(creditNote);
    creditNote.GetString("Notes", "", longText);
    SetText(kIdCrnNotes, longText);
    // The key must match the records letter for letter; CopyDocument reads the same one.
    creditNote.GetString("NotesIternal", "", longText);
    SetText(kIdCrnInternalNotes, longText);
    creditNote.Invalidate();
}

// Runs after all three kinds of fill, so the handlers attached here answer to the user's changes
// and not to the initial values.
void LCreditNoteDialog::FillTail() {
    HandleCBTextChange(kIdCrnCustomer, kCmCrnCustomerTyped);
    // Opening the list and choosing from it send the same command, while typing a name has its
    // own.
    HandleCBDropDown(kIdCrnCustomer, kCmCrnCustomerChosen);
    HandleCBSelChange(kIdCrnCustomer, kCmCrnCustomerChosen);
    HandleEditTextChange(kIdCrnAddress, kCmCrnAddressTyped);
    HandlePDLSelChange(kIdCrnTax, kCmCrnTaxChanged);
    HandlePDLSelChange(kIdCrnSource, kCmCrnSourceChanged);
    CBPromptSet(kIdCrnCustomer, kCustomerPrompt);
    // The grid's messages are handled only from further down, so the totals of lines already
    // loaded are worked out here.
    ApplyTotals();
    ApplyRecordMethodButtonText();
    TimerSet(kTimerCrnDelayedInit, 0);
    HandleInterWinMessage(*this, kCrnGridMessage);
    AddTools(m_toolTip, arToolTips, std::size(arToolTips), nullptr, 0);
}

// A copy of an invoice or a draft into the form; the editor keeps its own key.
void LCreditNoteDialog::CopyDocument(const LRecord& document) {
    // Covers customer, salesperson, tax, address and both notes; the lines, the date and the order
    // number are not touched here.
    char text[kLFixedBufferSize];
    document.GetString("Customer", "", text);
    // A document without a customer leaves the one already entered. The other fields are
    // overwritten even with empty text.
    if (text[0]) {
        CBSetText(kIdCrnCustomer, text);
        utf8strlcpy(m_szCurrentCustomer, text, sizeof m_szCurrentCustomer);
    }
    document.GetString("SalesPerson", "", text);
    CBSetText(kIdCrnSalesPerson, text);
    // Values other than exempt fall back to the default: a stored 1 selects 1, a stored 5 selects
    // 0.
    PDLSetCurSel(kIdCrnTax, document.GetInt("TaxRate", 0) == kTaxExempt ? kTaxExempt : 0);
    LStringLongTemplate<char> longText;
    document.GetString("Address", "", longText);
    SetText(kIdCrnAddress, longText);
    document.GetString("Notes", "", longText);
    SetText(kIdCrnNotes, longText);
    document.GetString("NotesIternal", "", longText);
    SetText(kIdCrnInternalNotes, longText);
}

// Fills the customer list, which CreateHeaderControls leaves empty, and passes the current
// customer along with the hint for a new one.
void LCreditNoteDialog::DelayedInit() {
    LSalesEditorRefillCustomers(*this, m_business, kIdCrnCustomer, m_szCurrentCustomer,
                                "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してくださ"
                                "い。貸方票の記録時に、取引先記録が作成されます。");
}

bool LCreditNoteDialog::CustomerExists(const char* name) const {
    return IsKeyOf(kLListCustomers, name);
}

// An empty key is answered with false before the store is asked. The list object is built for each
// call and not kept.
bool LCreditNoteDialog::IsKeyOf(const char* listName, const char* key) const {
    return key[0] && LFileStoreListBase(m_business.GetDataStore(), listName, kLListKeyField)
                         .TestRecordExists(key);
}

// name must be large enough for the combo box's text; it is trimmed in place, so surrounding
// spaces do not make a different customer.
void LCreditNoteDialog::GetCustomerName(char* name) {
    CBGetText(kIdCrnCustomer, name);
    LStringTrimWhiteSpace(name);
}

// Takes title before kind, while BubbleTipShow wants kind before title.
void LCreditNoteDialog::ShowBubble(int id, const char* text, const char* title, int kind) {
    BubbleTipShow(bubbleTip, id, text, kind, title);
}

void LCreditNoteDialog::EvWindowReady() {
    // The grid's list knows its visible width only once the window is shown.
    grid.RelayoutWindow();
}

// Both timers are reset before TimerDestroy undoes the TimerInit of InitDialog, so that none is
// left running for a closed window.
void LCreditNoteDialog::DestroyDialog() {
    grid.Destroy();
    TimerReset(kTimerCrnDelayedInit);
    TimerReset(kTimerCrnAddressTyped);
    TimerDestroy(*this);
    m_toolTip.Destroy();
}
