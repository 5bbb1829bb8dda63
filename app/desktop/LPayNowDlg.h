#pragma once
// The pay-now dialog: how an invoice is being paid right now (cash or cheque, the cheque
// number) and how much. It writes nothing; its caller reads method, cheque number and
// amount after OK and records the payment.

#include "llib/gen/LString.h"
#include "llib/qt/LDialog.h"

class LProfile;
class QWidget;

// Control ids of the dialog's layout.
inline constexpr int kIdPayNowAmount = 101;
inline constexpr int kIdPayNowAmountLabel = 102;
inline constexpr int kIdPayNowMethodGroup = 103;
inline constexpr int kIdPayNowCash = 104;
inline constexpr int kIdPayNowCheque = 105;
inline constexpr int kIdPayNowChequeNumber = 106;
inline constexpr int kIdPayNowChequeLabel = 107;
// Sent by the amount field when it loses the focus.
inline constexpr int kCmPayNowAmountFocusLost = 1047;

inline constexpr const char* kPayNowAmountRefused = "請求書を確認し正数を入力してください。";
inline constexpr const char* kPayNowChequePrompt = "小切手番号を入力";
inline constexpr const char* kPayNowOkText = "受領";

class LPayNowDlg : public LDialog {
public:
    // method preselects cheque when it is "小切手", cash otherwise (null: cash); amount is
    // offered in minor units.
    LPayNowDlg(LProfile& business, const char* method, long long amount);

    // Runs the dialog modally over the parent view with its generated layout; true for
    // OK, with method, cheque number and amount filled.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    bool CmOk() override;
    void CmHelp() override;

    // "現金" or "小切手" after OK.
    char szMethod[kLFixedBufferSize] = {};
    // The trimmed cheque number after OK with cheque chosen; empty otherwise.
    char szChequeNumber[kLFixedBufferSize] = {};
    // Minor units: in, the amount offered; out, the amount as typed.
    long long amount;

private:
    void EvFocusLostAmount();
    // Reads the amount field: a valid amount is taken and shown back formatted; anything
    // else leaves the amount as it was, shows the tip and answers false.
    bool TakeAmount();
    void RefuseAmount();

    LProfile& m_business;
};
