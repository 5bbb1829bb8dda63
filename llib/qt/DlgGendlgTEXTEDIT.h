#pragma once
// The generated layout of the one-line text dialog: a label, the input field, the
// closing line and the standard button row. Rectangles in points offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgTEXTEDITWidth = 480;
inline constexpr int kDlgGendlgTEXTEDITHeight = 125;
inline constexpr const char* kDlgGendlgTEXTEDITCaption = "文字を入力してください";

template <class TDialog>
void DlgGendlgTEXTEDIT(TDialog& d, int x, int y, bool withButtons) {
    d.AddStatic(101, "ここに文字を入力してください：", LStaticFlags(), x + 18, y + 14, 444, 21);
    d.AddInput(102, LInputFlags(), x + 18, y + 40, 444);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 72, 444);
    if (!withButtons)
        return;
    d.AddPushButton(kCmHelp, "", x + 18, y + 88, 21, 21);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 88, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 88, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
