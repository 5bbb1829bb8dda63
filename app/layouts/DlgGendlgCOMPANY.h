#pragma once
// The generated layout of the settings page of the business's name, number, address and
// contact. Rectangles in pixels offset by (x, y); a page has no button row.

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCOMPANYWidth = 680;
inline constexpr int kDlgGendlgCOMPANYHeight = 250;

template <class TDialog>
void DlgGendlgCOMPANY(TDialog& d, int x, int y, bool) {
    LEditFlags text;
    text.bBorder = true;
    text.bVScroll = true;
    d.AddStatic(10002, "会社名：", LStaticFlags(), x + 18, y + 16, 314, 21);
    d.AddInput(10001, LInputFlags(), x + 340, y + 14, 322);
    d.AddStatic(10004, "登録番号：", LStaticFlags(), x + 18, y + 48, 314, 21);
    d.AddInput(10003, LInputFlags(), x + 340, y + 46, 322);
    d.AddStatic(10006, "住所：", LStaticFlags(), x + 18, y + 81, 322, 21);
    d.AddEdit(10005, text, x + 340, y + 78, 322, 95);
    d.AddStatic(10008, "連絡先詳細： ", LStaticFlags(), x + 18, y + 186, 322, 21);
    d.AddEdit(10007, text, x + 340, y + 183, 322, 57);
}
