#pragma once
// The generated layout of the e-mail details prompt: the address list with its remember
// box, the choice between a PDF attachment and the message body, the optional comment,
// the closing line and the button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgEMAILDETAILSWidth = 640;
inline constexpr int kDlgGendlgEMAILDETAILSHeight = 365;
inline constexpr const char* kDlgGendlgEMAILDETAILSCaption = "電子メールアドレス";

template <class TDialog>
void DlgGendlgEMAILDETAILS(TDialog& d, int x, int y, bool withButtons) {
    LEditFlags comment;
    comment.bBorder = true;
    comment.bVScroll = true;
    comment.bAutoResize = true;
    d.AddStatic(102, "請求書の送信先となる電子メールアドレスを入力してください：", LStaticFlags(),
                x + 18, y + 14, 604, 21);
    d.AddInput(103, LInputFlags(), x + 18, y + 40, 604);
    d.AddCheckBox(104, "この取引先用にこの電子メールアドレスを保存する。", x + 18, y + 72, 604, 21);
    d.AddGroup(106, "", x + 18, y + 98, 604, 92);
    // The two sending forms are a group of their own.
    d.AddRadioButtonGroup();
    d.AddRadioButton(108, "請求書をPDF形式で電子メールに添付する。", x + 30, y + 124, 578, 21);
    d.AddRadioButton(109, "請求書を電子メール本文に挿入する。", x + 30, y + 150, 578, 21);
    d.AddStatic(111, "電子メールにコメントを記載することも可能です：", LStaticFlags(), x + 18,
                y + 200, 604, 21);
    d.AddEdit(112, comment, x + 18, y + 226, 604, 76);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 312, 604);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 328);
    d.AddPushButton(kCmOk, "送信", x + 522, y + 328, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 408, y + 328, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
