#pragma once
// The generated layout of the quick sale's cash dialog: the amount due, the change and
// the cash tendered with their labels, the receipt box, the closing line and the button
// row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgQPAYCASHWidth = 480;
inline constexpr int kDlgGendlgQPAYCASHHeight = 189;
inline constexpr const char* kDlgGendlgQPAYCASHCaption = "現金で支払い";

template <class TDialog>
void DlgGendlgQPAYCASH(TDialog& d, int x, int y, bool withButtons) {
    LInputFlags readOnly;
    readOnly.readOnly = true;
    readOnly.align = 2;
    LInputFlags tendered;
    tendered.align = 2;
    d.AddStatic(102, "請求金額：", LStaticFlags(), x + 18, y + 16, 214, 21);
    d.AddInput(101, readOnly, x + 240, y + 14, 222);
    d.AddStatic(104, "釣り銭：", LStaticFlags(), x + 18, y + 48, 214, 21);
    d.AddInput(103, readOnly, x + 240, y + 46, 222);
    d.AddStatic(106, "現金：", LStaticFlags(), x + 18, y + 80, 214, 21);
    d.AddInput(105, tendered, x + 240, y + 78, 222);
    d.AddCheckBox(107, "領収書を印刷", x + 18, y + 110, 444, 21);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 136, 444);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 152);
    d.AddPushButton(kCmOk, "受領", x + 362, y + 152, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "戻る", x + 248, y + 152, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
