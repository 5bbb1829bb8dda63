#pragma once
// The generated layout of the regional settings page: country, number symbols, printed
// date format and unit of length. Rectangles in pixels offset by (x, y); no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgREGIONALWidth = 680;
inline constexpr int kDlgGendlgREGIONALHeight = 168;

template <class TDialog>
void DlgGendlgREGIONAL(TDialog& d, int x, int y, bool) {
    d.AddPullDownList(10001, x + 422, y + 14, 240, 21);
    d.AddStatic(10002, "国：", LStaticFlags(), x + 18, y + 16, 403, 21);
    d.AddStatic(10004, "小数点記号：", LStaticFlags(), x + 18, y + 46, 396, 21);
    d.AddInput(10003, LInputFlags(), x + 422, y + 44, 240);
    d.AddStatic(10006, "千単位の区切り記号", LStaticFlags(), x + 18, y + 78, 396, 21);
    d.AddInput(10005, LInputFlags(), x + 422, y + 76, 240);
    d.AddPullDownList(10007, x + 422, y + 108, 240, 21);
    d.AddStatic(10008, "日付の表示形式：", LStaticFlags(), x + 18, y + 110, 403, 21);
    d.AddPullDownList(10009, x + 422, y + 138, 240, 21);
    d.AddStatic(10010, "長さの単位：", LStaticFlags(), x + 18, y + 140, 403, 21);
}
