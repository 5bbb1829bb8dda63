#pragma once
// The generated layout of the recipient e-mail prompt: the address list with its
// remember box, the optional comment, the closing line and the button row. Rectangles in
// pixels offset by (x, y).

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgEMAILPROMPTWidth = 640;
inline constexpr int kDlgGendlgEMAILPROMPTHeight = 317;
inline constexpr const char* kDlgGendlgEMAILPROMPTCaption = "電子メールアドレス";

template <class TDialog>
void DlgGendlgEMAILPROMPT(TDialog& d, int x, int y, bool withButtons) {
    LEditFlags comment;
    comment.bBorder = true;
    comment.bVScroll = true;
    comment.bAutoResize = true;
    d.AddStatic(102, "送信先の電子メールアドレスを入力してください：", LStaticFlags(), x + 18,
                y + 14, 604, 21);
    d.AddInput(103, LInputFlags(), x + 18, y + 40, 604);
    d.AddCheckBox(104, "この電子メールアドレスを記憶する", x + 18, y + 72, 604, 21);
    d.AddStatic(106, "電子メールにコメントを記載することも可能です：", LStaticFlags(), x + 18,
                y + 114, 604, 21);
    d.AddEdit(107, comment, x + 18, y + 140, 604, 114);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 264, 604);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 280);
    d.AddPushButton(kCmOk, "OK", x + 522, y + 280, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 408, y + 280, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
