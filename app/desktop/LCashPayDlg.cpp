#include "app/desktop/LCashPayDlg.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LProfile.h"
#include "app/layouts/DlgGendlgQPAYCASH.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LWebPage.h"

namespace {

constexpr int kBubbleError = 2;
constexpr const char* kInvalidAmount = "金額を正しく入力してください。";
constexpr const char* kTooLittle = "請求書の全額をお支払いください。";

} // namespace

LCashPayDlg::LCashPayDlg(LProfile& profile, long long amountDue)
    : m_profile(profile), m_amountDue(amountDue) {}

bool LCashPayDlg::Open(QWidget* parentView) {
    OpenGenData gen(kDlgGendlgQPAYCASHCaption, kDlgGendlgQPAYCASHWidth, kDlgGendlgQPAYCASHHeight,
                    DlgGendlgQPAYCASH<LDialog>, true);
    return LDialog::Open(parentView, gen);
}

void LCashPayDlg::InitDialog() {
    ShowMoney(kIdCashDlgAmountDue, m_amountDue);
    SetCheck(kIdCashDlgPrintReceipt, printReceipt);
    HandleEditTextChange(kIdCashDlgTendered, kCmCashDlgTenderedChanged);
    HandleEditTextFocusLost(kIdCashDlgTendered, kCmCashDlgTenderedLeft);
    SetFocus(kIdCashDlgTendered);
}

void LCashPayDlg::Command(int id, int detail) {
    if (id == kCmCashDlgTenderedChanged)
        CmUpdateChange();
    else if (id == kCmCashDlgTenderedLeft)
        EvCashFocusLost();
    LDialog::Command(id, detail);
}

bool LCashPayDlg::ReadTendered(long long& amount) {
    char text[kLFixedBufferSize];
    GetText(kIdCashDlgTendered, text);
    if (!LQVValidateCurrency(m_profile, text))
        return false;
    amount = LLocaleFormatTextToCurrency(m_profile.GetCurrencyProfile(), text);
    return true;
}

void LCashPayDlg::ShowMoney(int id, long long amount) {
    char text[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), amount, text, "", false);
    SetText(id, text);
}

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

bool LCashPayDlg::CmOk() {
    printReceipt = GetCheck(kIdCashDlgPrintReceipt);
    long long amount = 0;
    if (!ReadTendered(amount)) {
        BubbleTipShow(bubbleTip, kIdCashDlgTendered, kInvalidAmount, kBubbleError);
        return false;
    }
    if (amount < m_amountDue) {
        BubbleTipShow(bubbleTip, kIdCashDlgTendered, kTooLittle, kBubbleError);
        return false;
    }
    tendered = amount;
    return true;
}

void LCashPayDlg::CmHelp() {
    LOpenHelpPage(hWindow, "qpaycash");
}
