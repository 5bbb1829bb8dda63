#pragma once
// The generated layout of the text-attributes dialog: font (the list is added by the
// dialog), size, bold and italic, colour and alignment, with Help, Cancel and OK.
// Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr const char* kDlgGendlgTEXTATTRIBUTESCaption = "文字属性";
inline constexpr int kDlgGendlgTEXTATTRIBUTESWidth = 480;
inline constexpr int kDlgGendlgTEXTATTRIBUTESHeight = 249;

template <class TDialog>
void DlgGendlgTEXTATTRIBUTES(TDialog& d, int x, int y, bool) {
    LButtonFlags toggle;
    toggle.toggleLook = true;
    d.AddStatic(102, "フォント：", LStaticFlags(), x + 18, y + 14, 444, 21);
    d.AddPullDownList(104, x + 222, y + 56, 240, 21);
    d.AddStatic(105, "サイズ：", LStaticFlags(), x + 18, y + 58, 203, 21);
    d.AddStatic(107, "デザイン：", LStaticFlags(), x + 18, y + 86, 194, 21);
    d.AddButton(108, "B", toggle, x + 218, y + 86, 80, 21);
    d.AddButton(109, "I", toggle, x + 304, y + 86, 80, 21);
    d.AddStatic(111, "色：", LStaticFlags(), x + 18, y + 118, 198, 21);
    d.AddPaintControl(112, x + 222, y + 118, 240, 34, LPaintControlFlags());
    d.AddStatic(114, "配置：", LStaticFlags(), x + 18, y + 164, 198, 21);
    LButtonFlags alignment = toggle;
    alignment.imageStyle = 1;
    d.AddButton(116, "", alignment, x + 222, y + 164, 76, 21);
    d.AddButton(117, "", alignment, x + 304, y + 164, 76, 21);
    d.AddButton(118, "", alignment, x + 386, y + 164, 76, 21);
    d.AddHLine(9501, x + 18, y + 196, 444);
    d.AddHelp(x + 18, y + 212);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 212, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 212, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
