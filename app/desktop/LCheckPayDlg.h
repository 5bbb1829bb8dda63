#pragma once
// The cheque dialog of the quick sale: shows the amount due and takes the cheque number,
// which OK needs.

#include "llib/qt/LDialog.h"

class LProfile;

// Control ids of the dialog's layout.
inline constexpr int kIdCheckDlgNumber = 101;
inline constexpr int kIdCheckDlgAmountDue = 103;
inline constexpr int kIdCheckDlgPrintReceipt = 105;

class LCheckPayDlg : public LDialog {
public:
    // amountDue in minor units.
    LCheckPayDlg(LProfile& profile, long long amountDue);

    // Runs the dialog modally over the parent view; true after OK.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

    // --- The result ---
    bool printReceipt = true;
    // Trimmed.
    char chequeNumber[kLFixedBufferSize] = {};

private:
    LProfile& m_profile;
    long long m_amountDue;
};
