#pragma once
// The generated layout of the item sheet's inventory tab: the management box and the
// three stock levels beside their labels. The sheet gives the buttons. Rectangles in
// pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgINVENTORYWidth = 652;
inline constexpr int kDlgGendlgINVENTORYHeight = 136;
inline constexpr const char* kDlgGendlgINVENTORYCaption = "在庫";

template <class TDialog>
void DlgGendlgINVENTORY(TDialog& d, int x, int y, bool) {
    d.AddCheckBox(15601, "在庫レベルの管理", x + 18, y + 14, 616, 21);
    d.AddStatic(15603, "実在庫数：", LStaticFlags(), x + 18, y + 42, 300, 21);
    d.AddInput(15602, LInputFlags(), x + 326, y + 40, 308);
    d.AddStatic(15605, "適正在庫数：", LStaticFlags(), x + 18, y + 74, 300, 21);
    d.AddInput(15604, LInputFlags(), x + 326, y + 72, 308);
    d.AddStatic(15607, "発注点在庫数：", LStaticFlags(), x + 18, y + 106, 300, 21);
    d.AddInput(15606, LInputFlags(), x + 326, y + 104, 308);
}
