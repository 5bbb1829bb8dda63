#pragma once
// The generated layout of the advanced routing dialog: the local port, address mode and
// address; the public port, address mode, address and the connection test; the closing
// line and the button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgADVROUTINGWidth = 544;
inline constexpr int kDlgGendlgADVROUTINGHeight = 361;
inline constexpr const char* kDlgGendlgADVROUTINGCaption = "ルーティングの詳細オプション";

template <class TDialog>
void DlgGendlgADVROUTING(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(101, "ローカルアクセス", x + 18, y + 14, 508, 118);
    d.AddStatic(104, "ローカルポート：", LStaticFlags(), x + 30, y + 42, 394, 21);
    d.AddInputUpDown(102, LInputFlags(), x + 432, y + 40, 80);
    d.AddPullDownList(105, x + 192, y + 72, 320, 21);
    d.AddStatic(106, "モード：", LStaticFlags(), x + 30, y + 74, 161, 21);
    d.AddStatic(108, "アドレス：", LStaticFlags(), x + 30, y + 102, 156, 21);
    d.AddStatic(109, "", LStaticFlags(), x + 192, y + 102, 320, 21);
    d.AddGroup(110, "パブリックアクセス", x + 18, y + 142, 508, 156);
    d.AddStatic(113, "パブリックポート：", LStaticFlags(), x + 30, y + 170, 394, 21);
    d.AddInputUpDown(111, LInputFlags(), x + 432, y + 168, 80);
    d.AddPullDownList(114, x + 192, y + 200, 320, 21);
    d.AddStatic(115, "モード：", LStaticFlags(), x + 30, y + 202, 161, 21);
    d.AddStatic(117, "アドレス：", LStaticFlags(), x + 30, y + 232, 154, 21);
    d.AddInput(116, LInputFlags(), x + 192, y + 230, 320);
    d.AddStatic(119, "", LStaticFlags(), x + 30, y + 262, 156, 21);
    d.AddPushButton(120, "接続テスト", x + 192, y + 262, 320, 21);
    d.AddHLine(9501, x + 18, y + 308, 508);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 324);
    d.AddPushButton(kCmOk, "OK", x + 426, y + 324, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 312, y + 324, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
