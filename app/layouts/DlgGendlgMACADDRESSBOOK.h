#pragma once
// The generated layout of the address-book import: the people with their check boxes, the
// buttons that check all or none, the closing line and the button row. Rectangles in
// pixels offset by (x, y).

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgMACADDRESSBOOKWidth = 960;
inline constexpr int kDlgGendlgMACADDRESSBOOKHeight = 364;
inline constexpr const char* kDlgGendlgMACADDRESSBOOKCaption = "アカウントを選択する";

template <class TDialog>
void DlgGendlgMACADDRESSBOOK(TDialog& d, int x, int y, bool withButtons) {
    d.AddList(101, LListFlags(), x + 18, y + 14, 924, 255);
    d.AddPushButton(103, "全て選択する", x + 18, y + 279, 160, 21);
    d.AddPushButton(104, "何も選択しない", x + 184, y + 279, 160, 21);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 311, 924);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 327);
    d.AddPushButton(kCmOk, "OK", x + 842, y + 327, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 728, y + 327, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
