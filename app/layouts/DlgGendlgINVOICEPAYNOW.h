#pragma once
// The generated layout of the pay-now dialog: the amount, the method group with its two
// radio buttons and the cheque number, then the button row. Rectangles in pixels offset
// by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgINVOICEPAYNOWWidth = 480;
inline constexpr int kDlgGendlgINVOICEPAYNOWHeight = 207;
inline constexpr const char* kDlgGendlgINVOICEPAYNOWCaption = "入金方法を選択";

template <class TDialog>
void DlgGendlgINVOICEPAYNOW(TDialog& d, int x, int y, bool withButtons) {
    d.AddStatic(102, "請求金額：", LStaticFlags(), x + 18, y + 16, 214, 21);
    d.AddInput(101, LInputFlags(), x + 240, y + 14, 222);
    d.AddGroup(103, "入金方法", x + 18, y + 46, 444, 114);
    d.AddRadioButton(104, "現金", x + 30, y + 72, 418, 21);
    d.AddRadioButton(105, "小切手", x + 30, y + 98, 418, 21);
    d.AddStatic(107, "小切手番号：", LStaticFlags(), x + 30, y + 126, 202, 21);
    d.AddInput(106, LInputFlags(), x + 240, y + 124, 208);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 170);
    d.AddPushButton(kCmOk, "受領", x + 362, y + 170, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 170, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
