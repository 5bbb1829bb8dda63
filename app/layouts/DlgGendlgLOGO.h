#pragma once
// The generated layout of the settings page of the logo image and its printed height.
// Rectangles in pixels offset by (x, y); a page has no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgLOGOWidth = 680;
inline constexpr int kDlgGendlgLOGOHeight = 124;

template <class TDialog>
void DlgGendlgLOGO(TDialog& d, int x, int y, bool) {
    d.AddStatic(10002, "ロゴの画像ファイル：", LStaticFlags(), x + 18, y + 16, 314, 21);
    d.AddInput(10001, LInputFlags(), x + 340, y + 14, 240);
    d.AddButton(10003, "...", LButtonFlags(), x + 588, y + 14, 74, 21);
    d.AddStatic(10005, "Logo height:", LStaticFlags(), x + 18, y + 48, 321, 21);
    d.AddEditSlider(10004, x + 340, y + 46, 322);
    d.AddPaintControl(10006, x + 18, y + 78, 644, 34, LPaintControlFlags());
}
