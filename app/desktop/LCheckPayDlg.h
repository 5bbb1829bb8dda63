#pragma once
// The cheque dialog of the quick sale: shows the amount due and takes the cheque number,
// which OK needs.

#include "app/desktop/LQuickPayDlgBase.h"

// Control ids of the dialog's layout.
inline constexpr int kIdCheckDlgNumber = 101;
inline constexpr int kIdCheckDlgAmountDue = 103;
inline constexpr int kIdCheckDlgPrintReceipt = 105;

class LCheckPayDlg : public LQuickPayDlgBase {
public:
    // amountDue in minor units.
    LCheckPayDlg(LProfile& profile, long long amountDue);

    // --- The result ---
    // Trimmed.
    char chequeNumber[kLFixedBufferSize] = {};

private:
    bool AcceptPayment() override;
};
