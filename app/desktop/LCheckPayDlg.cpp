/*
 * Supplies the cheque layout to the shared payment dialog and accepts the payment once a cheque
 * number is entered.
 */
#include "app/desktop/LCheckPayDlg.h"

#include "app/layouts/DlgGendlgQPAYCHECK.h"

namespace {

constexpr LQuickPayLayout kChequeLayout = {
    .caption = kDlgGendlgQPAYCHECKCaption,
    .width = kDlgGendlgQPAYCHECKWidth,
    .height = kDlgGendlgQPAYCHECKHeight,
    .builder = DlgGendlgQPAYCHECK<LDialog>,
    .helpPage = "qpaycheck",
    .amountDueId = kIdCheckDlgAmountDue,
    .printReceiptId = kIdCheckDlgPrintReceipt,
    .focusId = kIdCheckDlgNumber,
};

} // namespace

LCheckPayDlg::LCheckPayDlg(LProfile& profile, long long amountDue)
    : LQuickPayDlgBase(kChequeLayout, profile, amountDue) {}

// Trimming comes first, so a number of spaces alone counts as missing. The text is written
// straight into the result field, even when refused.
bool LCheckPayDlg::AcceptPayment() {
    GetTextAndTrim(kIdCheckDlgNumber, chequeNumber);
    if (!chequeNumber[0]) {
        ShowError(kIdCheckDlgNumber, "小切手番号を入力してください。", "小切手番号が必要です");
        return false;
    }
    return true;
}
