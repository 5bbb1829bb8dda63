#pragma once
// The generated layout of the several-documents e-mail dialog: one typed address for
// all or each customer's own, and what to do when a customer has none; then the button
// row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgEMAILMULTIWidth = 480;
inline constexpr int kDlgGendlgEMAILMULTIHeight = 267;
inline constexpr const char* kDlgGendlgEMAILMULTICaption = "複数にメールを送信";

template <class TDialog>
void DlgGendlgEMAILMULTI(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(101, "電子メールを送信：", x + 18, y + 14, 444, 206);
    d.AddRadioButton(102, "全てをこの電子メールアドレスに送信", x + 30, y + 40, 418, 21);
    d.AddRadioButton(104, "取引先の電子メールアドレスに送信", x + 30, y + 98, 418, 21);
    d.AddInput(103, LInputFlags(), x + 50, y + 66, 398);
    d.AddGroup(105, "取引先の電子メールアドレスが未記入の場合：", x + 50, y + 124, 398, 82);
    d.AddRadioButton(106, "電子メールアドレスのプロンプトを表示", x + 62, y + 150, 372, 21);
    d.AddRadioButton(107, "取引先をスキップ", x + 62, y + 176, 372, 21);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 230);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 230, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 230, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
