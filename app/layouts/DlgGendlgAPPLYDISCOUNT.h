#pragma once
// The generated layout of the discount dialog: three radio buttons, the amount and the
// rate with their labels, the closing line and the button row. Rectangles in pixels
// offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgAPPLYDISCOUNTWidth = 480;
inline constexpr int kDlgGendlgAPPLYDISCOUNTHeight = 209;
inline constexpr const char* kDlgGendlgAPPLYDISCOUNTCaption = "割引を適用";

template <class TDialog>
void DlgGendlgAPPLYDISCOUNT(TDialog& d, int x, int y, bool withButtons) {
    d.AddRadioButton(101, "請求書全体から一定の金額を割引", x + 18, y + 14, 444, 21);
    d.AddStatic(104, "割引額：", LStaticFlags(), x + 42, y + 42, 332, 21);
    d.AddInput(103, LInputFlags(), x + 382, y + 40, 80);
    d.AddRadioButton(105, "請求書全体に同率の割引を適用", x + 18, y + 72, 444, 21);
    d.AddStatic(109, "割引率：", LStaticFlags(), x + 42, y + 100, 332, 21);
    d.AddInputUpDown(107, LInputFlags(), x + 382, y + 98, 80);
    d.AddRadioButton(110, "行ごとに異なる割引を適用", x + 18, y + 130, 444, 21);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 156, 444);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 172);
    d.AddPushButton(kCmOk, "適用する", x + 362, y + 172, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "戻る", x + 248, y + 172, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
