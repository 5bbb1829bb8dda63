#pragma once
// The cash dialog of the quick sale: shows the amount due, takes the cash tendered and
// shows the change while it is typed. OK needs a valid amount of at least the amount
// due; the tendered amount and the change are not recorded.

#include "app/desktop/LQuickPayDlgBase.h"

// Control ids of the dialog's layout.
inline constexpr int kIdCashDlgAmountDue = 101;
inline constexpr int kIdCashDlgChange = 103;
inline constexpr int kIdCashDlgTendered = 105;
inline constexpr int kIdCashDlgPrintReceipt = 107;
// Commands: the tendered amount typed, and its field left.
inline constexpr int kCmCashDlgTenderedChanged = 1001;
inline constexpr int kCmCashDlgTenderedLeft = 4001;

class LCashPayDlg : public LQuickPayDlgBase {
public:
    // amountDue in minor units.
    LCashPayDlg(LProfile& profile, long long amountDue);

    void Command(int id, int detail) override;

    // --- The result ---
    // Minor units.
    long long tendered = 0;

private:
    void InitPaymentFields() override;
    bool AcceptPayment() override;
    void CmUpdateChange();
    void EvCashFocusLost();
    // Whether the field holds a valid amount; then amount holds it.
    bool ReadTendered(long long& amount);
};
