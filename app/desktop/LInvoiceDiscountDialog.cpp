/*
 * Asks how a discount is to be given and hands the answer back in public members. Open runs the
 * dialog modally, InitDialog ticks the stored kind, EnableControls keeps only the ticked choice's
 * fields usable, and CmOk turns that choice into kind plus amount or rate. The stored
 * "DiscountType" is read here but not written, so keeping a new choice is up to the caller.
 */
#include "app/desktop/LInvoiceDiscountDialog.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/layouts/DlgGendlgAPPLYDISCOUNT.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LWebPage.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int kMaxRate = 100;
constexpr const char* kAmountRefused = "有効な値を入力してください。";
constexpr int kBubbleError = 2;

} // namespace

LInvoiceDiscountDialog::LInvoiceDiscountDialog(LProfile& profile, const char* documentWord)
    : m_profile(profile), m_documentWord(documentWord ? documentWord : "") {}

bool LInvoiceDiscountDialog::Open(QWidget* parentView) {
    OpenGenData gen(kDlgGendlgAPPLYDISCOUNTCaption, kDlgGendlgAPPLYDISCOUNTWidth,
                    kDlgGendlgAPPLYDISCOUNTHeight, DlgGendlgAPPLYDISCOUNT<LDialog>, true);
    return LDialog::Open(parentView, gen);
}

void LInvoiceDiscountDialog::InitDialog() {
    LRecord invoiceOptions;
    LOptionRecordOpen(m_profile, invoiceOptions, kLInvoiceOptionsRecord);
    const int stored = LOptionGetInt(invoiceOptions, kLInvoiceOptionsRecord, "DiscountType");
    // A stored value other than 1 or 2, 0 included, ticks the fixed amount.
    const int checked = stored == kDiscountKindPerLine     ? kIdDiscountDlgPerLine
                        : stored == kDiscountKindWholeRate ? kIdDiscountDlgWholeRate
                                                           : kIdDiscountDlgFixedAmount;
    SetRadioCheck(checked, true);
    UDInit(kIdDiscountDlgRate, 0, kMaxRate, 1);
    const std::string word = m_documentWord;
    SetRadioText(kIdDiscountDlgFixedAmount, (word + "全体から一定の金額を割引").c_str());
    SetRadioText(kIdDiscountDlgWholeRate, (word + "全体に同率の割引を適用").c_str());
    SetButtonText(kCmOk, "適用する");
    SetButtonText(kCmCancel, "戻る");
}

void LInvoiceDiscountDialog::EnableControls() {
    // With the per-line radio ticked both flags are false, so the amount and the rate are both
    // greyed.
    const bool fixedAmount = GetRadioCheck(kIdDiscountDlgFixedAmount);
    const bool wholeRate = GetRadioCheck(kIdDiscountDlgWholeRate);
    EnableControl(kIdDiscountDlgAmount, fixedAmount);
    EnableControl(kIdDiscountDlgAmountLabel, fixedAmount);
    UDEnable(kIdDiscountDlgRate, wholeRate);
    EnableControl(kIdDiscountDlgRateArrows, wholeRate);
    EnableControl(kIdDiscountDlgRateLabel, wholeRate);
}

// Writes only the result member of the ticked kind and leaves the other at its earlier value, so a
// caller must look at kind first. Text parsed as 500 or as -500 minor units gives an amount of
// -500 either way.
bool LInvoiceDiscountDialog::CmOk() {
    if (GetRadioCheck(kIdDiscountDlgFixedAmount)) {
        char text[kLFixedBufferSize];
        GetText(kIdDiscountDlgAmount, text);
        // A refusal returns before kind or amount is assigned, so the dialog stays open with its
        // result unchanged.
        if (!LQVValidateCurrency(m_profile, text)) {
            BubbleTipShow(bubbleTip, kIdDiscountDlgAmount, kAmountRefused, kBubbleError);
            return false;
        }
        // What comes off, whichever sign was typed.
        amount = -std::llabs(LLocaleFormatTextToCurrency(m_profile.GetCurrencyProfile(), text));
        kind = kDiscountKindFixedAmount;
    } else if (GetRadioCheck(kIdDiscountDlgWholeRate)) {
        // Read as an int, so the rate holds whole percents although the member is a double.
        rate = UDGetInt(kIdDiscountDlgRate);
        kind = kDiscountKindWholeRate;
    } else {
        kind = kDiscountKindPerLine;
    }
    return true;
}

void LInvoiceDiscountDialog::CmHelp() {
    LOpenHelpPage(hWindow, "applydiscount");
}
