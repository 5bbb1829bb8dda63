/*
 * Asks how an invoice is paid and how much, and leaves the answer in public fields for the caller.
 * The amount passes through TakeAmount both when its field loses the focus and on OK, so the field
 * and the amount member agree before the dialog is accepted. The fields count as an answer only
 * when Open returned true.
 */
#include "app/desktop/LPayNowDlg.h"

#include "app/data/LInvoicePayment.h"
#include "app/data/LProfile.h"
#include "app/data/LTypedAmount.h"
#include "app/layouts/DlgGendlgINVOICEPAYNOW.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LWebPage.h"

#include <strings.h>

#include <cstring>

namespace {

constexpr int kBubbleError = 2;

// The limit is fixed, so out must be a buffer of kLFixedBufferSize.
void CopyText(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
}

} // namespace

LPayNowDlg::LPayNowDlg(LProfile& business, const char* method, long long amountOffered)
    : amount(amountOffered), m_business(business) {
    if (method)
        CopyText(szMethod, method);
}

bool LPayNowDlg::Open(QWidget* parentView) {
    OpenGenData gen(kDlgGendlgINVOICEPAYNOWCaption, kDlgGendlgINVOICEPAYNOWWidth,
                    kDlgGendlgINVOICEPAYNOWHeight, DlgGendlgINVOICEPAYNOW<LDialog>, true);
    return LDialog::Open(parentView, gen);
}

void LPayNowDlg::InitDialog() {
    SetButtonText(kCmOk, kPayNowOkText);
    char text[kLFixedBufferSize];
    LQVFormatTypedAmount(m_business, amount, text);
    SetText(kIdPayNowAmount, text);
    HandleEditTextFocusLost(kIdPayNowAmount, kCmPayNowAmountFocusLost);
    // Whatever is not the cheque method, the empty text of a null method included, starts as cash.
    const bool cheque = strcasecmp(szMethod, kLPayNowMethodCheque) == 0;
    SetRadioCheck(cheque ? kIdPayNowCheque : kIdPayNowCash, true);
    TextPromptSet(kIdPayNowChequeNumber, kPayNowChequePrompt);
}

void LPayNowDlg::EnableControls() {
    EnableControl(kIdPayNowChequeNumber, GetRadioCheck(kIdPayNowCheque));
}

void LPayNowDlg::Command(int id, int detail) {
    if (id == kCmPayNowAmountFocusLost) {
        EvFocusLostAmount();
        return;
    }
    LDialog::Command(id, detail);
}

void LPayNowDlg::EvFocusLostAmount() {
    TakeAmount();
}

bool LPayNowDlg::TakeAmount() {
    char text[kLFixedBufferSize];
    GetText(kIdPayNowAmount, text);
    // Read into a local first, so that a refused text leaves amount untouched.
    long long typed = 0;
    if (!LQVReadTypedAmount(m_business, text, typed)) {
        RefuseAmount();
        return false;
    }
    amount = typed;
    LQVFormatTypedAmount(m_business, amount, text);
    SetText(kIdPayNowAmount, text);
    return true;
}

void LPayNowDlg::RefuseAmount() {
    BubbleTipShow(bubbleTip, kIdPayNowAmount, kPayNowAmountRefused, kBubbleError);
}

bool LPayNowDlg::CmOk() {
    // What the field shows is what is paid, however the dialog is left.
    if (!TakeAmount())
        return false;
    // Nothing is paid by an amount that is not above 0.
    if (amount <= 0) {
        // The amount member already holds the refused value here: typing 0 passes TakeAmount and
        // stops at this point.
        RefuseAmount();
        return false;
    }
    // The number is read only for a cheque, so one typed before switching back to cash is not
    // handed on.
    if (GetRadioCheck(kIdPayNowCheque)) {
        CopyText(szMethod, kLPayNowMethodCheque);
        GetTextAndTrim(kIdPayNowChequeNumber, szChequeNumber);
    } else {
        CopyText(szMethod, kLPayNowMethodCash);
    }
    return true;
}

void LPayNowDlg::CmHelp() {
    LOpenHelpPage(hWindow, "invoicepaynow");
}
