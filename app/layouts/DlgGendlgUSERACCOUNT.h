#pragma once
// The generated layout of the web account dialog: display name, e-mail address, the
// password twice (hidden), enabled, the privilege, the businesses with their check boxes,
// then the button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgUSERACCOUNTWidth = 480;
inline constexpr int kDlgGendlgUSERACCOUNTHeight = 492;
inline constexpr const char* kDlgGendlgUSERACCOUNTCaption = "ユーザーアカウント";

template <class TDialog>
void DlgGendlgUSERACCOUNT(TDialog& d, int x, int y, bool withButtons) {
    LInputFlags hidden;
    hidden.password = true;
    d.AddStatic(103, "表示名：", LStaticFlags(), x + 18, y + 16, 214, 21);
    d.AddInput(102, LInputFlags(), x + 240, y + 14, 222);
    d.AddStatic(105, "電子メールアドレス：", LStaticFlags(), x + 18, y + 48, 214, 21);
    d.AddInput(104, LInputFlags(), x + 240, y + 46, 222);
    d.AddStatic(107, "パスワード：", LStaticFlags(), x + 18, y + 80, 214, 21);
    d.AddInput(106, hidden, x + 240, y + 78, 222);
    d.AddStatic(109, "パスワードを再入力：", LStaticFlags(), x + 18, y + 112, 214, 21);
    d.AddInput(108, hidden, x + 240, y + 110, 222);
    d.AddCheckBox(110, "アカウントを有効にする", x + 18, y + 142, 444, 21);
    d.AddGroup(111, "ユーザー権限", x + 18, y + 168, 444, 108);
    d.AddRadioButtonGroup();
    d.AddRadioButton(112, "管理者", x + 30, y + 194, 418, 21);
    d.AddRadioButton(113, "ユーザー", x + 30, y + 220, 418, 21);
    d.AddRadioButton(114, "閲覧のみ", x + 30, y + 246, 418, 21);
    d.AddGroup(115, "会社", x + 18, y + 286, 444, 159);
    d.AddList(116, LListFlags(), x + 30, y + 312, 418, 119);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 455);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 455, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 455, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
