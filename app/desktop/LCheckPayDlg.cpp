#include "app/desktop/LCheckPayDlg.h"

#include "app/data/LProfile.h"
#include "app/layouts/DlgGendlgQPAYCHECK.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LWebPage.h"

namespace {

constexpr int kBubbleError = 2;

} // namespace

LCheckPayDlg::LCheckPayDlg(LProfile& profile, long long amountDue)
    : m_profile(profile), m_amountDue(amountDue) {}

bool LCheckPayDlg::Open(QWidget* parentView) {
    OpenGenData gen(kDlgGendlgQPAYCHECKCaption, kDlgGendlgQPAYCHECKWidth, kDlgGendlgQPAYCHECKHeight,
                    DlgGendlgQPAYCHECK<LDialog>, true);
    return LDialog::Open(parentView, gen);
}

void LCheckPayDlg::InitDialog() {
    char text[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), m_amountDue, text, "", false);
    SetText(kIdCheckDlgAmountDue, text);
    SetCheck(kIdCheckDlgPrintReceipt, printReceipt);
    SetFocus(kIdCheckDlgNumber);
}

bool LCheckPayDlg::CmOk() {
    printReceipt = GetCheck(kIdCheckDlgPrintReceipt);
    GetTextAndTrim(kIdCheckDlgNumber, chequeNumber);
    if (!chequeNumber[0]) {
        BubbleTipShow(bubbleTip, kIdCheckDlgNumber, "小切手番号を入力してください。", kBubbleError,
                      "小切手番号が必要です");
        return false;
    }
    return true;
}

void LCheckPayDlg::CmHelp() {
    LOpenHelpPage(hWindow, "qpaycheck");
}
