/*
 * Builds and fills the order editor for a new order, an existing one or one made from quotes. The
 * constructor settles which of the three it is, Open creates the draft a new order needs, and
 * InitDialog creates the controls, runs the matching fill method and ends with FillTail, which
 * attaches the change handlers. That order matters: the fill methods need the controls, and
 * handlers attached earlier would react to the filling. m_szOrderKey, m_szCurrentCustomer and
 * m_shipTo carry the state between these steps, and DestroyDialog releases the grid, timers and
 * tooltips.
 */
#include "app/desktop/LOrderDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTaxOptions.h"
#include "app/desktop/LInvoiceDialog.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LValueControlFlags.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* kWindowName = "OrderWindow";
constexpr int kWindowWidth = 127;
constexpr int kWindowHeight = 36;
constexpr int kWindowMinWidth = 123;
constexpr int kWindowMinHeight = 38;
constexpr const char* kNewCaption = "新規注文書";
constexpr const char* kEditCaption = "注文書を編集 [%s]";
constexpr int kTermsDaysMax = 365;
constexpr int kIconCustomerList = 364;
constexpr int kIconEditRecord = 367;
constexpr int kIconQuoteList = 366;
// Also the highest value SelectPaymentTerms tells apart: larger terms select the same list entry.
constexpr int kDefaultPaymentTerms = 2;
constexpr int kDefaultPaymentTermsDays = 30;
// The position of the tax-exempt entry in kTaxChoices.
constexpr int kTaxExempt = 1;
constexpr int kRecordButtonChars = 36;
constexpr int kQuoteStatusOpen = 0;
// Recorded dates are shown at noon, clear of any change of daylight saving time.

constexpr const char* kTaxChoices[] = {"デフォルト", "非課税", nullptr};
// The position is the stored terms value less one; the nullptr ends the list.
constexpr const char* kTermsChoices[] = {"代引き", "売掛け（日数）", nullptr};

constexpr LMacWindow::ToolListItem kTooltips[] = {
    {kIdOrdQuote, "見積書番号を入力または選択してください。"},
    {kIdOrdQuoteList, "見積書一覧画面を開きます。"},
    {kIdOrdEditQuote, "見積書記録を編集します。"},
    {kIdOrdCustomer, "取引先名を入力してください。"},
    {kIdOrdCustomerList, "取引先一覧を開く。"},
    {kIdOrdEditCustomer, "取引先情報を編集。"},
    {kIdOrdDate, "注文日を入力してください。"},
    {kIdOrdTerms, "支払条件は支払期日の計算に使用します。"},
    {kIdOrdSalesPerson, "営業担当者は、売り上げ報告書の作成時に使用され、注文書に印刷されます。"},
    {kIdOrdBillTo, "注文書の送付先住所を入力してください。"},
    {kIdOrdShipTo,
     "商品の送付先住所を入力してください。必要でない場合、ここは空白にしてください。"},
    {kIdOrdReference, "注文書および取引先明細書に記載されている参照番号を入力してください。"},
    {kIdOrdTax, "消費税のオプションを選択してください。"},
    {kIdOrdShipBy, "使用した発送方法を入力してください。"},
    {kIdOrdTracking, "配送伝票番号を入力してください。"},
    {kIdOrdNotes, "これらのメモは注文書の下に印刷されます。"},
    {kIdOrdInternalNotes, "これらのメモは、社内での使用に限られます　－　注文書に印刷されません。"},
    {kCmOk, "注文書を記録または保存します。プルダウンメニューから作業を選択してください。"},
};

} // namespace

// number means two things: with fromQuotes it is a comma-separated list of quote keys, otherwise
// the key of the order to edit. Null or empty means a new order, and a null customer is taken as
// none.
LOrderDialog::LOrderDialog(LProfile& business, const char* number, const char* customer,
                           bool fromQuotes, bool noPreview)
    : recordMethod(kLOrderRecord),
      grid(business, "注文書", LInvoiceDialog::IsDiscountColumnHiddenInProfile(business), true,
           kOrdGridMessage),
      m_business(business), m_bFromQuotes(fromQuotes), m_bNoPreview(noPreview) {
    utf8strlcpy(m_szOrderKey, number ? number : "", sizeof m_szOrderKey);
    utf8strlcpy(m_szGivenCustomer, customer ? customer : "", sizeof m_szGivenCustomer);
    m_bNewOrder = !m_szOrderKey[0] || fromQuotes;
    // The order made from quotes takes a draft's key; the numbers are the quotes'.
    if (fromQuotes) {
        // "Q1,Q2" moves to m_szGivenQuotes and the order key becomes empty, ready for Open to put
        // the draft's key there.
        utf8strlcpy(m_szGivenQuotes, m_szOrderKey, sizeof m_szGivenQuotes);
        m_szOrderKey[0] = 0;
    }
}

LOrderDialog::~LOrderDialog() = default;

// For a new order m_szOrderKey receives the key of the draft. If no draft can be made, false is
// returned and no window appears. The given customer goes to the draft only when the order comes
// from quotes.
bool LOrderDialog::Open(QWidget* parentView) {
    m_pParentView = parentView;
    // A new order's draft comes before its window.
    if (m_bNewOrder && !m_document.CreateDraftOrTell(
                           parentView, m_bFromQuotes ? m_szGivenCustomer : "", m_szOrderKey))
        return false;
    return LResizableDialog::Open(parentView, kWindowName, kWindowWidth, kWindowHeight,
                                  kWindowMinWidth, kWindowMinHeight);
}

int LOrderDialog::OKButtonWidthGet() const {
    // Adding 0.5 before the cut to int rounds to the nearest pixel: at 7.35 pixels a character,
    // 264.6 becomes 265.
    return int(kRecordButtonChars * fCharWidthPixels + 0.5f);
}

void LOrderDialog::InitDialog() {
    TimerInit(*this);
    // Read before the controls are created, as it decides which kind of control the shipping
    // method gets.
    m_bShipByList = LSalesEditorHasShipByList(m_business);
    CreateControls();
    // Tested first because an order from quotes also has m_bNewOrder set and would otherwise be
    // filled as an empty new one.
    if (m_bFromQuotes)
        FillFromQuotes();
    else if (!m_bNewOrder)
        FillEdit();
    else
        FillNew();
    FillTail();
}

void LOrderDialog::CreateControls() {
    CreateHeaderControls();
    int width = 0, height = 0;
    GetClientSize(width, height);
    // The grid starts with the full client width and half the height.
    grid.Init(*this, width, height / 2);
    AddPaintControl(kIdOrdTotals);
    totalsBox.Init(*this, kIdOrdTotals);
    CreateBottomControls();
}

void LOrderDialog::CreateHeaderControls() {
    AddStatic(kIdOrdQuoteLabel, "見積書番号：");
    AddPullDownList(kIdOrdQuote);
    // Fills the pull-down just added, so it cannot come earlier.
    RefillQuotes();
    AddCoolButtonBitmapOnly(kIdOrdQuoteList);
    SetButtonImage(kIdOrdQuoteList, kIconQuoteList);
    AddCoolButtonBitmapOnly(kIdOrdEditQuote);
    SetButtonImage(kIdOrdEditQuote, kIconEditRecord);
    AddStatic(kIdOrdCustomerLabel, "発注元：");
    AddComboBox(kIdOrdCustomer);
    CBPromptSet(kIdOrdCustomer, "[取引先を選択]");
    AddCoolButtonBitmapOnly(kIdOrdCustomerList);
    SetButtonImage(kIdOrdCustomerList, kIconCustomerList);
    AddCoolButtonBitmapOnly(kIdOrdEditCustomer);
    SetButtonImage(kIdOrdEditCustomer, kIconEditRecord);
    AddCheckBox(kIdOrdSaveCustomer, "この取引先の変更を保存");
    EnableControl(kIdOrdSaveCustomer, false);
    AddStatic(kIdOrdDateLabel, "日付：");
    AddDateTime(kIdOrdDate, LDateTimeFlags{});
    DTPInitDateTimeLocal(kIdOrdDate);
    AddStatic(kIdOrdTermsLabel, "支払条件：");
    AddPullDownList(kIdOrdTerms);
    PDLFill(kIdOrdTerms, kTermsChoices);
    AddInputUpDown(kIdOrdTermsDays, LInputFlags{});
    // Keeps the days within 0 to 365.
    UDInit(kIdOrdTermsDays, 0, kTermsDaysMax, 1);
    AddStatic(kIdOrdSalesPersonLabel, "営業担当者：");
    AddComboBox(kIdOrdSalesPerson);
    // The blank entry comes first so that an order can have no salesperson; FillNew selects it by
    // index 0.
    CBAddString(kIdOrdSalesPerson, "");
    CBAddStrings(kIdOrdSalesPerson, LSalesEditorListKeys(m_business, kLListSalesPerson, true));
    AddStatic(kIdOrdBillToLabel, "請求先：");
    AddEdit(kIdOrdBillTo, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdOrdBillTo, "[請求先住所を入力]");
    AddCheckBox(kIdOrdSameAsBillTo, "請求用と同じ");
    AddStatic(kIdOrdShipToLabel, "送付先：");
    AddEdit(kIdOrdShipTo, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdOrdShipTo, "[送付先住所を入力]");
    AddStatic(kIdOrdReferenceLabel, "注文番号：");
    AddInput(kIdOrdReference, LInputFlags{});
    AddStatic(kIdOrdTaxLabel, "税金：");
    AddPullDownList(kIdOrdTax);
    PDLFill(kIdOrdTax, kTaxChoices);
    PDLSetCurSel(kIdOrdTax, 0);
    AddStatic(kIdOrdShipByLabel, "発送方法：");
    // The same id is a combo box or a plain input depending on m_bShipByList, so code that sets
    // its text must branch the same way, as FillEdit does.
    if (m_bShipByList) {
        AddComboBox(kIdOrdShipBy);
        CBAddString(kIdOrdShipBy, "");
        CBAddStrings(kIdOrdShipBy, LSalesEditorListKeys(m_business, kLListShipBy, false));
    } else {
        AddInput(kIdOrdShipBy, LInputFlags{});
        SetText(kIdOrdShipBy, "");
    }
    AddStatic(kIdOrdTrackingLabel, "配送伝票番号：");
    AddInput(kIdOrdTracking, LInputFlags{});
}

void LOrderDialog::CreateBottomControls() {
    AddStatic(kIdOrdNotesLabel, "コメント");
    AddStatic(kIdOrdInternalNotesLabel, "社内用コメント");
    AddEdit(kIdOrdNotes, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdOrdNotes, "[注文書のメモを入力]");
    AddEdit(kIdOrdInternalNotes, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdOrdInternalNotes, "[内部メモを入力]");
    AddHLine(kIdOrdButtonLine);
    AddButton(kIdOrdPreview, "保存してプレビュー");
    // Must run before the next button is added, whose label depends on whether an invoice is
    // already linked to the order.
    FindLinkedInvoice();
    AddButton(kIdOrdInvoice, m_szLinkedInvoice[0] ? "請求書を編集…" : "請求書に変換");
    AddCoolButtonOkTextOnlyDropDown();
    CoolButtonContainerInit(*this);
    CoolButtonInitDropDown(kCmOk, kCmOrdRecordMenu, false);
    AddButton(kCmCancel, "キャンセル");
    _SetButtonStyleCancel(kCmCancel);
    AddButton(kCmHelp);
}

void LOrderDialog::FindLinkedInvoice() {
    // A new order passes an empty key, although its draft already has one.
    LSalesEditorFindLinkedInvoice(m_business, "OrderNumber", m_bNewOrder ? "" : m_szOrderKey,
                                  m_szLinkedInvoice);
}

// Lists the prompt at index 0, followed by the open quotes. Index 0 therefore stands for no quote,
// which SelectQuoteShown relies on.
void LOrderDialog::RefillQuotes() {
    PDLClear(kIdOrdQuote);
    PDLAddString(kIdOrdQuote, kOrdQuotePrompt);
    LFileStoreListBase quotes(m_business.GetDataStore(), kLListQuotes, kLListKeyField);
    LForEachRecord<LRecord>(quotes, [&](LRecord& quote) {
        // A quote without a stored status counts as open.
        if (quote.GetInt("Status", kQuoteStatusOpen) == kQuoteStatusOpen)
            PDLAddString(kIdOrdQuote, quote.GetPrimaryKey());
        return true;
    });
    PDLSetCurSel(kIdOrdQuote, 0);
}

// A quote no longer open still shows when it is the order's.
void LOrderDialog::SelectQuoteShown(const char* key) {
    if (!key[0]) {
        PDLSetCurSel(kIdOrdQuote, 0);
        return;
    }
    int index = PDLFindString(kIdOrdQuote, key);
    // A key missing from the list is added, and the index of the new entry is selected.
    PDLSetCurSel(kIdOrdQuote, index >= 0 ? index : PDLAddString(kIdOrdQuote, key));
}

// ApplyQuote gets the whole list of quotes; the loop after it only decides which one the pull-down
// shows. For "Q1,Q2,Q3" with Q2 belonging to the given customer, it selects Q1, then Q2, and stops
// there. If no customer was given or none matches, the last quote that opens stays selected.
void LOrderDialog::FillFromQuotes() {
    const char* quotes = m_szGivenQuotes;
    SetCaption(kNewCaption);
    SetCheck(kIdOrdSameAsBillTo, true);
    ApplyQuote(quotes);
    LFileStoreListBase list(m_business.GetDataStore(), kLListQuotes, kLListKeyField);
    for (LCommaSeparatedListIteratorTemplate<char> key(quotes); !key.IsFinished(); key.Next()) {
        LRecord quote;
        // A quote that cannot be opened is passed over, and the others still count.
        if (!list.Open(quote, key.GetItem()))
            continue;
        SelectQuoteShown(key.GetItem());
        char customer[kLFixedBufferSize];
        quote.GetString("Customer", "", customer);
        if (m_szGivenCustomer[0] && strcmp(customer, m_szGivenCustomer) == 0)
            break;
    }
}

// Copies the stored order into the controls. If the record cannot be opened it returns at once,
// leaving the caption and fields unset and the key not remembered by m_document.
void LOrderDialog::FillEdit() {
    LOrder order;
    if (!LOrderOpen(m_business, order, m_szOrderKey))
        return;
    m_document.Remember(m_szOrderKey);
    char caption[kLFixedBufferSize], text[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, kEditCaption, m_szOrderKey);
    SetCaption(caption);
    order.GetString("QuoteNumber", "", m_szAppliedQuotes);
    SelectQuoteShown(m_szAppliedQuotes);

    order.GetString("Customer", "", m_szCurrentCustomer);
    // Both names start equal, so the stored customer does not look like a change.
    utf8strlcpy(m_szPreviousCustomer, m_szCurrentCustomer, sizeof m_szPreviousCustomer);
    CBSetText(kIdOrdCustomer, m_szCurrentCustomer);
    // The customer's preferred method is not applied to a recurring order, nor when the customer
    // is no longer on file.
    if (recordMethod != kLOrderSaveAsRecurring && CustomerExists(m_szCurrentCustomer)) {
        LCustomer customer;
        LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
            .Open(customer, m_szCurrentCustomer);
        SetRecordMethodFromPreferred(LSalesEditorCustomerMethod(customer));
    }
    LSalesEditorShowStoredDate(*this, kIdOrdDate, order);
    SelectPaymentTerms(order.GetInt("PaymentTerms", kDefaultPaymentTerms),
                       order.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
    order.GetString("SalesPerson", "", text);
    CBSetText(kIdOrdSalesPerson, text);
    PDLSetCurSel(kIdOrdTax, order.GetInt("TaxRate", 0));

    LStringLongTemplate<char> billTo;
    order.GetString("Address", "", billTo);
    // Kept in m_shipTo as well as shown, because FillTail compares it with the billing address.
    order.GetString("ShippingAddress", "", m_shipTo.stored);
    SetText(kIdOrdBillTo, billTo);
    SetText(kIdOrdShipTo, m_shipTo.stored);
    // Checked when no shipping address is stored or when it equals the billing address exactly.
    SetCheck(kIdOrdSameAsBillTo, m_shipTo.stored.IsEmpty() || strcmp(m_shipTo.stored, billTo) == 0);
    order.GetString("ShipBy", "", text);
    if (m_bShipByList)
        CBSetText(kIdOrdShipBy, text);
    else
        SetText(kIdOrdShipBy, text);
    order.GetString("TrackingRef", "", text);
    SetText(kIdOrdTracking, text);
    order.GetString("CustomerPO", "", text);
    SetText(kIdOrdReference, text);
    // Emptied first, so that the loaded lines do not join any already in the grid.
    grid.ClearItems();
    grid.LoadItemsFromRecord(order);
    LStringLongTemplate<char> notes;
    order.GetString("Notes", "", notes);
    SetText(kIdOrdNotes, notes);
    // The key is used as spelled here; another spelling would read another field.
    order.GetString("NotesIternal", "", notes);
    SetText(kIdOrdInternalNotes, notes);
    order.Invalidate();
    // Comes after the grid has its lines and the tax choice is set.
    ApplyTotals();
}

void LOrderDialog::FillNew() {
    SetCaption(kNewCaption);
    DTPInitDateTimeLocal(kIdOrdDate);
    SetCheck(kIdOrdSameAsBillTo, true);
    // With a given customer, ApplyCustomer takes over and the option defaults below are not read.
    // Without one, record method, terms and tax come from the order and tax options.
    if (m_szGivenCustomer[0]) {
        CBSetText(kIdOrdCustomer, m_szGivenCustomer);
        utf8strlcpy(m_szCurrentCustomer, m_szGivenCustomer, sizeof m_szCurrentCustomer);
        utf8strlcpy(m_szPreviousCustomer, m_szGivenCustomer, sizeof m_szPreviousCustomer);
        ApplyCustomer(true, false);
    } else {
        LOrderOptions orderOptions;
        LOptionRecordOpen(m_business, orderOptions);
        // A recurring order keeps its method; any other takes the preferred one from the options.
        if (recordMethod != kLOrderSaveAsRecurring)
            SetRecordMethodFromPreferred(orderOptions.GetInt("PreferredMethod", 0));
        SelectPaymentTerms(orderOptions.GetInt("PaymentTerms", kDefaultPaymentTerms),
                           orderOptions.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
        LTaxOptions taxOptions;
        LOptionRecordOpen(m_business, taxOptions);
        PDLSetCurSel(kIdOrdTax, taxOptions.GetOptionBool("DefaultExempt") ? kTaxExempt : 0);
        // Index 0 is the blank entry, so no salesperson is preset.
        if (CBGetCount(kIdOrdSalesPerson) > 0)
            CBSetCurSel(kIdOrdSalesPerson, 0);
    }
    ApplyTotals();
}

// Finishes what the three fill methods have in common. It must follow them, as it reads the
// billing address they put in the form and attaches the handlers that should not see the filling.
void LOrderDialog::FillTail() {
    char setting[kLFixedBufferSize];
    LUserSettingGetString("Settings", "SameAsBillingAddress", "", setting);
    // Only the first character counts: an empty setting or "0" gives false, "1" gives true.
    m_shipTo.same = setting[0] && setting[0] != '0';
    LStringLongTemplate<char> billTo;
    GetText(kIdOrdBillTo, billTo);
    // Holds when both addresses are equal, including both empty as on a blank new order, or when
    // there is a billing address but no stored shipping address. Two different stored addresses
    // leave asked and replace as they were.
    if (strcmp(billTo, m_shipTo.stored) == 0 || (!billTo.IsEmpty() && m_shipTo.stored.IsEmpty())) {
        m_shipTo.asked = true;
        m_shipTo.replace = true;
    }
    ApplyRecordMethodButtonText();
    // The delay is 0; DestroyDialog resets this timer.
    TimerSet(kTimerOrdDelayedInit, 0);
    // Disabled once more after the fill, so the box starts disabled whatever the filling did.
    EnableControl(kIdOrdSaveCustomer, false);
    HandleInterWinMessage(*this, kOrdGridMessage);
    HandleCBTextChange(kIdOrdCustomer, kCmOrdCustomerTyped);
    // Opening the list and changing its selection send the same command, while typing has its own.
    HandleCBDropDown(kIdOrdCustomer, kCmOrdCustomerChosen);
    HandleCBSelChange(kIdOrdCustomer, kCmOrdCustomerChosen);
    // Both address fields share one command.
    HandleEditTextChange(kIdOrdBillTo, kCmOrdAddressTyped);
    HandleEditTextChange(kIdOrdShipTo, kCmOrdAddressTyped);
    HandlePDLSelChange(kIdOrdTerms, kCmOrdTermsChanged);
    AddTools(m_toolTip, kTooltips, std::size(kTooltips), nullptr, 0);
    // Last, so that filling the form does not run them.
    HandlePDLSelChange(kIdOrdTax, kCmOrdTaxChanged);
    HandlePDLSelChange(kIdOrdQuote, kCmOrdQuoteChanged);
}

// Terms 1 select index 0; terms 2 and 5 are both capped to 2 and select index 1; terms 0 give -1,
// no selection. The days are set in each case, also for cash on delivery.
void LOrderDialog::SelectPaymentTerms(int terms, int days) {
    // 1 is cash on delivery, 2 and above on account, 0 nothing chosen.
    PDLSetCurSel(kIdOrdTerms, std::min(terms, kDefaultPaymentTerms) - 1);
    UDSetInt(kIdOrdTermsDays, days);
}

void LOrderDialog::SetRecordMethodFromPreferred(int preferred) {
    // The current method is passed along with the preferred number, so the result can depend on
    // both.
    recordMethod = LOrderRecordMethodFromPreferred(preferred, recordMethod);
}

// An empty name is answered with false before the customer list is opened.
bool LOrderDialog::CustomerExists(const char* name) const {
    return name[0] && LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
                          .TestRecordExists(name);
}

bool LOrderDialog::QuoteExists(const char* key) const {
    return key[0] && IsKeyOf(kLListQuotes, key);
}

// Looks the key up in the named list; an empty key is false without a look.
bool LOrderDialog::IsKeyOf(const char* listName, const char* key) const {
    return key[0] && LFileStoreListBase(m_business.GetDataStore(), listName, kLListKeyField)
                         .TestRecordExists(key);
}

// Takes no buffer size, so the caller must provide room for the longest text the box can hold. The
// blanks around it are trimmed in place, so that a name typed with spaces still matches its key.
void LOrderDialog::GetCustomerName(char* name) {
    CBGetText(kIdOrdCustomer, name);
    LStringTrimWhiteSpace(name);
}

void LOrderDialog::ShowBubble(int id, const char* text, const char* title, int kind) {
    BubbleTipShow(bubbleTip, id, text, kind, title);
}

void LOrderDialog::EvWindowReady() {
    // The grid's list knows its visible width only once the window is shown.
    grid.RelayoutWindow();
    // Runs here rather than in FillTail, which only prepares m_shipTo.
    ApplyShipToSameAsBillTo();
}

// The grid goes first; then both timers are reset before TimerDestroy ends the timer support that
// InitDialog set up.
void LOrderDialog::DestroyDialog() {
    grid.Destroy();
    TimerReset(kTimerOrdDelayedInit);
    TimerReset(kTimerOrdAddressTyped);
    TimerDestroy(*this);
    m_toolTip.Destroy();
}
