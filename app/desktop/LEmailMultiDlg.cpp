/*
 * Collects how several documents are to be addressed and leaves the answers in the dialog's public
 * fields. InitDialog presets one address for all, Command switches the dependent controls when the
 * other way is picked, and CmOk copies the choices out, then validates the address only if it is
 * going to be used.
 */
#include "app/desktop/LEmailMultiDlg.h"

#include "app/desktop/LRecipientPromptFields.h"
#include "app/layouts/DlgGendlgEMAILMULTI.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LEmail.h"

namespace {
constexpr int kBubbleError = 2;
}

bool LEmailMultiDlg::Open(QWidget* parentView) {
    OpenGenData gen(kDlgGendlgEMAILMULTICaption, kDlgGendlgEMAILMULTIWidth,
                    kDlgGendlgEMAILMULTIHeight, DlgGendlgEMAILMULTI<LDialog>, false);
    return LDialog::Open(parentView, gen);
}

void LEmailMultiDlg::InitDialog() {
    SetRadioCheck(kIdEmailMultiAllToOne, true);
    SetRadioCheck(kIdEmailMultiPrompt, true);
    EnableChoices(true);
}

void LEmailMultiDlg::EnableChoices(bool allToOne) {
    EnableControl(kIdEmailMultiAddress, allToOne);
    EnableControl(kIdEmailMultiPrompt, !allToOne);
    EnableControl(kIdEmailMultiSkip, !allToOne);
}

void LEmailMultiDlg::Command(int id, int detail) {
    if (id == kIdEmailMultiAllToOne || id == kIdEmailMultiToCustomers) {
        EnableChoices(id == kIdEmailMultiAllToOne);
        return;
    }
    LDialog::Command(id, detail);
}

bool LEmailMultiDlg::CmOk() {
    bSendAllToOne = GetRadioCheck(kIdEmailMultiAllToOne);
    // A list too long for the buffer is refused, never cut.
    const bool fits = LPromptReadTrimmedField(*this, kIdEmailMultiAddress, szAddress);
    // With customers' own addresses chosen, an overlong list does not stop OK; the field then
    // comes back empty.
    if (!fits)
        szAddress[0] = 0;
    bSendToCustomers = GetRadioCheck(kIdEmailMultiToCustomers);
    // Read even while disabled, and Prompt is preset, so these two mean something only when
    // bSendToCustomers is set.
    bPromptIfMissing = GetRadioCheck(kIdEmailMultiPrompt);
    bSkipIfMissing = GetRadioCheck(kIdEmailMultiSkip);
    if (bSendAllToOne && !(fits && LEmail::ValidateAddress(szAddress))) {
        BubbleTipShow(bubbleTip, kIdEmailMultiAddress, kEmailMultiAddressRefused, kBubbleError);
        return false;
    }
    return true;
}

void LEmailMultiDlg::CmHelp() {
    LOpenHelpPage(hWindow, "emailmulti");
}
