#pragma once
// The generated layout of the quick sale's cheque dialog: the cheque number and the
// amount due with their labels, the receipt box, the closing line and the button row.
// Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgQPAYCHECKWidth = 480;
inline constexpr int kDlgGendlgQPAYCHECKHeight = 157;
inline constexpr const char* kDlgGendlgQPAYCHECKCaption = "小切手で支払う";

template <class TDialog>
void DlgGendlgQPAYCHECK(TDialog& d, int x, int y, bool withButtons) {
    LInputFlags readOnly;
    readOnly.readOnly = true;
    readOnly.align = 2;
    d.AddStatic(102, "小切手番号：", LStaticFlags(), x + 18, y + 16, 214, 21);
    d.AddInput(101, LInputFlags(), x + 240, y + 14, 222);
    d.AddStatic(104, "請求金額：", LStaticFlags(), x + 18, y + 48, 214, 21);
    d.AddInput(103, readOnly, x + 240, y + 46, 222);
    d.AddCheckBox(105, "領収書を印刷", x + 18, y + 78, 444, 21);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 104, 444);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 120);
    d.AddPushButton(kCmOk, "受領", x + 362, y + 120, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "戻る", x + 248, y + 120, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
