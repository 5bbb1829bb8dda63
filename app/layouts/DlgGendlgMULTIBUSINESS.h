#pragma once
// The generated layout of the multiple-business dialog: the list of businesses, add and
// delete, the closing line and the button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgMULTIBUSINESSWidth = 480;
inline constexpr int kDlgGendlgMULTIBUSINESSHeight = 331;
inline constexpr const char* kDlgGendlgMULTIBUSINESSCaption = "複数の会社";

template <class TDialog>
void DlgGendlgMULTIBUSINESS(TDialog& d, int x, int y, bool withButtons) {
    LListFlags single;
    single.flags[4] = 1;
    d.AddStatic(102, "会社を選択", LStaticFlags(), x + 18, y + 14, 444, 21);
    d.AddList(103, single, x + 18, y + 40, 444, 170);
    d.AddButton(106, "新規会社を追加", LButtonFlags(), x + 18, y + 220, 219, 21);
    d.AddButton(107, "会社を削除", LButtonFlags(), x + 243, y + 220, 219, 21);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 278, 444);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 294);
    d.AddPushButton(kCmOk, "完了", x + 362, y + 294, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "戻る", x + 248, y + 294, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
