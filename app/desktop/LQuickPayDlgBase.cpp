/*
 * Runs a payment dialog from its layout: Open builds the window, InitDialog fills the shared
 * controls and then the subclass's own, and CmOk stores the receipt choice before AcceptPayment
 * decides the result.
 */
#include "app/desktop/LQuickPayDlgBase.h"

#include "app/data/LProfile.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LWebPage.h"

namespace {

constexpr int kBubbleError = 2;

} // namespace

// Only references to layout and profile are kept, so both must outlive the dialog.
LQuickPayDlgBase::LQuickPayDlgBase(const LQuickPayLayout& layout, LProfile& profile,
                                   long long amountDue)
    : m_profile(profile), m_amountDue(amountDue), m_layout(layout) {}

bool LQuickPayDlgBase::Open(QWidget* parentView) {
    OpenGenData gen(m_layout.caption, m_layout.width, m_layout.height, m_layout.builder, true);
    return LDialog::Open(parentView, gen);
}

void LQuickPayDlgBase::InitDialog() {
    ShowMoney(m_layout.amountDueId, m_amountDue);
    SetCheck(m_layout.printReceiptId, printReceipt);
    InitPaymentFields();
    SetFocus(m_layout.focusId);
}

bool LQuickPayDlgBase::CmOk() {
    // Read before the check, so printReceipt follows the box even when AcceptPayment returns
    // false.
    printReceipt = GetCheck(m_layout.printReceiptId);
    return AcceptPayment();
}

void LQuickPayDlgBase::CmHelp() {
    LOpenHelpPage(hWindow, m_layout.helpPage);
}

void LQuickPayDlgBase::ShowMoney(int id, long long amount) {
    char text[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), amount, text, "", false);
    SetText(id, text);
}

void LQuickPayDlgBase::ShowError(int id, const char* text, const char* title) {
    BubbleTipShow(bubbleTip, id, text, kBubbleError, title);
}
