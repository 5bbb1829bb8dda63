#pragma once
// The generated layout of the customer sheet's other tab: ship-to address, sending method,
// tax exemption, payment terms with their days, salesperson, notes and the group with the
// button that opens the group list. The sheet gives the buttons. Rectangles in pixels
// offset by (x, y).

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCUSTOMEROTHERWidth = 652;
inline constexpr int kDlgGendlgCUSTOMEROTHERHeight = 364;
inline constexpr const char* kDlgGendlgCUSTOMEROTHERCaption = "その他";

template <class TDialog>
void DlgGendlgCUSTOMEROTHER(TDialog& d, int x, int y, bool) {
    LEditFlags text;
    text.bBorder = true;
    text.bVScroll = true;
    LButtonFlags image;
    image.imageStyle = 1;
    d.AddStatic(10601, "", LStaticFlags(), x + 18, y + 4, 616, 8);
    d.AddStatic(10603, "送付先住所：", LStaticFlags(), x + 18, y + 16, 300, 21);
    d.AddEdit(10602, text, x + 326, y + 14, 308, 58);
    d.AddStatic(10605, "請求書の送付方法：", LStaticFlags(), x + 18, y + 84, 300, 21);
    d.AddPullDownList(10604, x + 326, y + 82, 308, 21);
    d.AddCheckBox(10606, "この取引先を非課税扱いにする", x + 18, y + 116, 616, 21);
    d.AddStatic(10609, "支払条件：", LStaticFlags(), x + 18, y + 150, 300, 21);
    d.AddPullDownList(10608, x + 326, y + 148, 200, 21);
    d.AddInputUpDown(10610, LInputFlags(), x + 534, y + 148, 100);
    d.AddStatic(10613, "営業担当者：", LStaticFlags(), x + 18, y + 182, 300, 21);
    d.AddComboBox(10612, x + 326, y + 180, 308);
    d.AddStatic(10615, "取引先備考：", LStaticFlags(), x + 18, y + 214, 300, 21);
    d.AddEdit(10614, text, x + 326, y + 212, 308, 90);
    d.AddStatic(10617, "取引先グループ：", LStaticFlags(), x + 18, y + 316, 300, 21);
    d.AddComboBox(10616, x + 326, y + 314, 264);
    d.AddButton(10618, "", image, x + 598, y + 314, 36, 21);
}
