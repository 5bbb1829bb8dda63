#pragma once
// The generated layout of the invoice captions page: on two tabs sharing one area, the
// printed captions edited in place and the buttons of the five kinds of text attributes.
// Rectangles in pixels offset by (x, y); no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgINVOICETEXTWidth = 680;
inline constexpr int kDlgGendlgINVOICETEXTHeight = 410;

template <class TDialog>
void DlgGendlgINVOICETEXT(TDialog& d, int x, int y, bool) {
    d.AddStatic(10003, "請求書の名称", LStaticFlags(), x + 18, y + 14, 112, 21);
    d.AddHLine(10002, x + 130, y + 22, 532);
    d.AddTabControl(10005, x + 18, y + 43, 644, 357);
    d.AddStatic(10009, "ヘッダを変更する場合は右カラムの文字をクリック。", LStaticFlags(), x + 34,
                y + 83, 612, 46);
    d.AddList(10010, LListFlags(), x + 34, y + 141, 612, 255);
    d.AddRadioButtonGroup();
    d.AddRadioButton(10012, "同じ文字属性を全体に使う", x + 34, y + 83, 612, 21);
    d.AddButton(10013, "全体の文字属性...", LButtonFlags(), x + 356, y + 109, 290, 21);
    d.AddRadioButton(10014, "各項目にそれぞれのテキスト属性を設定する", x + 34, y + 141, 612, 21);
    d.AddButton(10015, "請求書の名称...", LButtonFlags(), x + 356, y + 167, 290, 21);
    d.AddButton(10016, "会社名...", LButtonFlags(), x + 356, y + 199, 290, 21);
    d.AddButton(10017, "ヘッダ名...", LButtonFlags(), x + 356, y + 231, 290, 21);
    d.AddButton(10018, "その他の名称...", LButtonFlags(), x + 356, y + 263, 290, 21);
}
