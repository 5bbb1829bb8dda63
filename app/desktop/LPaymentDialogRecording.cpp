/*
 * Takes the form through to a stored payment or refund once OK is pressed. CmOk runs its steps in
 * a fixed order: the typed amount is taken, the fields are checked into an LPaymentData, the
 * allocation is judged, and RecordPayment hands an entry to LPaymentRecord with SettleInvoices and
 * RetotalCustomer as callbacks. A step that returns false ends OK there. The steps share
 * m_allocation, so the shares recorded are the ones that were checked.
 */
#include "app/data/LBusinessStore.h"
#include "app/data/LCreditNoteApplication.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentRecording.h"
#include "app/data/LProfile.h"
#include "app/desktop/LAccountsTransaction.h"
#include "app/desktop/LInvoicePayNow.h"
#include "app/desktop/LPaymentDialog.h"
#include "app/desktop/LReceiptOutput.h"
#include "app/desktop/MainDialogRules.h"
#include "app/desktop/ProcessDialogs.h"
#include "app/layouts/DlgGendlgPAYMENT.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LDialogMenu.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kBubbleError = 2;
constexpr const char* kRetotalCaption = "合計を計算しています";

const LDialogMenuItem kRecordActionItems[] = {
    {kCmPaymentRecordOnly, kPaymentRecordOnlyText, nullptr},
    {kCmPaymentRecordAndPrint, kPaymentRecordAndPrintText, nullptr},
    {0, nullptr, nullptr},
};

// Out must have room for kLFixedBufferSize bytes, since that size is assumed here and not passed
// in; longer text is cut to fit.
void CopyText(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
}

void SetOption(LProfile& business, const char* field, const char* value) {
    LRecord options;
    LOptionRecordOpen(business, options, kPaymentOptionsRecord);
    options.SetString(field, value);
    options.Flush();
}

} // namespace

// AmountChanged goes first because the allocation checks below work on the shares it leaves in
// m_allocation; run earlier, they would judge the amount before the last edit.
bool LPaymentDialog::CmOk() {
    // Enter in the amount records what it shows, as in every other field.
    if (!AmountChanged())
        return false;
    // Stored before the checks, so the choice is kept even when OK is refused further down.
    SetOption(m_business, "ShowPaidInvoices", GetCheck(kIdPaymentShowPaid) ? "1" : "0");
    if (IsFirstTimeUse() && !AskRecordAction())
        return false;
    LPaymentData data;
    if (!ValidateInput(data))
        return false;
    // A payment that can clear every invoice clears every one.
    if (!m_allocation.ClearsEveryInvoiceItCan()) {
        BubbleTipShow(bubbleTip, kIdPaymentInvoices, kPaymentMustClearEveryInvoice, kBubbleError);
        return false;
    }
    if (!AcceptUnallocated())
        return false;
    if (!RecordPayment(data))
        return false;
    if (m_bRefund)
        OfferCreditNotes(data.szCustomer);
    // Recording only is remembered at once, but printing is remembered only when LPaymentPrint
    // returns true; otherwise the earlier preference stands. The record is saved by now, so a
    // failed print does not refuse OK.
    if (!m_bRecordAndPrint)
        SetOption(m_business, "PreferredRecordAction", "0");
    else if (LPaymentPrint(m_business, m_szKey, hWindow))
        SetOption(m_business, "PreferredRecordAction", "1");
    return true;
}

// FirstTimeUse is cleared before the menu runs, so backing out of the menu still uses up the first
// time. OK is then refused, and nothing is recorded until the user presses it again.
bool LPaymentDialog::AskRecordAction() {
    SetOption(m_business, "FirstTimeUse", "0");
    LDialogMenu menu(hWindow, "記録オプション", "選択してください：", nullptr, kRecordActionItems,
                     kCmPaymentRecordOnly, true);
    const int chosen = menu.Run();
    if (chosen != kCmPaymentRecordOnly && chosen != kCmPaymentRecordAndPrint) {
        SetButtonText(kCmOk, kPaymentRecordOnlyText);
        return false;
    }
    SetRecordAction(chosen == kCmPaymentRecordAndPrint ? kPaymentRecordAndPrint
                                                       : kPaymentRecordOnly);
    return true;
}

// True lets recording go on. If invoices take 7,000 of a payment of 10,000, left is 3,000 and the
// user is asked; with left at 0 the question is skipped.
bool LPaymentDialog::AcceptUnallocated() {
    // A refund pays the customer back: it owes the invoices nothing.
    if (m_bRefund)
        return true;
    const long long left = m_allocation.GetAmountLeft(true, true);
    if (left <= 0)
        return true;
    char amount[kLFixedBufferSize], text[2 * kLFixedBufferSize];
    m_allocation.FormatAmount(left, amount);
    snprintf(text, sizeof text, kPaymentUnallocatedFormat, amount);
    LAlertWithButtonTextAndCheckBox alert(hWindow, text, kPaymentUnallocatedCaption);
    alert.SetButtonText(1, kPaymentUnallocatedRecord);
    alert.SetButtonText(2, "キャンセル");
    return alert._Run() == 1;
}

// Checks the fields in turn and stops at the first failure with a bubble at that field, so data
// may be partly filled when false is returned. The method is not set here: RecordPayment reads it.
bool LPaymentDialog::ValidateInput(LPaymentData& data) {
    PDLGetText(kIdPaymentCustomer, data.szCustomer);
    if (!data.szCustomer[0]) {
        BubbleTipShow(bubbleTip, kIdPaymentCustomer,
                      m_bRefund ? "返金する取引先名を入力してください。"
                                : "入金元の取引先名を入力してください。",
                      kBubbleError);
        return false;
    }
    LCustomer customer;
    if (!LAppDataBaseList<LCustomer>(m_business, kLListCustomers).Open(customer, data.szCustomer)) {
        BubbleTipShow(bubbleTip, kIdPaymentCustomer,
                      "この取引先が見つかりません。選択オプションを使用して、取引先を検索してくださ"
                      "い。",
                      kBubbleError);
        return false;
    }
    char text[kLFixedBufferSize];
    GetTextAndTrim(kIdPaymentAmount, text);
    if (!m_allocation.ReadAmount(text, data.iAmount)) {
        BubbleTipShow(bubbleTip, kIdPaymentAmount,
                      m_allocation.AmountRefusal(text, kPaymentAmountInvalid), kBubbleError);
        return false;
    }
    if (data.iAmount == 0) {
        BubbleTipShow(bubbleTip, kIdPaymentAmount,
                      m_bRefund ? "返金額を入力してください。" : "入金額を入力してください。",
                      kBubbleError);
        return false;
    }
    if (data.iAmount < 0) {
        BubbleTipShow(bubbleTip, kIdPaymentAmount, "正数を入力してください。", kBubbleError);
        return false;
    }
    // A record without a Balance reads as 0, and the refund limit then does not apply.
    const long long balance = customer.GetInt64("Balance", 0);
    // A negative balance is credit the customer can be paid. The amount of the refund being edited
    // is added back to it: with a balance of -5,000 and an opened amount of 2,000 the limit is
    // 2,000 - (-5,000) = 7,000, so 7,001 is refused.
    if (m_bRefund && balance < 0 && data.iAmount > m_iOpenedAmount - balance) {
        char limit[kLFixedBufferSize], message[2 * kLFixedBufferSize];
        m_allocation.FormatAmount(m_iOpenedAmount - balance, limit);
        snprintf(message, sizeof message,
                 "返金額をオリジナルの請求額（%s）より低い額で入力してください。", limit);
        BubbleTipShow(bubbleTip, kIdPaymentAmount, message, kBubbleError);
        return false;
    }
    LDateTime::GetDateYYYYHMMHDD(DTPGetDateTime(kIdPaymentDate).t, data.szDate);
    GetTextAndTrim(kIdPaymentReference, data.szReference);
    data.bUpdateAccounts = IsUpdateAccountsTicked();
    return true;
}

bool LPaymentDialog::IsUpdateAccountsTicked() {
    // A disabled box counts as unticked, whatever it shows.
    return GetCheck(kIdPaymentUpdateAccounts) &&
           IsControlEnabled(GetControl(kIdPaymentUpdateAccounts));
}

// Expects data that ValidateInput has passed. The claimed invoices include those whose share fell
// to zero: a row that started with 3,000 and now has 0 is changed by the settlement too, so it
// goes into the entry with the total and paid amount the dialog shows.
bool LPaymentDialog::RecordPayment(LPaymentData& data) {
    PDLGetText(kIdPaymentMethod, data.szMethod);
    char index[16];
    snprintf(index, sizeof index, "%d", PDLGetCurSel(kIdPaymentMethod));
    LUserSettingSetString("Payments", "LastOption", index);
    LPaymentRecordEntry entry;
    entry.key = m_szKey;
    entry.date = data.szDate;
    entry.customer = data.szCustomer;
    entry.method = data.szMethod;
    entry.reference = data.szReference;
    entry.amount = data.iAmount;
    entry.refund = m_bRefund;
    entry.newWhenMissing = true;
    // The entry points at the member itself, so m_openedVersion must stay unchanged until
    // LPaymentRecord returns.
    if (m_openedVersion)
        entry.version = &*m_openedVersion;
    // Each invoice the settlement writes is claimed and must still be as the dialog shows it.
    for (const LSortedInvoice* row = m_allocation.GetList().GetInvoices().GetFirst(); row;
         row = row->pNext)
        if (m_allocation.GetApplied(*row) != 0 || row->iStartApplied != 0)
            entry.invoices.push_back({row->szKey, true, row->iTotal, row->iPaid});
    LClaimState state = LClaimState::kCurrent;
    const LPaymentRecordResult result = LPaymentRecord(
        m_business, entry, [this](LPaymentPlan& plan) { SettleInvoices(plan); },
        [this](const char* customer) { RetotalCustomer(customer); }, &state);
    if (result == LPaymentRecordResult::kNotCurrent) {
        // Changed or deleted by someone else since the dialog opened it: nothing recorded.
        std::string message = LPaymentRefusalMessage(entry, state, "入金");
        // The invoices shown again as they are now: the next OK does not meet the same refusal.
        if (!entry.changedInvoice.empty()) {
            ShowInvoicesAsStored();
            message += m_bRefund ? kPaymentRefundInvoicesShownAnew : kPaymentInvoicesShownAnew;
        }
        LAlert alert(hWindow, message.c_str(), kPayNowRefusedCaption);
        alert.iStyle = kLAlertStyleWarning;
        alert._Run();
        return false;
    }
    // A new record starts with an empty key, so the key used comes back through the entry; CmOk
    // prints by it. A refusal as not current returns earlier and leaves the caller's key alone.
    CopyText(m_szKey, entry.key.c_str());
    if (result != LPaymentRecordResult::kSaved && result != LPaymentRecordResult::kSavedAndMoved) {
        PopupBoxError(kPayNowNotRecorded, kPayNowRefusedCaption);
        return false;
    }
    // The box as it shows: a disabled box keeps the stored choice.
    LUserSettingSetString(MainCompanionProgramName(kMainCmAccountingProgram), "UpdateAccounts",
                          GetCheck(kIdPaymentUpdateAccounts) ? "1" : "0");
    if (data.bUpdateAccounts)
        LAccountsTransactionSend(hWindow, m_business, data.szDate, data.iAmount);
    return true;
}

// A payment sets every row, with 0 for an invoice that gets nothing, so a share taken away reaches
// the plan too. A refund sets only rows with paid money left to return: paid 5,000 and refunded
// 2,000 is set, paid 5,000 and refunded 5,000 is skipped.
void LPaymentDialog::SettleInvoices(LPaymentPlan& plan) {
    for (const LSortedInvoice* row = m_allocation.GetList().GetInvoices().GetFirst(); row;
         row = row->pNext)
        if (!m_bRefund || row->iPaid > row->iRefunded)
            plan.Set(row->szKey, m_allocation.GetApplied(*row));
}

// The job copies the name but only points at the business, and it lives in this stack frame, so
// the progress dialog must be done with it when Open returns.
void LPaymentDialog::RetotalCustomer(const char* customer) {
    LCoreDataRetotalCustomerData job{&m_business, {}};
    CopyText(job.szCustomer, customer);
    LProcessDialog<LCoreDataRetotalCustomerData> progress(kRetotalCaption, job);
    progress.Open(hWindow);
}

// Does nothing unless the customer has credit notes left to apply. The question comes up only when
// unallocated payments remain as well: with credit 3,000 and unallocated 0 the credit notes are
// applied without asking.
void LPaymentDialog::OfferCreditNotes(const char* customer) {
    long long credit = 0;
    LCustomerCalculateUnallocatedCreditNotes(m_business, customer, credit);
    if (credit <= 0)
        return;
    long long unallocated = 0;
    LCustomerCalculateUnallocatedPayments(m_business, customer, unallocated);
    if (unallocated > 0) {
        char amount[kLFixedBufferSize], text[2 * kLFixedBufferSize];
        m_allocation.FormatAmount(credit, amount);
        snprintf(text, sizeof text,
                 "取引先宛に他の貸方票があります（合計：%s）貸方票を適用しますか？", amount);
        LAlertWithButtonTextAndCheckBox alert(hWindow, text, "処理する");
        alert.SetButtonText(1, "クレジットを適用する");
        alert.SetButtonText(2, "処理しない");
        if (alert._Run() != 1)
            return;
    }
    LCustomerApplyCreditNotesToInvoices(m_business, customer, m_allocation.GetList());
}
