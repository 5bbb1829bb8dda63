#pragma once
// The generated layout of the multiple-currency dialog: the list of the business's
// currencies, add, change and delete, the closing line and the button row. Rectangles in
// pixels offset by (x, y).

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgMULTICURRENCIESWidth = 800;
inline constexpr int kDlgGendlgMULTICURRENCIESHeight = 348;
inline constexpr const char* kDlgGendlgMULTICURRENCIESCaption = "複数の通貨";

template <class TDialog>
void DlgGendlgMULTICURRENCIES(TDialog& d, int x, int y, bool withButtons) {
    LListFlags single;
    single.flags[4] = 1;
    d.AddStatic(102, "通貨を選択", LStaticFlags(), x + 18, y + 14, 764, 21);
    d.AddList(103, single, x + 18, y + 40, 764, 170);
    d.AddButton(106, "新規通貨を追加", LButtonFlags(), x + 18, y + 220, 250, 34);
    d.AddButton(107, "通貨を変更", LButtonFlags(), x + 274, y + 220, 251, 34);
    d.AddButton(108, "通貨を削除", LButtonFlags(), x + 531, y + 220, 251, 34);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 295, 764);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 311);
    d.AddPushButton(kCmOk, "選択", x + 682, y + 311, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 568, y + 311, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
