/*
 * Runs the quick sale window from entry to recording. Each change in the grid sends a message that
 * recomputes the totals and enables or disables the record button. Recording checks the memos and
 * lines, saves new salespeople and items, and then follows the chosen method. Cash and cheque open
 * a payment dialog and share one saving step, while the invoice method hands this dialog to the
 * invoice editor, which reads the sale from it. A false result along the way means that the sale
 * was not recorded and the entry stays as it is.
 */
#include "app/desktop/LQInvoiceDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQuickSale.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/desktop/LCashPayDlg.h"
#include "app/desktop/LCheckPayDlg.h"
#include "app/desktop/LOpenInvoiceFromQ.h"
#include "app/desktop/LQInvoiceRecording.h"
#include "app/desktop/LQVAppPrintPreview.h"
#include "app/desktop/LQVPrintPreviewWindow.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LCocoaMenu.h"

#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kWindowName = "ReconcileWindow";
// The opening width is also the minimum width, so the window can only grow sideways, while its
// height may shrink from 35 lines to 30.
constexpr int kWindowChars = 108;
constexpr int kWindowLines = 35;
constexpr int kMinWindowLines = 30;
// Ties the grid to this window: the grid is built with this number, InitDialog registers for it
// and EvInterWinMessage reacts to nothing else.
constexpr int kGridMessage = 1;
constexpr int kBubbleError = 2;
// Longest memo, in bytes.
constexpr size_t kMaxNotesBytes = 1024;
constexpr int kMemoLines = 4;
constexpr int kMinSalesPersonChars = 16;
constexpr int kTotalsChars = 37;
constexpr int kRecordButtonChars = 22;
constexpr int kFocusSinkChars = 16;
constexpr int kMargin = 10;
constexpr int kGap = 6;

constexpr const char* kCashText = "現金で支払い";
constexpr const char* kChequeText = "小切手で支払い";
constexpr const char* kInvoiceText = "請求書を発行";

// An unknown method reads as cash, which matches the default branch of CmOk, so the button's text
// and its action agree.
const char* MethodText(int method) {
    return method == kLQInvoiceRecordCheque    ? kChequeText
           : method == kLQInvoiceRecordInvoice ? kInvoiceText
                                               : kCashText;
}

// Read once while the dialog is constructed; a later change of the option does not reach a window
// that is already open.
bool HideDiscountColumn(LProfile& profile) {
    LOptions options;
    LOptionRecordOpen(profile, options);
    return options.GetOptionBool("DontShowDiscountColumn");
}

} // namespace

LQInvoiceDialog::LQInvoiceDialog(LProfile& business)
    : m_profile(business),
      m_grid(business, "現金売上", HideDiscountColumn(business), true, kGridMessage),
      m_totals(business, LSalesDocumentKind::kQuickSale) {}

LQInvoiceDialog::~LQInvoiceDialog() = default;

bool LQInvoiceDialog::Open(QWidget* parentView) {
    return LResizableDialog::Open(parentView, kWindowName, kWindowChars, kWindowLines, kWindowChars,
                                  kMinWindowLines);
}

void LQInvoiceDialog::InitDialog() {
    SetCaption("クイック入力");
    // Takes the focus where the platform would leave it on the record button.
    AddInput(kIdQInvoiceFocusSink, LInputFlags());
    ShowControl(kIdQInvoiceFocusSink, false);
    AddStatic(kIdQInvoiceSalesPersonLabel, "営業担当者：");
    AddComboBox(kIdQInvoiceSalesPerson);
    std::vector<std::string> salesPeople;
    LForEachRecord<LRecord>(
        LFileStoreListBase(m_profile.GetDataStore(), kLListSalesPerson, kLListKeyField),
        [&](LRecord& record) {
            salesPeople.emplace_back(record.GetPrimaryKey());
            return true;
        });
    // The sort compares bytes, not a language's collation, so uppercase Latin names come before
    // lowercase ones.
    std::sort(salesPeople.begin(), salesPeople.end());
    CBAddStrings(kIdQInvoiceSalesPerson, salesPeople);
    AddStatic(kIdQInvoiceNotesLabel, "コメント");
    AddStatic(kIdQInvoiceInternalNotesLabel, "社内用コメント");
    LEditFlags memo;
    memo.bBorder = true;
    memo.bVScroll = true;
    AddEdit(kIdQInvoiceNotes, memo);
    EditPromptSet(kIdQInvoiceNotes, "[領収書メモを入力]");
    AddEdit(kIdQInvoiceInternalNotes, memo);
    EditPromptSet(kIdQInvoiceInternalNotes, "[内部メモを入力]");
    AddPaintControl(kIdQInvoiceTotals);
    m_totalsBox.Init(*this, kIdQInvoiceTotals);
    m_totalsBox.ClearRows();
    int width = 0, height = 0;
    GetClientSize(width, height);
    // Half the client height is only a starting size; LayoutControls works out the final place
    // from the rows below the grid.
    m_grid.Init(*this, width, height / 2);
    HandleInterWinMessage(*this, kGridMessage);
    AddHLine(kIdQInvoiceLine);
    AddCoolButtonOkTextOnlyDropDown();
    CoolButtonContainerInit(*this);
    CoolButtonInitDropDown(kCmOk, kCmQInvoiceSelectAction, false);
    // The button carries the current method's text from the start, so the user sees what a click
    // will do without opening the menu.
    SetButtonText(kCmOk, MethodText(m_recordMethod));
    AddButton(kCmCancel, "キャンセル");
    _SetButtonStyleCancel(kCmCancel);
    AddHelp(0, 0);
    // Comes last because it reads the grid and fills the totals box, and both must have been set
    // up by then.
    ApplyTotals();
}

void LQInvoiceDialog::DestroyDialog() {
    m_grid.Destroy();
    m_totalsBox.DestroyPaintControl();
}

// Works from the bottom up: the button row is fixed first, then the line, then the block of memos
// and totals, and the grid gets the height that is left. Added height therefore goes to the grid
// alone.
void LQInvoiceDialog::LayoutControls(int x, int y, int width, int height) {
    // Adding a half before the cast rounds to the nearest pixel: 7.6 becomes 8, where a plain cast
    // would give 7.
    const int charW = int(fCharWidthPixels + 0.5f);
    const int lineH = int(fCharHeightPixels + 0.5f);
    const int controlH = GetStandardControlHeightPixels();
    const int right = x + width - kMargin;
    // The bottom row, from the right edge: help, cancel, the record button, the sink.
    const int rowY = y + height - kMargin - controlH;
    int helpX = 0, helpY = 0, helpW = 0, helpH = 0;
    GetControlPixels(kCmHelp, helpX, helpY, helpW, helpH);
    // From here "at" holds the left edge of the control placed last; each further control moves it
    // left by the gap and its own width.
    int at = right - helpW;
    MoveControlPixels(kCmHelp, at, rowY + (controlH - helpH) / 2, helpW, helpH);
    const int cancelW = MeasureCancelButtonWidthPixels();
    at -= kGap + cancelW;
    MoveControlPixels(kCmCancel, at, rowY, cancelW, controlH);
    const int recordW = kRecordButtonChars * charW;
    at -= kGap + recordW;
    MoveControlPixels(kCmOk, at, rowY, recordW, controlH);
    const int sinkW = kFocusSinkChars * charW;
    MoveControlPixels(kIdQInvoiceFocusSink, at - kGap - sinkW, rowY, sinkW, controlH);
    const int lineY = rowY - kMargin;
    MoveControlPixels(kIdQInvoiceLine, x + kMargin, lineY, width - 2 * kMargin, 2);
    // Under the grid: salesperson, then the two memos side by side; the totals at the right.
    const int memoH = kMemoLines * lineH + kGap;
    // With a line height of 16 and a control height of 24, the memos take 4 * 16 + 6 = 70 pixels
    // and the block 24 + 6 + 16 + 70 = 116.
    const int lowerH = controlH + kGap + lineH + memoH;
    const int lowerY = lineY - kMargin - lowerH;
    // The grid starts one margin below the top and ends one margin above the lower block, hence
    // the two margins taken from its height.
    m_grid.MovePixels(x + kMargin, y + kMargin, width - 2 * kMargin,
                      lowerY - kMargin - y - kMargin);
    const int totalsW = kTotalsChars * charW;
    const int totalsX = right - totalsW;
    MoveControlPixels(kIdQInvoiceTotals, totalsX, lowerY, totalsW, lineY - kGap - lowerY);
    // The space from the left margin to one margin before the totals; the salesperson row and both
    // memos share it.
    const int leftW = totalsX - kMargin - (x + kMargin);
    const int labelW = MeasureStaticTextWidthPixels(kIdQInvoiceSalesPersonLabel);
    // A third of the left part, but not below 16 characters. At 8 pixels per character, a left
    // part of 480 gives 160, while one of 300 would give 100 and is raised to 128.
    const int comboW = std::max(kMinSalesPersonChars * charW, leftW / 3);
    MoveControlPixels(kIdQInvoiceSalesPersonLabel, x + kMargin, lowerY + (controlH - lineH) / 2,
                      labelW, lineH);
    MoveComboBoxPixels(kIdQInvoiceSalesPerson, x + kMargin + labelW + kGap, lowerY, comboW,
                       controlH);
    // One margin separates the memos. A left part of 480 gives two memos of 235, the second
    // starting 245 pixels after the first, so that it ends exactly where the left part does.
    const int memoW = (leftW - kMargin) / 2;
    const int labelsY = lowerY + controlH + kGap;
    const int memoY = labelsY + lineH;
    MoveControlPixels(kIdQInvoiceNotesLabel, x + kMargin, labelsY, memoW, lineH);
    MoveControlPixels(kIdQInvoiceInternalNotesLabel, x + 2 * kMargin + memoW, labelsY, memoW,
                      lineH);
    MoveControlPixels(kIdQInvoiceNotes, x + kMargin, memoY, memoW, memoH);
    MoveControlPixels(kIdQInvoiceInternalNotes, x + 2 * kMargin + memoW, memoY, memoW, memoH);
}

void LQInvoiceDialog::EnableControls() {
    m_grid.EnableControls();
    // Nothing can be recorded from an empty grid. CmSelectAction tests this same state, so the
    // method menu stays closed too.
    EnableControl(kCmOk, m_grid.GetItemCount() > 0);
}

void LQInvoiceDialog::Command(int id, int detail) {
    switch (id) {
    case kCmQInvoiceSelectAction:
        CmSelectAction();
        break;
    case kCmItemsTaxSettingsClosed:
        // The grid goes first, as the totals are computed from its lines.
        m_grid.ApplyTaxRate(0);
        ApplyTotals();
        break;
    case kCmQInvoiceMethodCash:
        SetRecordMethod(kLQInvoiceRecordCash);
        break;
    case kCmQInvoiceMethodCheque:
        SetRecordMethod(kLQInvoiceRecordCheque);
        break;
    case kCmQInvoiceMethodInvoice:
        SetRecordMethod(kLQInvoiceRecordInvoice);
        break;
    default:
        break;
    }
    // The base class gets each command, including those handled above.
    LResizableDialog::Command(id, detail);
}

void LQInvoiceDialog::CmHelp() {
    LOpenHelpPage(hWindow, "qinvoice");
}

void LQInvoiceDialog::EvInterWinMessage(int event, long, long) {
    if (event != kGridMessage)
        return;
    // Both follow from the lines: the amounts may have changed, and the first or last line may
    // have come or gone.
    ApplyTotals();
    EnableControls();
}

void LQInvoiceDialog::CmSelectAction() {
    if (!IsControlEnabled(GetControl(kCmOk)))
        return;
    SetFocus(kCmOk);
    LPopupMenu menu;
    menu.Create(this, "");
    menu.AppendMenuItem(kCmQInvoiceMethodCash, kCashText);
    menu.AppendMenuItem(kCmQInvoiceMethodCheque, kChequeText);
    menu.AppendMenuItem(kCmQInvoiceMethodInvoice, kInvoiceText);
    // The tick falls back to cash for an unknown method, as the button text does.
    menu.CheckMenuItem(m_recordMethod == kLQInvoiceRecordCheque    ? kCmQInvoiceMethodCheque
                       : m_recordMethod == kLQInvoiceRecordInvoice ? kCmQInvoiceMethodInvoice
                                                                   : kCmQInvoiceMethodCash,
                       true);
    QWidget* button = GetControl(kCmOk);
    // The offset of the button's height makes the menu drop from its lower edge instead of
    // covering it.
    menu.ShowPopupMenu(*this, button, QPoint(0, button->height()), false);
}

// Choosing a method also starts recording with it. The choice stays if recording is then given up,
// so a later click on the button repeats it. The method must be set before the command is posted,
// because CmOk reads it.
void LQInvoiceDialog::SetRecordMethod(int method) {
    m_recordMethod = method;
    SetButtonText(kCmOk, MethodText(method));
    PostCommand(kCmOk);
}

// Brings m_total up to date as well as the display. The payment dialogs and the recorded amount
// take that value, so a change to the lines that skips this step would charge an old total.
void LQInvoiceDialog::ApplyTotals() {
    m_totals.Compute(m_grid, LSalesTotalsChoices());
    m_total = m_totals.GetTotal();
    // Cleared first, because a sale that now has fewer tax rows would otherwise keep showing the
    // old ones.
    m_totalsBox.ClearRows();
    const LSalesTotalsRow& subTotal = m_totals.GetSubTotalRow();
    m_totalsBox.subTotal.Set(subTotal.label, subTotal.amount);
    for (int row = 0; row < m_totals.GetTaxRowCount(); ++row) {
        const LSalesTotalsRow& tax = m_totals.GetTaxRow(row);
        // Tax rows count from 0 but go into the box from 1: two taxes fill rows 1 and 2.
        m_totalsBox.SetText(row + 1, tax.label, tax.amount);
    }
    const LSalesTotalsRow& total = m_totals.GetTotalRow();
    m_totalsBox.total.Set(total.label, total.amount);
    m_totalsBox.Update();
}

bool LQInvoiceDialog::ValidateNotes(int id) {
    LStringLongTemplate<char> text;
    GetText(id, text);
    // The limit counts bytes, not characters. Exactly 1024 passes; kana take three bytes each in
    // UTF-8, so about 341 of them fit.
    if (text.GetLength() <= kMaxNotesBytes)
        return true;
    BubbleTipShow(bubbleTip, id, "コメントが長すぎます。1024バイト以内で入力してください。",
                  kBubbleError);
    return false;
}

// The checks come before the first write, so a memo that is too long or a bad line leaves the
// stored data untouched. Each failed check returns false and keeps the window's entry for
// correction.
bool LQInvoiceDialog::CmOk() {
    // The sink's text is never used.
    SetText(kIdQInvoiceFocusSink, "");
    // The memos.
    if (!ValidateNotes(kIdQInvoiceNotes) || !ValidateNotes(kIdQInvoiceInternalNotes))
        return false;
    // The lines.
    if (!m_grid.ValidateItems())
        return false;
    if (m_grid.GetItemCount() == 0) {
        m_grid.BubbleTipShow(
            m_grid.bubbleTip, kIdItemsList,
            "未入力の請求書を保存することはできません。最低限の入力をしてください。", kBubbleError,
            "未入力の請求書");
        return false;
    }
    // A new salesperson and the items new to the business.
    char salesPerson[kLFixedBufferSize];
    GetSalesPerson(salesPerson);
    LFileStoreListBase salesPeople(m_profile.GetDataStore(), kLListSalesPerson, kLListKeyField);
    // An empty name is allowed and creates nothing. This happens before the payment dialog, so a
    // new name stays stored even when the payment is cancelled; the next attempt finds it and does
    // not create it again.
    if (salesPerson[0] && !salesPeople.TestRecordExists(salesPerson)) {
        LRecord record;
        salesPeople.CreateNewRecordExclusive(record, salesPerson);
        salesPeople.Save(record, true);
        record.ClearUnsavedChanges();
    }
    m_grid.SaveNewItems();
    // The record method.
    switch (m_recordMethod) {
    case kLQInvoiceRecordCheque:
        return CmRecordCheck();
    case kLQInvoiceRecordInvoice:
        // The editor reads the lines and memos from this dialog, so the dialog must stay alive
        // during the call. Its result becomes the result of the sale.
        return LOpenInvoiceFromQ(hWindow, m_profile, this);
    default:
        return CmRecordCash();
    }
}

bool LQInvoiceDialog::CmRecordCash() {
    // The dialog gets the total of the last ApplyTotals. Cancelling it returns false before
    // anything is recorded.
    LCashPayDlg dialog(m_profile, m_total);
    if (!dialog.Open(hWindow))
        return false;
    return RecordPayment(kLQuickSalePaidInCash, dialog.printReceipt);
}

bool LQInvoiceDialog::CmRecordCheck() {
    LCheckPayDlg dialog(m_profile, m_total);
    if (!dialog.Open(hWindow))
        return false;
    // Copied before RecordPayment, because recording reads the number through GetChequeNumber. The
    // copy is cut to the size of the member buffer.
    utf8strlcpy(m_chequeNumber, dialog.chequeNumber, sizeof m_chequeNumber);
    return RecordPayment(kLQuickSalePaidByCheque, dialog.printReceipt);
}

bool LQInvoiceDialog::RecordPayment(int kind, bool printReceipt) {
    // Kind and amount are set before saving, since the save is handed this dialog and reads them
    // through its getters. The amount is the full total, so the sale is paid in one go.
    m_paymentKind = kind;
    m_paymentAmount = m_total;
    // A failed save returns false after the message, so the lines are still there for another try,
    // and no receipt is printed.
    if (!LSavePaymentFromQInvoice(m_profile, *this, m_paymentKey, kLQuickSaleCustomer)) {
        PopupBoxError("この取引を記録できませんでした。", "クイック入力");
        return false;
    }
    if (printReceipt)
        CmPreview();
    return true;
}

// Uses the payment key that was passed to the save, so it may be called only after a save that
// succeeded.
void LQInvoiceDialog::CmPreview() {
    LPaymentPrinterData data(m_profile, m_paymentKey);
    LQVAppPrintPreview(hWindow, data, false, kLPreviewKindPayment, false, false);
}

bool LQInvoiceDialog::CmCancel() {
    // Only grid lines count as work worth asking about; with an empty grid the window closes
    // without a question, even if a memo holds text.
    if (m_grid.GetItemCount() == 0)
        return true;
    return LAlertDisplayTopMostDialog(hWindow, "この取引を破棄しますか？", "現金取引を破棄", "破棄",
                                      "キャンセル");
}

bool LQInvoiceDialog::SaveItemsToRecord(LQVItemCollectionRecord& record) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    // Read once and used for both the lines and the document, so the two cannot end up with
    // different default taxes.
    const int taxNumber = taxOptions.GetOptionInt("DefaultRate");
    bool fitted = m_grid.SaveItemsToRecord(record, taxNumber);
    // Runs even when the grid reports that not everything fitted; that result is kept and returned
    // afterwards.
    LQVUpdateDefaultTax(taxOptions, record, taxNumber);
    return fitted;
}

// No size is passed along, so the caller must bring a buffer that is large enough; CmOk uses
// kLFixedBufferSize.
void LQInvoiceDialog::GetSalesPerson(char* out) {
    GetTextAndTrim(kIdQInvoiceSalesPerson, out);
}

// Unlike the salesperson, the memos are handed over untrimmed, with the spaces and line breaks the
// user typed.
void LQInvoiceDialog::GetNotes(LStringLongTemplate<char>& notes) {
    GetText(kIdQInvoiceNotes, notes);
}

void LQInvoiceDialog::GetInternalNotes(LStringLongTemplate<char>& notes) {
    GetText(kIdQInvoiceInternalNotes, notes);
}

bool LOpenQInvoiceDialog(QWidget* parentView, LProfile& business) {
    // The dialog lives only for this call, so each sale starts empty and with cash as the method.
    LQInvoiceDialog dialog(business);
    return dialog.Open(parentView);
}
