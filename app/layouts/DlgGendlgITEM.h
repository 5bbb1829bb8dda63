#pragma once
// The generated layout of the item sheet's item tab: code, description, unit price and
// tax, each beside its label. The sheet gives the buttons. Rectangles in pixels offset by
// (x, y).

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgITEMWidth = 652;
inline constexpr int kDlgGendlgITEMHeight = 194;
inline constexpr const char* kDlgGendlgITEMCaption = "品目";

template <class TDialog>
void DlgGendlgITEM(TDialog& d, int x, int y, bool) {
    d.AddStatic(14602, "品目コード：", LStaticFlags(), x + 18, y + 16, 300, 21);
    d.AddInput(14601, LInputFlags(), x + 326, y + 14, 308);
    d.AddStatic(14604, "品名：", LStaticFlags(), x + 18, y + 49, 308, 21);
    d.AddEdit(14603, LEditFlags(), x + 326, y + 46, 308, 76);
    d.AddStatic(14606, "単価（価格またはレート）：", LStaticFlags(), x + 18, y + 134, 300, 21);
    d.AddInput(14605, LInputFlags(), x + 326, y + 132, 308);
    d.AddPullDownList(14607, x + 326, y + 164, 308, 21);
    d.AddStatic(14608, "税金：", LStaticFlags(), x + 18, y + 166, 307, 21);
}
