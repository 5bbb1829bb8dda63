#pragma once
// The generated layout of the currency settings page. Rectangles in pixels offset by
// (x, y); a page has no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCURRENCYWidth = 680;
inline constexpr int kDlgGendlgCURRENCYHeight = 138;

template <class TDialog>
void DlgGendlgCURRENCY(TDialog& d, int x, int y, bool) {
    d.AddStatic(10002, "通貨記号：", LStaticFlags(), x + 18, y + 16, 404, 21);
    d.AddComboBox(10001, x + 422, y + 14, 240);
    d.AddStatic(10004, "通貨名：", LStaticFlags(), x + 18, y + 48, 404, 21);
    d.AddComboBox(10003, x + 422, y + 46, 240);
    d.AddPullDownList(10005, x + 422, y + 78, 240, 21);
    d.AddStatic(10006, "通貨記号の表示位置：", LStaticFlags(), x + 18, y + 80, 403, 21);
    d.AddPullDownList(10007, x + 422, y + 108, 240, 21);
    d.AddStatic(10008, "金額の桁数：", LStaticFlags(), x + 18, y + 110, 403, 21);
}
