/*
 * Asks for the recipient addresses and the comment of an outgoing e-mail. LPromptEmailAddress
 * opens the dialog; InitDialog shows the caller's values, and CmOk writes the address and comment
 * back through the caller's pointers, which must stay valid while it is open. The remember flag
 * travels separately, as a copy that is returned once the dialog has closed.
 */
#include "app/desktop/LEmailPromptDlg.h"

#include "app/desktop/LRecipientPromptFields.h"
#include "app/layouts/DlgGendlgEMAILPROMPT.h"
#include "llib/gen/LWebPage.h"

namespace {
constexpr int kBubbleError = 2;
}

LEmailPromptDlg::LEmailPromptDlg(char* address, LStringLongTemplate<char>& comment, bool remember,
                                 const char* rememberText)
    : szAddress(address), strComment(&comment), bRemember(remember), szRememberText(rememberText) {}

void LEmailPromptDlg::InitDialog() {
    UpdateTool(m_tools, kIdEmailPromptAddress, kEmailPromptAddressTooltip, nullptr, nullptr, 0);
    if (szAddress)
        SetText(kIdEmailPromptAddress, szAddress);
    LPromptInitRememberBox(*this, bRemember, szRememberText);
    EditPromptSet(kIdEmailPromptComment, kEmailPromptCommentPlaceholder);
    SetButtonText(kCmOk, kEmailPromptSendTitle);
}

bool LEmailPromptDlg::CmOk() {
    if (szAddress && !LPromptReadAddressList(*this, kIdEmailPromptAddress, szAddress)) {
        BubbleTipShow(bubbleTip, kIdEmailPromptAddress, kEmailPromptAddressRefused, kBubbleError);
        return false;
    }
    // Comes after the address check, so a refused OK changes neither the flag nor the caller's
    // comment.
    bRemember = GetCheck(kIdEmailPromptRemember);
    GetText(kIdEmailPromptComment, *strComment);
    return true;
}

void LEmailPromptDlg::CmHelp() {
    LOpenHelpPage(hWindow, "emailprompt");
}

bool LPromptEmailAddress(QWidget* parentView, char* address, bool& remember,
                         LStringLongTemplate<char>& comment, const char* rememberText) {
    LEmailPromptDlg dialog(address, comment, remember, rememberText);
    LDialog::OpenGenData gen(kDlgGendlgEMAILPROMPTCaption, kDlgGendlgEMAILPROMPTWidth,
                             kDlgGendlgEMAILPROMPTHeight, DlgGendlgEMAILPROMPT<LDialog>, false);
    const bool confirmed = dialog.Open(parentView, gen);
    // Copied without looking at confirmed: only a successful CmOk alters it.
    remember = dialog.bRemember;
    return confirmed;
}
