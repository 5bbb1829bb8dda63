/*
 * Opens the quote editor, builds its controls, fills them from a new, stored or copied quote, and
 * keeps the form in step with the customer. The constructor tells the three cases apart, Open
 * obtains a draft key where one is needed, and InitDialog creates the controls, fills them and
 * leaves the handlers and the first timer to FillTail. m_szCurrentCustomer is the name the form
 * was last filled for, which ApplyCustomer compares with the field to avoid needless refilling.
 * m_szPreviousCustomer is the last name loaded, given or chosen, and typing alone does not change
 * it.
 */
#include "app/desktop/LQuoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LProfile.h"
#include "app/data/LTaxOptions.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LInvoiceDialog.h"
#include "app/desktop/LOrderPrintPreview.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LValueControlFlags.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr const char* kWindowName = "QuoteWindow";
constexpr int kWindowWidth = 127;
constexpr int kWindowHeight = 35;
constexpr int kWindowMinWidth = 123;
constexpr int kWindowMinHeight = 35;
constexpr const char* kNewCaption = "新規見積書";
constexpr const char* kEditCaption = "見積書編集 [%s]";
constexpr const char* kCustomerPrompt = "[取引先を選択]";
constexpr int kIconCustomerList = 364;
constexpr int kIconEditCustomer = 367;
// The position of the exempt entry in kTaxChoices. The same number is read from a quote's TaxRate
// and handed to the grid, so the order of the choices must not change.
constexpr int kTaxExempt = 1;
constexpr const char* kTaxChoices[] = {"デフォルト", "非課税", nullptr};
constexpr LSalesAddressControls kAddressControls = {kIdQuoCustomer, kIdQuoBillTo, kIdQuoShipTo,
                                                    kIdQuoSameAsBillTo, kIdQuoSaveCustomer};

constexpr LMacWindow::ToolListItem kTooltips[] = {
    {kIdQuoCustomerList, "取引先一覧を開く。"},
    {kIdQuoEditCustomer, "取引先情報を編集。"},
    {kIdQuoDate, "見積書の日付を入力してください。"},
    {kIdQuoSalesPerson, "営業担当者は、売り上げ報告書の作成時に使用され、見積書に印刷されます。"},
    {kIdQuoBillTo, "見積書の送付先住所を入力してください。"},
    {kIdQuoShipTo,
     "商品の送付先住所を入力してください。必要でない場合、ここは空白にしてください。"},
    {kIdQuoTax, "消費税のオプションを選択してください。"},
    {kIdQuoNotes, "これらのメモは見積書の下に印刷されます。"},
    {kIdQuoInternalNotes, "これらのメモは社内での使用に限られます　－　見積書に印刷されません。"},
    {kCmOk, "見積書を記録または保存します。プルダウンメニューから作業を選択してください。"},
    {kIdQuoCustomer, "取引先名を入力してください。"},
};

// The methods after which LOpenQuoteDialog shows the preview once the editor has closed; the
// others get none there.
bool RecordsPlainly(int method) {
    return method == kLOrderRecord || method == kLOrderRecordAndPreview;
}

} // namespace

LQuoteDialog::LQuoteDialog(LProfile& business, const char* number, const char* customer, bool copy,
                           bool noPreview)
    : recordMethod(kLOrderRecord),
      grid(business, "見積書", LInvoiceDialog::IsDiscountColumnHiddenInProfile(business), false,
           kQuoGridMessage),
      m_business(business), m_bCopy(copy), m_bNoPreview(noPreview) {
    // Null counts as empty for both texts, and each is cut to its buffer.
    utf8strlcpy(m_szQuoteKey, number ? number : "", sizeof m_szQuoteKey);
    utf8strlcpy(m_szGivenCustomer, customer ? customer : "", sizeof m_szGivenCustomer);
    // A copy counts as new although it comes with a number. With number "12" and copy set, this is
    // true, m_szGivenQuote becomes "12" and the key is emptied for Open to fill; without copy,
    // "12" stays the key and this is false.
    m_bNewQuote = !m_szQuoteKey[0] || copy;
    // The copy takes a draft's key; the number is the copied quote's.
    if (copy) {
        utf8strlcpy(m_szGivenQuote, m_szQuoteKey, sizeof m_szGivenQuote);
        m_szQuoteKey[0] = 0;
    }
}

LQuoteDialog::~LQuoteDialog() = default;

bool LQuoteDialog::Open(QWidget* parentView) {
    m_pParentView = parentView;
    // A new quote's draft comes before its window.
    if (m_bNewQuote &&
        !m_document.CreateDraftOrTell(parentView, m_bCopy ? m_szGivenCustomer : "", m_szQuoteKey))
        return false;
    // A stored quote comes straight here with the key from the constructor; a new one or a copy
    // has its draft's key by now.
    return LResizableDialog::Open(parentView, kWindowName, kWindowWidth, kWindowHeight,
                                  kWindowMinWidth, kWindowMinHeight);
}

bool LOpenQuoteDialog(QWidget* parentView, LProfile& business, const char* number,
                      const char* customer, bool copy, bool noPreview) {
    LQuoteDialog dialog(business, number, customer, copy, noPreview);
    bool recorded = dialog.Open(parentView);
    // The dialog object outlives its window, so the method finally chosen and the key can still be
    // read here.
    if (recorded && !noPreview && RecordsPlainly(dialog.recordMethod))
        LQuotePrintPreview(business, dialog.GetQuoteKey(), parentView, false, false, false);
    return recorded;
}

void LQuoteDialog::InitDialog() {
    // Timers are set up before anything else because FillTail starts one.
    TimerInit(*this);
    CreateControls();
    if (m_bCopy) {
        SetCaption(kNewCaption);
        // The content comes from the copied quote, while m_szQuoteKey already names the new draft,
        // so the source is only read here.
        ApplyQuote(m_szGivenQuote);
        SetButtonText(kIdQuoInvoice, "請求書に変換");
    } else if (!m_bNewQuote) {
        char caption[kLFixedBufferSize];
        tplsnprintf(caption, sizeof caption, kEditCaption, m_szQuoteKey);
        SetCaption(caption);
        ApplyQuote(m_szQuoteKey);
        // Only a stored quote needs this step; a new one or a copy went through CreateDraftOrTell
        // in Open.
        m_document.Remember(m_szQuoteKey);
    } else {
        FillNew();
    }
    FillTail();
}

void LQuoteDialog::CreateControls() {
    AddCoolButtonBitmapOnly(kIdQuoCustomerList);
    SetButtonImage(kIdQuoCustomerList, kIconCustomerList);
    AddCoolButtonBitmapOnly(kIdQuoEditCustomer);
    SetButtonImage(kIdQuoEditCustomer, kIconEditCustomer);
    AddCheckBox(kIdQuoSaveCustomer, "この取引先の変更を保存");
    EnableControl(kIdQuoSaveCustomer, false);
    AddStatic(kIdQuoDateLabel, "日付：");
    AddDateTime(kIdQuoDate, LDateTimeFlags{});
    DTPInitDateTimeLocal(kIdQuoDate);
    AddStatic(kIdQuoSalesPersonLabel, "営業担当者：");
    AddComboBox(kIdQuoSalesPerson);
    // The blank entry goes in before the names so that a quote can do without a salesperson.
    CBAddString(kIdQuoSalesPerson, "");
    CBAddStrings(kIdQuoSalesPerson, LSalesEditorListKeys(m_business, kLListSalesPerson, true));
    AddStatic(kIdQuoBillToLabel, "請求先：");
    AddStatic(kIdQuoShipToLabel, "送付先：");
    AddEdit(kIdQuoBillTo, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdQuoBillTo, "[請求先住所を入力]");
    AddEdit(kIdQuoShipTo, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdQuoShipTo, "[送付先住所を入力]");
    AddCheckBox(kIdQuoSameAsBillTo, "請求用と同じ");
    AddStatic(kIdQuoTaxLabel, "税金：");
    AddPullDownList(kIdQuoTax);
    PDLFill(kIdQuoTax, kTaxChoices);
    PDLSetCurSel(kIdQuoTax, 0);
    AddPaintControl(kIdQuoTotals);
    totalsBox.Init(*this, kIdQuoTotals);
    int width = 0, height = 0;
    GetClientSize(width, height);
    // Half the client height is a starting size; EvWindowReady has the grid laid out again.
    grid.Init(*this, width, height / 2);
    AddStatic(kIdQuoNotesLabel, "メモ：");
    AddStatic(kIdQuoInternalNotesLabel, "社内メモ：");
    AddEdit(kIdQuoNotes, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdQuoNotes, "[見積書メモを入力]");
    AddEdit(kIdQuoInternalNotes, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdQuoInternalNotes, "[内部メモを入力]");
    AddHLine(kIdQuoButtonLine);
    AddButton(kIdQuoPreview, "保存してプレビュー");
    // Must come before the button is added, because m_szLinkedInvoice chooses its label. Command
    // tests the same field to decide between editing the invoice and converting the quote, so
    // label and action agree.
    FindLinkedInvoice();
    AddButton(kIdQuoInvoice,
              m_szLinkedInvoice[0] && !m_bNewQuote ? "請求書を編集…" : "請求書に変換");
    AddCoolButtonOkTextOnlyDropDown();
    CoolButtonContainerInit(*this);
    // Ties the arrow of the OK button to kCmQuoRecordMenu, which Command turns into the menu of
    // record methods.
    CoolButtonInitDropDown(kCmOk, kCmQuoRecordMenu, false);
    AddButton(kCmCancel, "キャンセル");
    _SetButtonStyleCancel(kCmCancel);
    AddButton(kCmHelp);
    AddStatic(kIdQuoCustomerLabel, "見積先：");
    AddComboBox(kIdQuoCustomer);
    CBPromptSet(kIdQuoCustomer, kCustomerPrompt);
}

void LQuoteDialog::FindLinkedInvoice() {
    // A new quote or a copy searches with an empty number, not with its draft key.
    LSalesEditorFindLinkedInvoice(m_business, "QuoteNumber", m_bNewQuote ? "" : m_szQuoteKey,
                                  m_szLinkedInvoice);
}

void LQuoteDialog::FillNew() {
    SetCaption(kNewCaption);
    DTPInitDateTimeLocal(kIdQuoDate);
    SetCheck(kIdQuoSameAsBillTo, true);
    if (m_szGivenCustomer[0]) {
        CBSetText(kIdQuoCustomer, m_szGivenCustomer);
        utf8strlcpy(m_szCurrentCustomer, m_szGivenCustomer, sizeof m_szCurrentCustomer);
        utf8strlcpy(m_szPreviousCustomer, m_szGivenCustomer, sizeof m_szPreviousCustomer);
        // Forced, because the name was just stored as the current customer and ApplyCustomer would
        // otherwise see no change and leave the form unfilled.
        ApplyCustomer(true, false);
    } else {
        LRecord quoteOptions;
        LOptionRecordOpen(m_business, quoteOptions, kLQuoteOptionsRecord);
        // A recurring method set before the window opened is kept; the preference replaces only
        // the others. ApplyQuote and ApplyCustomer keep the same rule.
        if (recordMethod != kLOrderSaveAsRecurring)
            recordMethod = LQuoteRecordMethodFromPreferred(
                quoteOptions.GetInt("PreferredMethod", 0), recordMethod);
        LTaxOptions taxOptions;
        LOptionRecordOpen(m_business, taxOptions);
        PDLSetCurSel(kIdQuoTax, taxOptions.GetOptionBool("DefaultExempt") ? kTaxExempt : 0);
        if (CBGetCount(kIdQuoSalesPerson) > 0)
            CBSetCurSel(kIdQuoSalesPerson, 0);
    }
    // The branch without a customer never passes through CmCustomerTaxChange, so the totals are
    // worked out here for both.
    ApplyTotals();
}

void LQuoteDialog::FillTail() {
    // This and the handlers below are connected after the form is filled, so the values set while
    // filling do not come back as commands from the operator.
    HandlePDLSelChange(kIdQuoTax, kCmQuoTaxChanged);
    char setting[kLFixedBufferSize];
    LUserSettingGetString("Settings", "SameAsBillingAddress", "", setting);
    // Any text that does not begin with 0 turns this on: "1" gives true, "0" and an empty setting
    // give false.
    m_shipTo.same = setting[0] && setting[0] != '0';
    LStringLongTemplate<char> billTo;
    GetText(kIdQuoBillTo, billTo);
    // True when both addresses are equal, two empty ones included, or when there is a billing
    // address and no stored shipping address. Billing "A" with nothing stored sets both flags;
    // billing "A" with stored "B" leaves them alone.
    if (strcmp(billTo, m_shipTo.stored) == 0 || (!billTo.IsEmpty() && m_shipTo.stored.IsEmpty())) {
        m_shipTo.asked = true;
        m_shipTo.replace = true;
    }
    ApplyRecordMethodButtonText();
    // A delay of zero puts off filling the customer list until timers are handled, so it does not
    // hold up building the form.
    TimerSet(kTimerQuoDelayedInit, 0);
    // Whatever filling did to this box, the editor starts with it disabled.
    EnableControl(kIdQuoSaveCustomer, false);
    HandleInterWinMessage(*this, kQuoGridMessage);
    HandleCBTextChange(kIdQuoCustomer, kCmQuoCustomerTyped);
    // Opening the list and choosing from it share one command, which counts as a deliberate
    // choice; typing has its own, which calls ApplyCustomer with duringEdit.
    HandleCBDropDown(kIdQuoCustomer, kCmQuoCustomerChosen);
    HandleCBSelChange(kIdQuoCustomer, kCmQuoCustomerChosen);
    HandleEditTextChange(kIdQuoBillTo, kCmQuoAddressTyped);
    HandleEditTextChange(kIdQuoShipTo, kCmQuoAddressTyped);
    AddTools(m_toolTip, kTooltips, std::size(kTooltips), nullptr, 0);
}

// Loads the form from the record under key, which is the editor's own quote when editing and the
// source quote when copying. The grid and the totals are refreshed as well.
void LQuoteDialog::ApplyQuote(const char* key) {
    LQuote quote;
    LQuoteOpen(m_business, quote, key);
    char text[kLFixedBufferSize];
    quote.GetString("Customer", "", m_szCurrentCustomer);
    // Both names start equal, so a name typed later can be told from the one the quote was loaded
    // with.
    utf8strlcpy(m_szPreviousCustomer, m_szCurrentCustomer, sizeof m_szPreviousCustomer);
    CBSetText(kIdQuoCustomer, m_szCurrentCustomer);
    // The customer's preferred method applies only while that customer is still in the list;
    // otherwise the present method stays.
    if (recordMethod != kLOrderSaveAsRecurring && CustomerExists(m_szCurrentCustomer)) {
        LCustomer customer;
        LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
            .Open(customer, m_szCurrentCustomer);
        recordMethod =
            LQuoteRecordMethodFromPreferred(LSalesEditorCustomerMethod(customer), recordMethod);
    }
    LSalesEditorShowStoredDate(*this, kIdQuoDate, quote);
    quote.GetString("SalesPerson", "", text);
    CBSetText(kIdQuoSalesPerson, text);
    PDLSetCurSel(kIdQuoTax, quote.GetInt("TaxRate", 0));
    LStringLongTemplate<char> billTo, notes;
    quote.GetString("Address", "", billTo);
    quote.GetString("ShippingAddress", "", m_shipTo.stored);
    SetText(kIdQuoBillTo, billTo);
    SetText(kIdQuoShipTo, m_shipTo.stored);
    // An empty shipping address counts as the same as billing. Billing "A" with shipping "" or "A"
    // ticks the box, and shipping "B" clears it.
    SetCheck(kIdQuoSameAsBillTo, m_shipTo.stored.IsEmpty() || strcmp(m_shipTo.stored, billTo) == 0);
    // Emptied first so that no earlier line stays beside the loaded ones.
    grid.ClearItems();
    grid.LoadItemsFromRecord(quote);
    quote.GetString("Notes", "", notes);
    SetText(kIdQuoNotes, notes);
    quote.GetString("NotesIternal", "", notes);
    SetText(kIdQuoInternalNotes, notes);
    quote.Invalidate();
    ApplyTotals();
}

// Fills salesperson, tax, addresses and record method from the customer named in the field. force
// refills even for an unchanged name; duringEdit marks a call made while the operator is typing.
void LQuoteDialog::ApplyCustomer(bool force, bool duringEdit) {
    // One for the quote editors of the process, as the form was last filled.
    static bool bFilledDuringEdit = false;
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    // These names leave the form as it is, even with force: an empty one, one too long for the
    // business, and the prompt text.
    if (!name[0] || IsCustomerNameTooLong(m_business, name) || strcmp(name, kCustomerPrompt) == 0)
        return;
    if (!force && strcmp(name, m_szCurrentCustomer) == 0) {
        SetCheck(kIdQuoSaveCustomer, false);
        return;
    }
    utf8strlcpy(m_szCurrentCustomer, name, sizeof m_szCurrentCustomer);
    // A deliberate choice clears the mark. Suppose "Abc" is a customer and longer names are not:
    // typing "Abc" fills the form and sets the mark, "Abcd" finds it set, so the helpers below get
    // a null customer and the mark is cleared, and "Abcde" then returns early and keeps what was
    // typed.
    bFilledDuringEdit = duringEdit && bFilledDuringEdit;
    LCustomer customer;
    const bool exists =
        LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
            .Open(customer, name);
    EnableControl(kIdQuoEditCustomer, exists);
    if (!exists) {
        // An unknown name has its save box ticked and locked, so the operator cannot untick it.
        SetCheck(kIdQuoSaveCustomer, true);
        EnableControl(kIdQuoSaveCustomer, false);
        // What was typed stays unless it came from a customer found while typing.
        if (!bFilledDuringEdit)
            return;
    }
    bFilledDuringEdit = exists && duringEdit;
    LSalesEditorShowCustomerSalesPersonAndTax(*this, kIdQuoSalesPerson, kIdQuoTax,
                                              exists ? &customer : nullptr);
    LSalesEditorShowCustomerAddresses(*this, kAddressControls, exists ? &customer : nullptr);
    if (exists && recordMethod != kLOrderSaveAsRecurring) {
        recordMethod =
            LQuoteRecordMethodFromPreferred(LSalesEditorCustomerMethod(customer), recordMethod);
        ApplyRecordMethodButtonText();
    }
    // The tax choice may have changed with the customer, so the lines and the totals must follow
    // it.
    CmCustomerTaxChange();
}

void LQuoteDialog::CmCustomerSelChange() {
    // Stored before ApplyCustomer, which may return early, so the previous name follows each
    // choice.
    GetCustomerName(m_szPreviousCustomer);
    ApplyCustomer(false, false);
}

void LQuoteDialog::CmCustomerTaxChange() {
    grid.ApplyTaxRate(PDLGetCurSel(kIdQuoTax) == kTaxExempt ? kTaxExempt : 0);
    ApplyTotals();
}

void LQuoteDialog::CmSelectCustomer() {
    const std::string chosen = LSalesEditorSelectCustomer(*this, m_business, kIdQuoCustomer);
    // Nothing chosen leaves the form and both names untouched.
    if (chosen.empty())
        return;
    utf8strlcpy(m_szPreviousCustomer, chosen.c_str(), sizeof m_szPreviousCustomer);
    ApplyCustomer(true, false);
}

void LQuoteDialog::CmEditCustomer() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!LSalesEditorEditCustomer(*this, *this, m_business, kIdQuoCustomer, kTimerQuoDelayedInit,
                                  name))
        return;
    utf8strlcpy(m_szPreviousCustomer, name, sizeof m_szPreviousCustomer);
    // Forced because the customer's details may have changed under the same name.
    ApplyCustomer(true, false);
}

void LQuoteDialog::ApplyShipToSameAsBillTo() {
    LSalesEditorApplyShipToSame(*this, m_business,
                                {kIdQuoCustomer, kIdQuoBillTo, kIdQuoShipTo, kIdQuoSameAsBillTo},
                                m_shipTo);
}

// Runs from EvTimer, first through the timer set in FillTail. The current customer's name is
// passed along with the refill.
void LQuoteDialog::DelayedInit() {
    LSalesEditorRefillCustomers(*this, m_business, kIdQuoCustomer, m_szCurrentCustomer,
                                "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してくださ"
                                "い。見積書を記録すると、取引先情報が作成されます。");
}

// name must have room for kLFixedBufferSize characters, as the callers' buffers do. Trimming here
// lets the comparisons and lookups ignore blanks around the name.
void LQuoteDialog::GetCustomerName(char* name) {
    CBGetText(kIdQuoCustomer, name);
    LStringTrimWhiteSpace(name);
}

bool LQuoteDialog::CustomerExists(const char* name) const {
    return IsKeyOf(kLListCustomers, name);
}

bool LQuoteDialog::IsKeyOf(const char* listName, const char* key) const {
    // An empty key answers false without a lookup in the store.
    return key[0] && LFileStoreListBase(m_business.GetDataStore(), listName, kLListKeyField)
                         .TestRecordExists(key);
}

void LQuoteDialog::EvWindowReady() {
    grid.RelayoutWindow();
    ApplyShipToSameAsBillTo();
}

void LQuoteDialog::DestroyDialog() {
    grid.Destroy();
    // An address timer may still be pending when the window closes, so both are stopped before the
    // timer support and the tooltips go.
    TimerReset(kTimerQuoDelayedInit);
    TimerReset(kTimerQuoAddressTyped);
    TimerDestroy(*this);
    m_toolTip.Destroy();
}
