/*
 * Lets the operator enter a payment, or a refund when m_bRefund is set, and divide it over a
 * customer's invoices. m_allocation holds the amount and each invoice's share; the list is a view
 * of it that FillInvoicesList draws again after a change. InitDialog builds the controls, then
 * loads the stored record or starts from the given customer and invoices. Later changes arrive
 * through Command for the amount and customer and through the EvLV methods for single cells.
 * m_szAppliedAmount keeps the amount text last applied, which tells a real change from a mere loss
 * of focus.
 */
#include "app/desktop/LPaymentDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/desktop/LAmountColumns.h"
#include "app/desktop/LCustomerDialog.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/MainDialogRules.h"
#include "app/layouts/DlgGendlgPAYMENT.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LStringList.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/platform/LCompanionPrograms.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LControlFlags.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr int kIconCustomerList = 364;
constexpr int kIconEdit = 367;
// Closed by 0; kEditIconIndex is a position in this list.
constexpr unsigned kListIcons[] = {kIconEdit, 0};
constexpr int kEditIconIndex = 0;
constexpr unsigned char kPaidRowGrey = 190;
// The same text as the default on the settings page in LOtherPage.cpp. Change both together, or
// the page would show methods that this dialog does not offer.
constexpr const char* kDefaultMethods = "現金,小切手,クレジットカード,銀行振込み,その他";
// Stored dates are read as noon, twelve hours from either midnight, so a shift of an hour cannot
// move them to another day.
constexpr const char* kStoredDateTime = "12:00:00";
// The button row under the closing line, and the gaps the refund layout keeps.
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 21;
constexpr int kButtonGap = 14;
constexpr int kLineToButtons = 16;
constexpr int kGroupToLine = 10;
constexpr int kFieldToGroupEnd = 13;
constexpr int kBubbleError = 2;

// A position in this table is the column number used throughout: 0 is the edit icon, 1 the invoice
// number and 6 the amount paid in. Moving an entry means changing the edit cells, the order array,
// InitColumns, EditableColumn and the texts given to AddInvoiceRow.
constexpr LVColDynamicGlobal kPaymentColumns[] = {
    {"編集", 7, 2, 0}, {"請求書番号", 11, 1, 0}, {"日付", 10, 1, 0},   {"支払い期日", 11, 1, 0},
    {"合計", 9, 1, 0}, {"残高", 9, 1, 0},        {"入金額", 10, 1, 1}, {nullptr, 0, 0, 0},
};
// Has no due date, so the columns after the date sit one place lower than in the payment table and
// the editable one is 5.
constexpr LVColDynamicGlobal kRefundColumns[] = {
    {"編集", 7, 2, 0},    {"請求書番号", 10, 1, 0}, {"日付", 10, 1, 0}, {"金額", 10, 1, 0},
    {"支払額", 10, 1, 0}, {"返金額", 10, 1, 1},     {nullptr, 0, 0, 0},
};
// The column named here and in the refund table below must be the one EditableColumn returns, as
// edits in other columns are ignored.
constexpr LVExtCol kPaymentEditCells[] = {{6, kLVColEditText}, {-1, 0}};
constexpr LVExtCol kRefundEditCells[] = {{5, kLVColEditText}, {-1, 0}};
// Puts the edit icon at the far end of the row while it keeps column number 0.
constexpr int kPaymentColumnOrder[] = {1, 2, 3, 4, 5, 6, 0};
constexpr int kRefundColumnOrder[] = {1, 2, 3, 4, 5, 0};

void CopyText(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
}

// A time of 0 stands for no date and gives an empty text.
void FormatDate(time_t t, char* out) {
    out[0] = '\0';
    if (t)
        LDateTime::GetDateYYYYHMMHDD(t, out);
}

// A row showing the edit icon in column 0 and the texts in the columns after it.
int AddInvoiceRow(LMacWindow& window, std::initializer_list<const char*> texts) {
    const int row = window.LVAddString(kIdPaymentInvoices, "", kEditIconIndex, 0);
    // The texts must come in column order: six for a payment fill columns 1 to 6, five for a
    // refund fill 1 to 5.
    int column = 1;
    for (const char* text : texts)
        window.LVSetColumnString(kIdPaymentInvoices, row, column++, text);
    return row;
}

// The builder of the opener: the buttons come in InitDialog, OK as a split button.
void BuildPaymentLayout(LDialog& dialog, int x, int y, bool) {
    DlgGendlgPAYMENT(dialog, x, y, false);
}

} // namespace

// Null customer or invoices become empty texts, so later code only tests their first character.
// The key has no such guard and must not be null; an empty one means a new record.
LPaymentDialog::LPaymentDialog(LProfile& business, char* key, const char* customer,
                               const char* invoices, bool refund)
    : m_business(business), m_szKey(key), m_szGivenCustomer(customer ? customer : ""),
      m_szGivenInvoices(invoices ? invoices : ""), m_bRefund(refund),
      m_allocation(business, refund) {}

bool LPaymentDialog::Open(QWidget* parentView) {
    OpenGenData gen(kDlgGendlgPAYMENTCaption, kDlgGendlgPAYMENTWidth, kDlgGendlgPAYMENTHeight,
                    BuildPaymentLayout, true);
    return LDialog::Open(parentView, gen);
}

bool LOpenPaymentDialog(QWidget* parentView, LProfile& business, char* key, const char* customer,
                        const char* invoices, bool refund) {
    LPaymentDialog dialog(business, key, customer, invoices, refund);
    return dialog.Open(parentView);
}

void LPaymentDialog::InitDialog() {
    if (m_bRefund) {
        SetCaption(kPaymentRefundCaption);
        SetGroupboxText(kIdPaymentGroup, kPaymentRefundGroup);
        ShowControl(kIdPaymentShowPaid, false);
    }
    DTPInitDateTimeLocal(kIdPaymentDate);
    HandleEditTextFocusLost(kIdPaymentAmount, kCmPaymentAmountChanged);
    // The columns come first because the widening depends on them, and both come before the line's
    // position is read for the button row.
    InitColumns();
    WidenToShowEveryColumn();
    FillMethods();
    FillCustomers();
    // The button row on the line's row, OK as a split button.
    int lineX = 0, lineY = 0, lineW = 0, lineH = 0;
    GetControlPixels(kIdPaymentLine, lineX, lineY, lineW, lineH);
    if (m_bRefund) {
        // Only the payment group: the invoice part goes and the dialog shortens.
        for (int id : {kIdPaymentUpdateAccounts, kIdPaymentInvoiceGroup, kIdPaymentInvoicesLabel,
                       kIdPaymentAmountLeft, kIdPaymentInvoices, kIdPaymentShowPaid})
            ShowControl(id, false);
        int x = 0, y = 0, w = 0, h = 0, fieldX = 0, fieldY = 0, fieldW = 0, fieldH = 0;
        GetControlPixels(kIdPaymentGroup, x, y, w, h);
        GetControlPixels(kIdPaymentReference, fieldX, fieldY, fieldW, fieldH);
        // With the reference field at y 150 and 21 high, the group ends at 150 + 21 + 13 = 184 and
        // the line belongs at 194. A line that stood at 430 gives a shift of 236, which is also
        // taken off the dialog's height.
        const int groupBottom = fieldY + fieldH + kFieldToGroupEnd;
        MoveControlPixels(kIdPaymentGroup, x, y, w, groupBottom - y);
        const int shift = lineY - (groupBottom + kGroupToLine);
        // Updated as well as moved, because the button row below is placed from lineY.
        lineY -= shift;
        MoveControlPixels(kIdPaymentLine, lineX, lineY, lineW, lineH);
        int dialogW = 0, dialogH = 0;
        GetClientSize(dialogW, dialogH);
        // The width is the current one, which keeps the widening done for the columns.
        SizeDialogPixels(dialogW, kDlgGendlgPAYMENTHeight - shift);
    }
    const int rowY = lineY + kLineToButtons;
    AddHelp(lineX, rowY);
    AddCoolButtonOkTextOnlyDropDown();
    CoolButtonContainerInit(*this);
    CoolButtonInitDropDown(kCmOk, kCmPaymentRecordMenu, false);
    // Enter in any field records, the amount typed taken first.
    SetReturnButton(kCmOk);
    AddButton(kCmCancel, "キャンセル");
    _SetButtonStyleCancel(kCmCancel);
    // As wide as their captions need, whichever record action OK names.
    int okWidth = kButtonWidth;
    for (const char* caption :
         {kPaymentRecordAndPrintText, kPaymentRecordSelectText, kPaymentRecordOnlyText}) {
        // Each caption is set just to be measured, and the last one stays on the button until
        // SetRecordAction at the end of this method names the real action.
        SetButtonText(kCmOk, caption);
        okWidth = std::max(okWidth, MeasureButtonWidthPixels(kCmOk));
    }
    const int cancelWidth = std::max(kButtonWidth, MeasureButtonWidthPixels(kCmCancel));
    // Laid out from the right end of the line. With the line at x 10 and 500 wide, OK 120 wide and
    // cancel 100 wide, OK starts at 390 and cancel at 276.
    MoveControlPixels(kCmOk, lineX + lineW - okWidth, rowY, okWidth, kButtonHeight);
    MoveControlPixels(kCmCancel, lineX + lineW - okWidth - kButtonGap - cancelWidth, rowY,
                      cancelWidth, kButtonHeight);
    SetButtonImage(kIdPaymentCustomerList, kIconCustomerList);
    SetButtonImage(kIdPaymentEditCustomer, kIconEdit);
    LRecord options;
    LOptionRecordOpen(m_business, options, kPaymentOptionsRecord);
    // Set before any invoices are listed, because FillPaymentInvoicesList reads the box.
    SetCheck(kIdPaymentShowPaid,
             LOptionGetBool(options, kPaymentOptionsRecord, "ShowPaidInvoices"));
    if (m_szKey[0]) {
        LoadRecord();
    } else {
        ShowAmount(0);
        // The setting is a position in the method list; without one the first method is selected.
        PDLSetCurSel(kIdPaymentMethod, LUserSettingGet<int>("Payments", "LastOption", 0));
        if (m_szGivenCustomer[0])
            PDLSetCurSel(kIdPaymentCustomer, m_szGivenCustomer);
        // Once: loading a customer with many open invoices is the dialog's largest cost.
        if (m_szGivenCustomer[0] || !m_szGivenInvoices[0])
            ApplyCustomer();
        // With invoices but no customer, ApplyCustomer was skipped and the invoices alone fill the
        // list. With both, the amount the customer gave is replaced by the one the controller
        // holds after applying the invoices.
        if (m_szGivenInvoices[0])
            ApplyInvoices();
    }
    // Without the companion accounting program the box stays as read, disabled.
    char label[kLFixedBufferSize];
    const char* companion = MainCompanionProgramName(kMainCmAccountingProgram);
    snprintf(label, sizeof label, "%sをアップデート", companion);
    SetButtonText(kIdPaymentUpdateAccounts, label);
    char update[kLFixedBufferSize];
    LUserSettingGetString(companion, "UpdateAccounts", "", update);
    // An empty setting or one beginning with 0 leaves the box unticked; another text, such as 1,
    // ticks it.
    SetCheck(kIdPaymentUpdateAccounts, update[0] && update[0] != '0');
    EnableControl(kIdPaymentUpdateAccounts, LIsProgramInstalled(companion));
    // Attached only now, so the selections made above do not load the customer a second time.
    HandlePDLSelChange(kIdPaymentCustomer, kCmPaymentCustomerChanged);
    const ToolListItem tips[] = {
        {kIdPaymentDate, m_bRefund ? "返金日を選択。" : "入金日を選択。"},
        {kIdPaymentCustomer, "取引先名を選択する。"},
        {kIdPaymentCustomerList, "取引先一覧を開く。"},
        {kIdPaymentEditCustomer, "取引先情報を編集。"},
    };
    AddTools(m_toolTips, tips, sizeof tips / sizeof tips[0], nullptr, 0);
    SetRecordAction(LOptionGetInt(options, kPaymentOptionsRecord, "PreferredRecordAction"));
}

// The count, 6 or 7, must match the columns InitColumns sets up for the mode.
void LPaymentDialog::WidenToShowEveryColumn() {
    LWidenToShowColumns(*this, kIdPaymentInvoices, m_bRefund ? 6 : 7,
                        {kIdPaymentGroup, kIdPaymentDate, kIdPaymentCustomer, kIdPaymentAmount,
                         kIdPaymentMethod, kIdPaymentReference, kIdPaymentUpdateAccounts,
                         kIdPaymentInvoiceGroup, kIdPaymentInvoices, kIdPaymentShowPaid,
                         kIdPaymentLine},
                        {kIdPaymentCustomerList, kIdPaymentEditCustomer, kIdPaymentAmountLeft});
}

void LPaymentDialog::InitColumns() {
    if (m_bRefund) {
        LVInit(kIdPaymentInvoices, kRefundColumns, *this, kRefundEditCells, false);
        LVSetColumnOrderArray(kIdPaymentInvoices, 6, kRefundColumnOrder);
        // Columns of the refund table: amount, paid and refunded here, the date below. The payment
        // branch has its amounts one place higher and two date columns.
        LFitAmountColumns(*this, kIdPaymentInvoices, m_business, {3, 4, 5});
        LFitDateColumns(*this, kIdPaymentInvoices, {2});
    } else {
        LVInit(kIdPaymentInvoices, kPaymentColumns, *this, kPaymentEditCells, false);
        LVSetColumnOrderArray(kIdPaymentInvoices, 7, kPaymentColumnOrder);
        LFitAmountColumns(*this, kIdPaymentInvoices, m_business, {4, 5, 6});
        LFitDateColumns(*this, kIdPaymentInvoices, {2, 3});
    }
    LListViewAlternateColorHandler().LVAlternateColorInit(this, kIdPaymentInvoices,
                                                          LGuiColor::GetSysWindowBackgroundColor());
    LVSetImages(kIdPaymentInvoices, kListIcons);
}

void LPaymentDialog::FillMethods() {
    LRecord company;
    LOptionRecordOpen(m_business, company, "Company");
    LStringLongTemplate<char> methods;
    company.GetString("PaymentMethodsList", "", methods);
    // Covers a business that has stored no list, so the operator still has methods to choose from.
    if (methods.IsEmpty())
        methods = kDefaultMethods;
    PDLClear(kIdPaymentMethod);
    for (LCommaSeparatedListIteratorTemplate<char> it(methods); !it.IsFinished(); it.Next())
        PDLAddString(kIdPaymentMethod, it.GetItem().c_str());
}

// Clears the list before filling it, so callers that need a selection set it again afterwards.
void LPaymentDialog::FillCustomers() {
    LStringListTemplate<char> customers;
    QVCommonCustomersListGet(m_business, customers, false);
    PDLClear(kIdPaymentCustomer);
    for (size_t i = 0; i < customers.GetCount(); ++i)
        PDLAddString(kIdPaymentCustomer, customers[i]);
}

void LPaymentDialog::LoadRecord() {
    LPayment payment;
    // A key that cannot be opened leaves a dialog with amount 0 and no invoices loaded.
    if (!LAppDataBaseList<LPayment>(m_business, kLListPayments).Open(payment, m_szKey)) {
        ShowAmount(0);
        return;
    }
    m_iOpenedAmount = payment.GetInt64("Amount", 0);
    // The record that recording writes over (a refund made from a payment is a new one).
    if (payment.GetBool("IsRefund", false) == m_bRefund)
        m_openedVersion = LDocumentVersionOf(m_business, payment);
    char text[kLFixedBufferSize];
    payment.GetString("Date", "", text);
    time_t t = 0;
    LDateTime::SetDateTime(t, text, kStoredDateTime);
    DTPSetDateTime(kIdPaymentDate, LDateTime(t));
    payment.GetString("PaymentMethod", "", text);
    PDLSetCurSel(kIdPaymentMethod, text);
    char customer[kLFixedBufferSize];
    payment.GetString("Customer", "", customer);
    PDLSetCurSel(kIdPaymentCustomer, customer);
    // The controller gets the amount before the invoices are loaded, since Spread below divides it
    // over them.
    ShowAmount(m_iOpenedAmount);
    LoadRecordInvoices(payment, customer);
    // A refund's amount is spread over its invoices again.
    if (m_bRefund)
        m_allocation.Spread();
    FillInvoicesList();
    payment.GetString("PayRefNumber", "", text);
    SetText(kIdPaymentReference, text);
}

// A refund has no loader of its own: the customer's invoices are all loaded, then reduced to those
// the record was applied to. A payment is handed to the controller whole.
void LPaymentDialog::LoadRecordInvoices(LPayment& payment, const char* customer) {
    if (m_bRefund) {
        // Its invoices among the customer's.
        LStringLongTemplate<char> keys;
        payment.GetAppliedToInvoices(keys, m_business);
        m_allocation.LoadCustomer(customer);
        m_allocation.KeepOnly(keys.c_str());
    } else {
        m_allocation.LoadPayment(payment);
    }
}

// Loads the invoices from the store again but keeps the amount typed, because ApplyPayment reads
// it from the field.
void LPaymentDialog::ShowInvoicesAsStored() {
    char customer[kLFixedBufferSize];
    PDLGetText(kIdPaymentCustomer, customer);
    // The record opened keeps its invoices first while it is still this customer's.
    LPayment payment;
    // Stays empty for a new record or one that cannot be opened, and then the invoices come from
    // the customer alone.
    char owner[kLFixedBufferSize] = "";
    if (m_szKey[0] && LAppDataBaseList<LPayment>(m_business, kLListPayments).Open(payment, m_szKey))
        payment.GetString("Customer", "", owner);
    if (owner[0] && strcmp(owner, customer) == 0)
        LoadRecordInvoices(payment, customer);
    else
        m_allocation.LoadCustomer(customer);
    if (m_szGivenInvoices[0])
        m_allocation.ApplyInvoices(m_szGivenInvoices);
    // Invoices given by the caller have just been applied, so the amount is then fitted to them
    // instead of being spread afresh.
    ApplyPayment(m_szGivenInvoices[0] == '\0');
}

// Keeps the controller, the field and m_szAppliedAmount in step. Writing the field without the
// last would make AmountChanged take the program's own text for an entry by the operator.
void LPaymentDialog::ShowAmount(long long amount) {
    m_allocation.SetAmount(amount);
    m_allocation.FormatAmount(amount, m_szAppliedAmount);
    SetText(kIdPaymentAmount, m_szAppliedAmount);
}

void LPaymentDialog::ApplyCustomer() {
    char name[kLFixedBufferSize];
    PDLGetText(kIdPaymentCustomer, name);
    LCustomer customer;
    if (name[0] && LAppDataBaseList<LCustomer>(m_business, kLListCustomers).Open(customer, name)) {
        long long amount = 0;
        if (m_bRefund) {
            const long long balance = customer.GetInt64("Balance", 0);
            // A refund offers what the customer has in credit, kept as a negative balance: -5000
            // offers 5000, while 3000 offers 0.
            amount = balance < 0 ? -balance : 0;
        } else if (!LCustomerCalculateBalance(m_business, customer, false, amount)) {
            // A balance that cannot be calculated offers nothing, in place of whatever the failed
            // call left in amount.
            amount = 0;
        }
        ShowAmount(amount);
        m_allocation.LoadCustomer(name);
    }
    ApplyPayment(true);
}

// Here the amount follows the invoices, the reverse of ApplyPayment, where the invoices follow the
// amount.
void LPaymentDialog::ApplyInvoices() {
    m_allocation.ApplyInvoices(m_szGivenInvoices);
    ShowAmount(m_allocation.GetAmount());
    FillInvoicesList();
}

// The field is the source of the amount, so it must show the new value before this is called.
// Fresh spreads the amount from the start; otherwise ServeAndTopUp works on the shares already
// there.
void LPaymentDialog::ApplyPayment(bool fresh) {
    char text[kLFixedBufferSize];
    GetText(kIdPaymentAmount, text);
    long long amount = 0;
    m_allocation.ReadAmount(text, amount);
    m_allocation.SetAmount(amount);
    if (fresh)
        m_allocation.Spread();
    else
        m_allocation.ServeAndTopUp();
    FillInvoicesList();
}

bool LPaymentDialog::AmountChanged() {
    char text[kLFixedBufferSize];
    GetTextAndTrim(kIdPaymentAmount, text);
    // Leaving the field without a change must not spread again, as that could undo shares entered
    // by hand in the list.
    if (strcmp(text, m_szAppliedAmount) == 0)
        return true;
    long long amount = 0;
    // A text that is no amount stays as typed and changes nothing, as in every amount field.
    if (!m_allocation.ReadAmount(text, amount)) {
        BubbleTipShow(bubbleTip, kIdPaymentAmount,
                      m_allocation.AmountRefusal(text, kPaymentAmountInvalid), kBubbleError);
        return false;
    }
    // Only amounts below 0 are refused; 0 is applied like any other.
    if (amount < 0) {
        BubbleTipShow(bubbleTip, kIdPaymentAmount, kPaymentAmountNegative, kBubbleError);
        return false;
    }
    char shown[kLFixedBufferSize];
    m_allocation.FormatAmount(amount, shown);
    // The focus stays where the user moved it: taking it back to the amount would put
    // what is typed after a Tab into the amount.
    SetText(kIdPaymentAmount, shown);
    // Comes after the field was set, because ApplyPayment reads the amount back from it.
    ApplyPayment(m_szGivenInvoices[0] == '\0');
    CopyText(m_szAppliedAmount, shown);
    return true;
}

void LPaymentDialog::FillInvoicesList() {
    if (m_bRefund)
        FillRefundInvoicesList();
    else
        FillPaymentInvoicesList();
    // Last, because the list is enabled by the number of rows it now has.
    EnableControls();
}

void LPaymentDialog::FillPaymentInvoicesList() {
    LVClear(kIdPaymentInvoices);
    const bool showPaid = GetCheck(kIdPaymentShowPaid);
    LSortedInvoiceList& list = m_allocation.GetList();
    if (!list.GetInvoices().GetFirst()) {
        // Without invoices there is nothing to compare the amount with, so the line is blanked
        // instead of showing a remainder.
        SetText(kIdPaymentAmountLeft, "");
        return;
    }
    for (const LSortedInvoice* row = list.GetInvoices().GetFirst(); row; row = row->pNext) {
        if (!m_allocation.IsListed(*row, showPaid))
            continue;
        char date[kLFixedBufferSize], due[kLFixedBufferSize], total[kLFixedBufferSize],
            open[kLFixedBufferSize] = "", applied[kLFixedBufferSize] = "";
        FormatDate(row->tDate, date);
        FormatDate(row->tDue, due);
        m_allocation.FormatAmount(row->iTotal, total);
        // Total 10000 with 4000 paid shows 6000 as the balance; an invoice paid in full keeps the
        // cell empty.
        if (row->iPaid < row->iTotal)
            m_allocation.FormatAmount(row->iTotal - row->iPaid, open);
        if (row->iApplied != 0)
            m_allocation.FormatAmount(row->iApplied, applied);
        // The row's index in the list can differ from its place in the controller, because
        // unlisted invoices are skipped. The colour below needs this one.
        const int index = AddInvoiceRow(*this, {row->szKey, date, due, total, open, applied});
        if (LAllocationController::IsPaid(*row))
            LVSetRowColor(kIdPaymentInvoices, index,
                          LGuiColor(kPaidRowGrey, kPaidRowGrey, kPaidRowGrey));
    }
    ShowAmountLeft(m_allocation.GetAmountLeft(showPaid, true));
}

void LPaymentDialog::FillRefundInvoicesList() {
    LVClear(kIdPaymentInvoices);
    long long sum = 0;
    for (const LSortedInvoice* row = m_allocation.GetList().GetInvoices().GetFirst(); row;
         row = row->pNext) {
        // The box for paid invoices is hidden in a refund, so true is passed instead of its state.
        if (!m_allocation.IsListed(*row, true))
            continue;
        char date[kLFixedBufferSize], total[kLFixedBufferSize], paid[kLFixedBufferSize],
            refunded[kLFixedBufferSize] = "";
        FormatDate(row->tDate, date);
        m_allocation.FormatAmount(row->iTotal, total);
        // What can still be given back: 10000 paid with 3000 refunded earlier shows 7000.
        m_allocation.FormatAmount(row->iPaid - row->iRefunded, paid);
        if (row->iRefundApplied != 0)
            m_allocation.FormatAmount(row->iRefundApplied, refunded);
        AddInvoiceRow(*this, {row->szKey, date, total, paid, refunded});
        if (row->iRefundApplied > 0)
            sum += row->iRefundApplied;
    }
    // The amount is raised to cover the shares but not lowered to them. Shares of 1500 and 1000
    // turn an amount of 2000 into 2500, while 3000 stays and leaves a remainder.
    if (m_allocation.GetAmount() < sum)
        ShowAmount(sum);
    ShowAmountLeft(m_allocation.GetAmountLeft(true, false));
}

void LPaymentDialog::ShowAmountLeft(long long left) {
    char amount[kLFixedBufferSize], text[2 * kLFixedBufferSize];
    m_allocation.FormatAmount(left, amount);
    // The format has to take exactly one string. The buffer is twice the usual size to hold its
    // words beside the amount, and snprintf cuts what still does not fit.
    snprintf(text, sizeof text, kPaymentAmountLeftFormat, amount);
    SetText(kIdPaymentAmountLeft, text);
}

void LPaymentDialog::DestroyDialog() {
    TimerDestroy(*this);
}

void LPaymentDialog::EnableControls() {
    EnableControl(kIdPaymentInvoices, LVGetCount(kIdPaymentInvoices) > 0);
    EnableControl(kIdPaymentAmountLeft, true);
    char name[kLFixedBufferSize];
    PDLGetText(kIdPaymentCustomer, name);
    // Editing needs a customer to open, so the button is off while no name is selected.
    EnableControl(kIdPaymentEditCustomer, name[0] != '\0');
}

void LPaymentDialog::Command(int id, int detail) {
    switch (id) {
    case kIdPaymentCustomerList:
        CmSearchCustomer();
        break;
    case kIdPaymentEditCustomer:
        CmEditCustomer();
        break;
    // Nothing to do for the method itself; the case leads to EnableControls without troubling the
    // base.
    case kIdPaymentMethod:
        break;
    case kIdPaymentInvoices:
        LVDisableAutoSorting(kIdPaymentInvoices);
        break;
    case kIdPaymentShowPaid:
        FillInvoicesList();
        break;
    case kCmPaymentRecordMenu:
        CmRecordMenu();
        break;
    case kCmPaymentAmountChanged:
        AmountChanged();
        break;
    case kCmPaymentCustomerChanged:
        // The record opened stays the one recorded: recording moves it to this customer.
        ApplyCustomer();
        break;
    case kCmPaymentRecordOnly:
    case kCmPaymentRecordAndPrint:
        SetRecordAction(id == kCmPaymentRecordAndPrint ? kPaymentRecordAndPrint
                                                       : kPaymentRecordOnly);
        // Choosing an action in the menu also carries it out. OK is posted, so it runs after this
        // command has finished and finds the new action set.
        PostCommand(kCmOk);
        break;
    case kCmPaymentPassOn:
        if (LMacWindow* parent = GetRealParent())
            parent->PostCommand(kCmPaymentPassOn);
        break;
    default:
        LDialog::Command(id, detail);
        // Returns without EnableControls, which is only for the commands handled above.
        return;
    }
    EnableControls();
}

void LPaymentDialog::CmHelp() {
    LOpenHelpPage(hWindow, m_bRefund ? "refund" : "payment");
}

void LPaymentDialog::EvTimer(int) {}

// A click anywhere in a row opens the editor in its amount column, whichever column was hit.
void LPaymentDialog::EvLVClick(int row, int) {
    EvListExtControlShow(GetControl(kIdPaymentInvoices), row, EditableColumn(), false);
}

void LPaymentDialog::EvLVEditInitData(int, int, int) {
    // Each cell edit starts unhandled. EvLVEditTextChanged sets the flag, so the loss of focus
    // that follows does not apply the same text twice.
    m_bCellEditHandled = false;
}

// Takes a text that was left without being confirmed; one already handled just passes.
bool LPaymentDialog::EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget*) {
    if (!m_bCellEditHandled)
        return EvLVEditTextChanged(list, row, column, text);
    return true;
}

bool LPaymentDialog::EvLVEditTextChanged(int, int row, int column, const char* text) {
    if (column != EditableColumn())
        return true;
    // Set before the edit is tried, because the error box below can take the focus from the cell
    // and bring in EvLVEditLostFocus for the same text.
    m_bCellEditHandled = true;
    char key[kLFixedBufferSize];
    // The invoice is found by its number, not by the row, since the list may leave out invoices
    // that the controller holds.
    LVGetColumnString(kIdPaymentInvoices, row, 1, key);
    const LAllocationEdit result = m_allocation.Edit(key, text, false);
    if (result == LAllocationEdit::kUnknownInvoice)
        return false;
    if (result != LAllocationEdit::kAccepted) {
        const LAllocationEditMessage message = LAllocationEditGetMessage(result);
        PopupBoxError(message.text, message.title);
    }
    // The rows as the controller holds them: a refused cell shows its value again.
    FillInvoicesList();
    return result == LAllocationEdit::kAccepted;
}

// Must agree with kPaymentEditCells and kRefundEditCells.
int LPaymentDialog::EditableColumn() const {
    return m_bRefund ? 5 : 6;
}

// Opens the record at each call, so the caption follows the stored value even if it changes while
// the dialog is open.
bool LPaymentDialog::IsFirstTimeUse() const {
    LRecord options;
    LOptionRecordOpen(m_business, options, kPaymentOptionsRecord);
    return LOptionGetBool(options, kPaymentOptionsRecord, "FirstTimeUse");
}

// Whatever is not kPaymentRecordAndPrint counts as recording only. The caption is changed with the
// flag, so the button names what OK will do.
void LPaymentDialog::SetRecordAction(int action) {
    m_bRecordAndPrint = action == kPaymentRecordAndPrint;
    SetButtonText(kCmOk, m_bRecordAndPrint  ? kPaymentRecordAndPrintText
                         : IsFirstTimeUse() ? kPaymentRecordSelectText
                                            : kPaymentRecordOnlyText);
}

void LPaymentDialog::CmRecordMenu() {
    SetFocus(kCmOk);
    LPopupMenu menu;
    menu.Create(this, "");
    // Worded by the same test as in SetRecordAction, so the menu and the button agree.
    menu.AppendMenuItem(kCmPaymentRecordOnly,
                        IsFirstTimeUse() ? kPaymentRecordSelectText : kPaymentRecordOnlyText);
    menu.AppendMenuItem(kCmPaymentRecordAndPrint, kPaymentRecordAndPrintText);
    menu.CheckMenuItem(kCmPaymentRecordOnly, !m_bRecordAndPrint);
    menu.CheckMenuItem(kCmPaymentRecordAndPrint, m_bRecordAndPrint);
    DisplayPopupMenu(menu, kCmOk);
}

void LPaymentDialog::CmSearchCustomer() {
    char previous[kLFixedBufferSize];
    // Kept before FillCustomers empties the list and loses the selection.
    PDLGetText(kIdPaymentCustomer, previous);
    const std::string chosen = LSelectCustomer(hWindow, m_business);
    FillCustomers();
    if (chosen.empty()) {
        // Nothing was chosen: the old name is selected again without ApplyCustomer, so the amount
        // and shares already entered survive.
        PDLSetCurSel(kIdPaymentCustomer, previous);
        return;
    }
    PDLSetCurSel(kIdPaymentCustomer, chosen.c_str());
    ApplyCustomer();
}

void LPaymentDialog::CmEditCustomer() {
    char name[kLFixedBufferSize];
    PDLGetText(kIdPaymentCustomer, name);
    if (!name[0])
        return;
    // The customer editor can write a new name into the buffer, so the old one is copied for
    // comparing. When the name is the same apart from letter case, the list and the allocation are
    // left alone.
    const std::string before = name;
    if (!LOpenCustomerDialog(hWindow, m_business, name, false, 0, false) ||
        strcasecmp(before.c_str(), name) == 0)
        return;
    FillCustomers();
    PDLSetCurSel(kIdPaymentCustomer, name);
    ApplyCustomer();
}
