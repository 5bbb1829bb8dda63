#pragma once
// The generated layout of the currency change dialog: symbol, name, position, digits and
// the two number symbols, the closing line and the button row. Rectangles in pixels
// offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCHANGECURRENCYWidth = 800;
inline constexpr int kDlgGendlgCHANGECURRENCYHeight = 255;
inline constexpr const char* kDlgGendlgCHANGECURRENCYCaption = "通貨を追加/変更";

template <class TDialog>
void DlgGendlgCHANGECURRENCY(TDialog& d, int x, int y, bool withButtons) {
    d.AddStatic(104, "通貨記号：", LStaticFlags(), x + 18, y + 16, 604, 21);
    d.AddComboBox(103, x + 622, y + 14, 160);
    d.AddStatic(106, "通貨名：", LStaticFlags(), x + 18, y + 48, 604, 21);
    d.AddComboBox(105, x + 622, y + 46, 160);
    d.AddPullDownList(107, x + 622, y + 78, 160, 21);
    d.AddStatic(108, "通貨の表示位置：", LStaticFlags(), x + 18, y + 80, 603, 21);
    d.AddPullDownList(109, x + 622, y + 108, 160, 21);
    d.AddStatic(110, "金額の桁数：", LStaticFlags(), x + 18, y + 110, 603, 21);
    d.AddStatic(112, "小数点記号:", LStaticFlags(), x + 18, y + 140, 596, 21);
    d.AddInput(111, LInputFlags(), x + 622, y + 138, 160);
    d.AddStatic(114, "千単位の区切り記号：", LStaticFlags(), x + 18, y + 172, 596, 21);
    d.AddInput(113, LInputFlags(), x + 622, y + 170, 160);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 202, 764);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 218);
    d.AddPushButton(kCmOk, "OK", x + 682, y + 218, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 568, y + 218, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
