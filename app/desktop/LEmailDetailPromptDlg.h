#pragma once
// The e-mail details prompt of invoices, payment receipts and refunds: the address list,
// a remember box, whether the document goes as a PDF attachment or into the message body,
// and a comment. The kind chooses the wording and the help topic.

#include "app/net/LSendWindowSteps.h"
#include "llib/gen/LString.h"
#include "llib/qt/LDialog.h"

class QWidget;

// Control ids of the prompt's layout.
inline constexpr int kIdEmailDetailsLabel = 102;
inline constexpr int kIdEmailDetailsAddress = 103;
inline constexpr int kIdEmailDetailsRemember = 104;
inline constexpr int kIdEmailDetailsFormGroup = 106;
inline constexpr int kIdEmailDetailsAttachPDF = 108;
inline constexpr int kIdEmailDetailsInBody = 109;
inline constexpr int kIdEmailDetailsCommentLabel = 111;
inline constexpr int kIdEmailDetailsComment = 112;

class LEmailDetailPromptDlg : public LDialog {
public:
    // address (kLFixedBufferSize bytes) may be null: the field is then neither filled
    // nor checked. rememberText: null keeps the layout's caption, "" hides the box.
    LEmailDetailPromptDlg(eEmailDetailPromptDlgType kind, char* address,
                          LStringLongTemplate<char>& comment, bool remember,
                          const char* rememberText);

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

    eEmailDetailPromptDlgType eType;
    char* szAddress;
    LStringLongTemplate<char>* strComment;
    bool bRemember;
    bool bAttachPDF = false;
    const char* szRememberText;

private:
    LToolTip m_tools;
};

// Runs the prompt modally over the parent view: true for OK. Both flags come back either
// way; after Cancel the attach flag is false. Any kind but payment and refund words it
// as an invoice.
bool LInvoicePromptEmailDetails(QWidget* parentView, char* address, bool& remember, bool& attachPDF,
                                LStringLongTemplate<char>& comment, const char* rememberText,
                                eEmailDetailPromptDlgType kind);
