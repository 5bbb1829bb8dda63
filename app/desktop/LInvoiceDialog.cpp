/*
 * Builds and opens the invoice editor window: it settles the editor's mode, has a draft made where
 * the mode needs one, and creates the controls. The constructors turn the opener's arguments into
 * one mode and a set of buffers, which later steps read instead of the arguments. Open then
 * secures a draft key for every mode but editing before the window runs. InitDialog creates the
 * controls first and fills them afterwards, since filling writes into controls that must already
 * exist. DestroyDialog takes down the grid, the timers and the tooltips.
 */
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQuickSale.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LValueControlFlags.h"

#include <algorithm>
#include <iterator>

namespace {

// The opening height equals the minimum height, so the window can grow taller but not shorter,
// while its width may shrink from 127 to 123.
constexpr const char* kWindowName = "InvoiceWindow";
constexpr int kWindowWidth = 127;
constexpr int kWindowHeight = 36;
constexpr int kWindowMinWidth = 123;
constexpr int kWindowMinHeight = 36;
// Payment days.
constexpr int kTermsDaysMax = 365;
// Icons of the image buttons.
constexpr int kIconCreateFrom = 366;
constexpr int kIconCustomerList = 364;
constexpr int kIconEditCustomer = 367;

// TABInit and PDLFill receive no count, so each of these lists must end with nullptr.
constexpr const char* kCustomerTabs[] = {"請求先", "送付先", nullptr};
constexpr const char* kInvoiceTabs[] = {"請求書", nullptr};
constexpr const char* kCommentTabs[] = {"コメント", "社内用コメント", "備考", "フッタコメント",
                                        nullptr};
constexpr const char* kCustomerTaxChoices[] = {"デフォルト", "非課税", nullptr};
constexpr const char* kTermsChoices[] = {"代引き", "売掛け（日数）", nullptr};
// The first entry stands for the invoice as it is and is the one selected at the start. The
// entries taken from the header's constants share their text with the code that uses those names,
// so a new wording belongs there.
constexpr const char* kCreateFromNew[] = {"[新規請求書]", kCreateFromInvoice, "見積書...",
                                          "注文書...",    kCreateFromDraft,   nullptr};
constexpr const char* kCreateFromGiven[] = {"[既存の請求書]", "見積書...", "注文書...",
                                            kCreateFromDraft, nullptr};

// Pairs of control id and text. The table is passed with its size, so it needs no closing entry.
constexpr LMacWindow::ToolListItem kTooltips[] = {
    {kIdInvCreateFrom, "既存の見積書、注文書、または下書きを開く"},
    {kIdInvCustomer, "取引先名を入力してください。"},
    {kIdInvBillTo, "請求書の送付先住所を入力してください。"},
    {kIdInvReference, "請求書および取引先明細書に記載されている参照番号を入力してください。"},
    {kIdInvCustomerTax, "消費税のオプションを選択してください。"},
    {kIdInvCustomerList, "取引先一覧を開く。"},
    {kIdInvEditCustomer, "取引先情報を編集。"},
    {kIdInvDate, "請求書の日付を入力してください。"},
    {kIdInvTerms, "支払条件は支払期日の計算に使用します。"},
    {kIdInvSalesPerson, "営業担当者は、売り上げ報告書の作成時および請求書の印刷時に使用されます。"},
    {kIdInvShipTo,
     "商品の送付先住所を入力してください。必要でない場合、ここは空白にしてください。"},
    {kIdInvShipBy, "使用した発送方法を入力してください。"},
    {kIdInvTracking, "配送伝票番号を入力してください。"},
    {kIdInvNotes, "備考欄は、請求書の下部に印刷されます。"},
    {kIdInvInternalNotes, "このメモは、内部での使用に限られます　－　請求書に印刷されません。"},
    {kCmOk, "請求書を記録または保存します。プルダウンメニューから作業を選択してください。"},
};

// The mode the opener's arguments ask for, in the order they are tested.
LInvoiceEditorMode ModeOf(const char* number, bool fromOrder, bool fromQuote, bool copy) {
    // The flags win over the number: "12" with fromOrder gives kFromOrder, and "12" with copy
    // gives kCopy. Only without a flag does the number decide, "12" giving kEdit and an empty text
    // kNew.
    if (fromOrder)
        return LInvoiceEditorMode::kFromOrder;
    if (fromQuote)
        return LInvoiceEditorMode::kFromQuote;
    if (copy)
        return LInvoiceEditorMode::kCopy;
    return number[0] ? LInvoiceEditorMode::kEdit : LInvoiceEditorMode::kNew;
}

} // namespace

// The grid is declared ahead of m_business and is therefore constructed first, which is why it
// takes the business parameter and not the member. A null number or customer is treated as empty
// text.
LInvoiceDialog::LInvoiceDialog(LProfile& business, const char* number, const char* customer,
                               bool fromOrder, bool fromQuote, bool copy, bool fromPreview)
    : grid(business, "請求書", IsDiscountColumnHiddenInProfile(business), true, kInvGridMessage),
      m_business(business), m_mode(ModeOf(number ? number : "", fromOrder, fromQuote, copy)),
      m_bFromOrder(fromOrder), m_bFromQuote(fromQuote), m_bFromQuickSale(false), m_bCopy(copy),
      m_bFromPreview(fromPreview) {
    utf8strlcpy(m_szNumber, number ? number : "", sizeof m_szNumber);
    utf8strlcpy(m_szGivenCustomer, customer ? customer : "", sizeof m_szGivenCustomer);
    // False only for a number given without any flag, which is exactly the case of kEdit. A copy
    // counts as new although it has a number.
    m_bNewInvoice = !m_szNumber[0] || fromOrder || fromQuote ? true : copy;
    if (fromOrder || fromQuote)
        utf8strlcpy(m_szGivenSourceNumbers, m_szNumber, sizeof m_szGivenSourceNumbers);
    // An edited invoice keeps its key; every other mode takes a draft's.
    if (m_mode == LInvoiceEditorMode::kEdit)
        utf8strlcpy(m_szInvoiceKey, m_szNumber, sizeof m_szInvoiceKey);
}

// No number is stored here, so the create-from list will be the one for a new invoice. The quick
// sale is kept as a plain pointer and is not deleted with the editor.
LInvoiceDialog::LInvoiceDialog(LProfile& business, LQInvoiceDialog* quickSale, bool fromPreview)
    : grid(business, "請求書", IsDiscountColumnHiddenInProfile(business), true, kInvGridMessage),
      m_business(business), m_mode(LInvoiceEditorMode::kFromQuickSale), m_bFromOrder(false),
      m_bFromQuote(false), m_bFromQuickSale(true), m_bCopy(false), m_bFromPreview(fromPreview),
      m_bNewInvoice(true), m_pQuickSale(quickSale) {}

LInvoiceDialog::~LInvoiceDialog() = default;

bool LInvoiceDialog::Open(QWidget* parentView) {
    // A new invoice's draft comes before its window.
    if (m_mode != LInvoiceEditorMode::kEdit &&
        !m_document.CreateDraftOrTell(parentView, DraftCustomer(), m_szInvoiceKey))
        return false;
    return LResizableDialog::Open(parentView, kWindowName, kWindowWidth, kWindowHeight,
                                  kWindowMinWidth, kWindowMinHeight);
}

// Only orders, quotes and copies pass on the customer the opener gave. A plain new invoice starts
// its draft without one, even when a customer was given. Open does not ask in edit mode, as no
// draft is made then.
const char* LInvoiceDialog::DraftCustomer() const {
    switch (m_mode) {
    case LInvoiceEditorMode::kFromQuickSale:
        return kLQuickSaleCustomer;
    case LInvoiceEditorMode::kNew:
    case LInvoiceEditorMode::kEdit:
        return "";
    default:
        return m_szGivenCustomer;
    }
}

// Static because both constructors call it while the grid is still being constructed, before the
// dialog's own members exist.
bool LInvoiceDialog::IsDiscountColumnHiddenInProfile(LProfile& business) {
    LOptions options;
    LOptionRecordOpen(business, options);
    return options.GetOptionBool("DontShowDiscountColumn");
}

// The source numbers are cleared before the filling steps, so a mode without a source document
// leaves them empty.
void LInvoiceDialog::InitDialog() {
    TimerInit(*this);
    m_szSourceQuote[0] = m_szSourceOrder[0] = 0;
    CreateControls();
    FillCommon();
    FillMode();
    FillTail();
}

void LInvoiceDialog::CreateControls() {
    AddTabControl(kIdInvCustomerTab);
    TABInit(kIdInvCustomerTab, kCustomerTabs);
    AddTabControl(kIdInvInvoiceTab);
    TABInit(kIdInvInvoiceTab, kInvoiceTabs);
    AddTabControl(kIdInvCommentTab);
    TABInit(kIdInvCommentTab, kCommentTabs);
    CreateInvoiceArea();
    CreateCustomerArea();
    CreateBottomArea();
}

void LInvoiceDialog::CreateInvoiceArea() {
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_business, invoiceOptions);
    char title[kLFixedBufferSize];

    AddStatic(kIdInvCreateFromLabel, "流用：");
    AddPullDownList(kIdInvCreateFrom);
    // The opener's number decides, not the mode: a copy of "12" gets the list for a given invoice,
    // while a quick sale, which has no number, gets the list for a new one.
    PDLFill(kIdInvCreateFrom, m_szNumber[0] ? kCreateFromGiven : kCreateFromNew);
    PDLSetCurSel(kIdInvCreateFrom, 0);
    AddCoolButtonBitmapOnly(kIdInvCreateFromButton);
    SetButtonImage(kIdInvCreateFromButton, kIconCreateFrom);
    AddStatic(kIdInvDateLabel, "日付：");
    AddDateTime(kIdInvDate, LDateTimeFlags{});
    DTPInitDateTimeLocal(kIdInvDate);
    AddStatic(kIdInvTermsLabel, "支払条件：");
    AddPullDownList(kIdInvTerms);
    PDLFill(kIdInvTerms, kTermsChoices);
    AddInputUpDown(kIdInvTermsDays, LInputFlags{});
    UDInit(kIdInvTermsDays, 0, kTermsDaysMax, 1);
    // The caption comes from the business's invoice options, so it has to be read before the label
    // is added.
    invoiceOptions.GetOptionText("SalespersonTitle", title);
    AddStatic(kIdInvSalesPersonLabel, title);
    AddComboBox(kIdInvSalesPerson);
    AddStatic(kIdInvNumberLabel, "請求書番号：");
    AddInput(kIdInvNumber, LInputFlags{});
}

void LInvoiceDialog::CreateCustomerArea() {
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_business, invoiceOptions);
    char title[kLFixedBufferSize];

    // The bill-to page.
    AddStatic(kIdInvCustomerLabel, "取引先：");
    AddComboBox(kIdInvCustomer);
    CBPromptSet(kIdInvCustomer, "[取引先を選択]");
    AddCoolButtonBitmapOnly(kIdInvCustomerList);
    SetButtonImage(kIdInvCustomerList, kIconCustomerList);
    AddCoolButtonBitmapOnly(kIdInvEditCustomer);
    SetButtonImage(kIdInvEditCustomer, kIconEditCustomer);
    // The same buffer later takes the shipping title, so the label has to be added before the next
    // read overwrites it.
    invoiceOptions.GetOptionText("BillingAddressTitle", title);
    AddStatic(kIdInvBillToLabel, title);
    AddEdit(kIdInvBillTo, LSalesEditorMultiLineEditFlags());
    AddStatic(kIdInvReferenceLabel, "注文番号：");
    AddInput(kIdInvReference, LInputFlags{});
    AddStatic(kIdInvCustomerTaxLabel, "取引先の税金：");
    AddPullDownList(kIdInvCustomerTax);
    PDLFill(kIdInvCustomerTax, kCustomerTaxChoices);
    PDLSetCurSel(kIdInvCustomerTax, 0);

    // The ship-to page.
    AddCheckBox(kIdInvSameAsBillTo, "請求用と同じ");
    invoiceOptions.GetOptionText("ShippingAddressTitle", title);
    AddStatic(kIdInvShipToLabel, title);
    AddEdit(kIdInvShipTo, LSalesEditorMultiLineEditFlags());
    AddStatic(kIdInvShipByLabel, "発送方法：");
    // The same id is either a combo box or a plain input, depending on the business. The answer is
    // kept in a member so that later code can tell which kind of control it is dealing with.
    m_bShipByList = LSalesEditorHasShipByList(m_business);
    if (m_bShipByList)
        AddComboBox(kIdInvShipBy);
    else
        AddInput(kIdInvShipBy, LInputFlags{});
    AddStatic(kIdInvTrackingLabel, "配送伝票番号：");
    AddInput(kIdInvTracking, LInputFlags{});
    AddStatic(kIdInvShippingLabel, "送料/税：");
    AddInput(kIdInvShipping, LInputFlags{});
    // Created without entries here, unlike the customer's tax list above, which is filled at once.
    AddPullDownList(kIdInvShippingTax);
}

void LInvoiceDialog::CreateBottomArea() {
    int width = 0, height = 0;
    GetClientSize(width, height);
    // Half the client height is only a starting size; EvWindowReady has the grid laid out again.
    grid.Init(*this, width, height / 2);
    AddPaintControl(kIdInvTotals);
    // The totals box draws in the paint control of this id, so that control is added first.
    totalsBox.Init(*this, kIdInvTotals);
    AddEdit(kIdInvNotes, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdInvNotes, "[請求書メモを入力]");
    AddEdit(kIdInvInternalNotes, LSalesEditorMultiLineEditFlags());
    EditPromptSet(kIdInvInternalNotes, "[内部メモを入力]");
    AddEdit(kIdInvCommonNotes, LSalesEditorMultiLineEditFlags());
    AddEdit(kIdInvFooterNotes, LSalesEditorMultiLineEditFlags());
    AddHLine(kIdInvButtonLine);
    AddButton(kIdInvOptions, "請求書の環境設定...");
    AddCoolButtonOkTextOnlyDropDown();
    CoolButtonContainerInit(*this);
    // The OK button must exist before its drop-down is set up. The menu has a command of its own,
    // kCmInvRecordMenu, apart from kCmOk.
    CoolButtonInitDropDown(kCmOk, kCmInvRecordMenu, false);
    AddButton(kCmCancel, "キャンセル");
    _SetButtonStyleCancel(kCmCancel);
    AddButton(kCmHelp);
}

void LInvoiceDialog::AttachTooltips() {
    AddTools(m_toolTip, kTooltips, std::size(kTooltips), nullptr, 0);
}

void LInvoiceDialog::EvWindowReady() {
    // The grid's list knows its visible width only once the window is shown: its columns
    // are fitted to it again.
    grid.RelayoutWindow();
    ApplyShipToSameAsBillTo();
}

// The pending delayed filling is cancelled before the timers are detached from this window, so
// that it cannot run on a form that is being taken down.
void LInvoiceDialog::DestroyDialog() {
    grid.Destroy();
    TimerReset(kTimerInvDelayedInit);
    TimerDestroy(*this);
    m_toolTip.Destroy();
}
