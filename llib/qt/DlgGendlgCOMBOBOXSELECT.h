#pragma once
// The generated layout of the choose-or-type dialog: a label, a pull-down list and a
// combo box on one rectangle (the dialog shows one of them), the closing line and the
// standard button row. Rectangles in points offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCOMBOBOXSELECTWidth = 400;
inline constexpr int kDlgGendlgCOMBOBOXSELECTHeight = 125;
inline constexpr const char* kDlgGendlgCOMBOBOXSELECTCaption = "文字を入力してください";

template <class TDialog>
void DlgGendlgCOMBOBOXSELECT(TDialog& d, int x, int y, bool withButtons) {
    // Controls sharing a rectangle wait 2000 pixels to the right while the others come.
    constexpr int kAside = 2000;
    d.AddStatic(101, "ここに文字を入力してください：", LStaticFlags(), x + 18, y + 14, 364, 21);
    d.AddPullDownList(103, x + 18, y + 40, 364, 21);
    d.MoveControlRelPixels(103, kAside, 0);
    d.AddComboBox(104, x + 18, y + 40, 364);
    d.MoveControlRelPixels(104, kAside, 0);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 72, 364);
    if (withButtons) {
        d.AddPushButton(kCmHelp, "", x + 18, y + 88, 21, 21);
        d.AddPushButton(kCmOk, "OK", x + 282, y + 88, 100, 21);
        d._SetButtonStyleOk(kCmOk);
        d.AddPushButton(kCmCancel, "キャンセル", x + 168, y + 88, 100, 21);
        d._SetButtonStyleCancel(kCmCancel);
    }
    d.MoveControlRelPixels(104, -kAside, 0);
    d.MoveControlRelPixels(103, -kAside, 0);
}
