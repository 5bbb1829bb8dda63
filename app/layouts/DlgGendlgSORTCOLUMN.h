#pragma once
// The generated layout of the report prompt that asks for the sort column and the
// direction. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgSORTCOLUMNWidth = 520;
inline constexpr int kDlgGendlgSORTCOLUMNHeight = 117;
inline constexpr const char* kDlgGendlgSORTCOLUMNCaption = "並べ替えの基準値を選択";

inline constexpr int kIdSortColumnList = 102;
inline constexpr int kIdSortColumnLabel = 103;
inline constexpr int kIdSortColumnDescending = 105;
inline constexpr int kIdSortColumnAscending = 106;

template <class TDialog>
void DlgGendlgSORTCOLUMN(TDialog& d, int x, int y, bool withButtons) {
    d.AddPullDownList(kIdSortColumnList, x + 260, y + 14, 242, 21);
    d.AddStatic(kIdSortColumnLabel, "このカラムを基準に並べ替え：", LStaticFlags(), x + 18, y + 16,
                241, 21);
    d.AddRadioButtonGroup();
    d.AddRadioButton(kIdSortColumnDescending, "降順", x + 260, y + 44, 104, 21);
    d.AddRadioButton(kIdSortColumnAscending, "昇順", x + 372, y + 44, 130, 21);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 80);
    d.AddPushButton(kCmOk, "OK", x + 402, y + 80, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 288, y + 80, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
