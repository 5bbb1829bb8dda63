#pragma once
// The generated layout of the salesperson dialog: the name in its group box, then the
// button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgSALESPERSONWidth = 680;
inline constexpr int kDlgGendlgSALESPERSONHeight = 123;
inline constexpr const char* kDlgGendlgSALESPERSONCaption = "営業担当者";

template <class TDialog>
void DlgGendlgSALESPERSON(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(101, "営業担当者の情報", x + 18, y + 14, 644, 62);
    d.AddStatic(103, "名前：", LStaticFlags(), x + 30, y + 42, 210, 21);
    d.AddInput(102, LInputFlags(), x + 248, y + 40, 400);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 86);
    d.AddPushButton(kCmOk, "OK", x + 562, y + 86, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 448, y + 86, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
