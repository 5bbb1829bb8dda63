/*
 * Asks for the recipients of an invoice, payment or refund document, how it is to travel and a
 * comment, then hands the answers back to the caller. LInvoicePromptEmailDetails builds the dialog
 * on the stack and opens it; InitDialog fills the controls, and CmOk reads them back. The address
 * and comment are written straight through the caller's pointers, while the two flags wait in the
 * dialog until the function copies them out after it closes.
 */
#include "app/desktop/LEmailDetailPromptDlg.h"

#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LRecipientPromptFields.h"
#include "app/layouts/DlgGendlgEMAILDETAILS.h"
#include "llib/gen/LWebPage.h"

namespace {

constexpr int kBubbleError = 2;

// The wording of the kinds that differ from the layout's invoice texts.
struct KindTexts {
    const char* addressPrompt;
    const char* attachPDF;
    const char* inBody;
};
constexpr KindTexts kPaymentTexts = {
    "入金明細書の送信先となる電子メールアドレスを入力してください：",
    "入金明細書をPDF形式で電子メールに添付する。", "入金明細書を電子メール本文に挿入する。"};
constexpr KindTexts kRefundTexts = {
    "返金明細書の送信先となる電子メールアドレスを入力してください：",
    "返金明細書をPDF形式で電子メールに添付する。", "返金明細書を電子メール本文に挿入する。"};

// Null means that the layout's own invoice wording stays, so a kind without an entry here still
// gets a complete prompt.
const KindTexts* TextsOfKind(eEmailDetailPromptDlgType kind) {
    switch (kind) {
    case kEmailDetailPayment:
        return &kPaymentTexts;
    case kEmailDetailRefund:
        return &kRefundTexts;
    default:
        return nullptr;
    }
}

} // namespace

// Address, comment and remember text are kept as pointers, not copies, so all three must outlive
// the dialog.
LEmailDetailPromptDlg::LEmailDetailPromptDlg(eEmailDetailPromptDlgType kind, char* address,
                                             LStringLongTemplate<char>& comment, bool remember,
                                             const char* rememberText)
    : eType(kind), szAddress(address), strComment(&comment), bRemember(remember),
      szRememberText(rememberText) {}

void LEmailDetailPromptDlg::InitDialog() {
    UpdateTool(m_tools, kIdEmailDetailsAddress, kEmailPromptAddressTooltip, nullptr, nullptr, 0);
    if (szAddress)
        SetText(kIdEmailDetailsAddress, szAddress);
    LPromptInitRememberBox(*this, bRemember, szRememberText);
    EditPromptSet(kIdEmailDetailsComment, kEmailPromptCommentPlaceholder);
    SetButtonText(kCmOk, kEmailPromptSendTitle);
    // Attachment is the preset; CmOk reads this one button, so the message body counts as the
    // choice whenever it is off.
    SetRadioCheck(kIdEmailDetailsAttachPDF, true);
    if (const KindTexts* texts = TextsOfKind(eType)) {
        SetStaticText(kIdEmailDetailsLabel, texts->addressPrompt);
        SetRadioText(kIdEmailDetailsAttachPDF, texts->attachPDF);
        SetRadioText(kIdEmailDetailsInBody, texts->inBody);
    }
}

bool LEmailDetailPromptDlg::CmOk() {
    if (szAddress && !LPromptReadAddressList(*this, kIdEmailDetailsAddress, szAddress)) {
        BubbleTipShow(bubbleTip, kIdEmailDetailsAddress, kEmailPromptAddressRefused, kBubbleError);
        return false;
    }
    // Reached only once the address has passed, so a refused OK leaves the flags and the caller's
    // comment as they were.
    bRemember = GetCheck(kIdEmailDetailsRemember);
    bAttachPDF = GetRadioCheck(kIdEmailDetailsAttachPDF);
    GetText(kIdEmailDetailsComment, *strComment);
    return true;
}

void LEmailDetailPromptDlg::CmHelp() {
    const char* topic = eType == kEmailDetailRefund    ? "refundemaildetails"
                        : eType == kEmailDetailPayment ? "paymentemaildetails"
                                                       : "emaildetails";
    LOpenHelpPage(hWindow, topic);
}

bool LInvoicePromptEmailDetails(QWidget* parentView, char* address, bool& remember, bool& attachPDF,
                                LStringLongTemplate<char>& comment, const char* rememberText,
                                eEmailDetailPromptDlgType kind) {
    LEmailDetailPromptDlg dialog(kind, address, comment, remember, rememberText);
    LDialog::OpenGenData gen(kDlgGendlgEMAILDETAILSCaption, kDlgGendlgEMAILDETAILSWidth,
                             kDlgGendlgEMAILDETAILSHeight, DlgGendlgEMAILDETAILS<LDialog>, false);
    const bool confirmed = dialog.Open(parentView, gen);
    // CmOk is what changes bRemember, so after Cancel this writes back the value passed in.
    remember = dialog.bRemember;
    attachPDF = confirmed && dialog.bAttachPDF;
    return confirmed;
}
