/*
 * Wires the tendered field to two commands: each edit recomputes the change, and leaving the field
 * rewrites the amount in money format. Both commands and the final acceptance read the field
 * through ReadTendered, so they agree on what counts as valid.
 */
#include "app/desktop/LCashPayDlg.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LProfile.h"
#include "app/layouts/DlgGendlgQPAYCASH.h"
#include "llib/gen/LMoneyFormat.h"

namespace {

constexpr const char* kInvalidAmount = "金額を正しく入力してください。";
constexpr const char* kTooLittle = "請求書の全額をお支払いください。";

constexpr LQuickPayLayout kCashLayout = {
    .caption = kDlgGendlgQPAYCASHCaption,
    .width = kDlgGendlgQPAYCASHWidth,
    .height = kDlgGendlgQPAYCASHHeight,
    .builder = DlgGendlgQPAYCASH<LDialog>,
    .helpPage = "qpaycash",
    .amountDueId = kIdCashDlgAmountDue,
    .printReceiptId = kIdCashDlgPrintReceipt,
    .focusId = kIdCashDlgTendered,
};

} // namespace

LCashPayDlg::LCashPayDlg(LProfile& profile, long long amountDue)
    : LQuickPayDlgBase(kCashLayout, profile, amountDue) {}

void LCashPayDlg::InitPaymentFields() {
    HandleEditTextChange(kIdCashDlgTendered, kCmCashDlgTenderedChanged);
    HandleEditTextFocusLost(kIdCashDlgTendered, kCmCashDlgTenderedLeft);
}

// The base class sees the command too, even when it was handled here.
void LCashPayDlg::Command(int id, int detail) {
    if (id == kCmCashDlgTenderedChanged)
        CmUpdateChange();
    else if (id == kCmCashDlgTenderedLeft)
        EvCashFocusLost();
    LQuickPayDlgBase::Command(id, detail);
}

// Validation comes before the conversion; on failure amount is left untouched.
bool LCashPayDlg::ReadTendered(long long& amount) {
    char text[kLFixedBufferSize];
    GetText(kIdCashDlgTendered, text);
    if (!LQVValidateCurrency(m_profile, text))
        return false;
    amount = LLocaleFormatTextToCurrency(m_profile.GetCurrencyProfile(), text);
    return true;
}

// With 1500 due, 2000 gives 500 and a half-typed 1000 gives -500. The subtraction saturates, so a
// huge entry cannot overflow.
void LCashPayDlg::CmUpdateChange() {
    long long amount = 0;
    if (ReadTendered(amount))
        ShowMoney(kIdCashDlgChange, LMoneySubtractSaturated(amount, m_amountDue));
    else
        SetText(kIdCashDlgChange, "");
}

void LCashPayDlg::EvCashFocusLost() {
    long long amount = 0;
    if (ReadTendered(amount))
        ShowMoney(kIdCashDlgTendered, amount);
}

// The exact amount due is accepted. The result is written only on success.
bool LCashPayDlg::AcceptPayment() {
    long long amount = 0;
    if (!ReadTendered(amount)) {
        ShowError(kIdCashDlgTendered, kInvalidAmount);
        return false;
    }
    if (amount < m_amountDue) {
        ShowError(kIdCashDlgTendered, kTooLittle);
        return false;
    }
    tendered = amount;
    return true;
}
