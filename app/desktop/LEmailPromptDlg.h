#pragma once
// The recipient e-mail prompt: one or more addresses, a remember box and a comment that
// becomes part of the message. It stores nothing: OK writes the caller's buffer, comment
// and flag, and the caller decides what to remember and send.

#include "llib/gen/LString.h"
#include "llib/qt/LDialog.h"

class QWidget;

// Control ids of the prompt's layout.
inline constexpr int kIdEmailPromptLabel = 102;
inline constexpr int kIdEmailPromptAddress = 103;
inline constexpr int kIdEmailPromptRemember = 104;
inline constexpr int kIdEmailPromptCommentLabel = 106;
inline constexpr int kIdEmailPromptComment = 107;

// The tooltip of the address field in both address prompts.
inline constexpr const char* kEmailPromptAddressTooltip =
    "複数の電子メールアドレスがある場合はコンマで区切ってください";
inline constexpr const char* kEmailPromptAddressRefused =
    "有効な電子メールアドレスを入力してください";
inline constexpr const char* kEmailPromptCommentPlaceholder = "[電子メールの本文を入力（任意）]";
inline constexpr const char* kEmailPromptSendTitle = "送信";

class LEmailPromptDlg : public LDialog {
public:
    // address (kLFixedBufferSize bytes) may be null: the field is then neither filled
    // nor checked. rememberText: null keeps the layout's caption, "" hides the box.
    LEmailPromptDlg(char* address, LStringLongTemplate<char>& comment, bool remember,
                    const char* rememberText);

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

    char* szAddress;
    LStringLongTemplate<char>* strComment;
    bool bRemember;
    const char* szRememberText;

private:
    LToolTip m_tools;
};

// Runs the prompt modally over the parent view: true for OK. The remember flag comes
// back either way (after Cancel as it was passed).
bool LPromptEmailAddress(QWidget* parentView, char* address, bool& remember,
                         LStringLongTemplate<char>& comment, const char* rememberText);
