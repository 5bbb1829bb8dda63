#pragma once
// The generated layout of the line dialog: quantity, item code with the item-list and
// item-sheet buttons, description, tax, unit price, discount, the stock labels, the
// save-to-item box, the closing line and the button row. Rectangles in pixels offset by
// (x, y).

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgSELECTINVOICEITEMWidth = 728;
inline constexpr int kDlgGendlgSELECTINVOICEITEMHeight = 370;
inline constexpr const char* kDlgGendlgSELECTINVOICEITEMCaption = "品目を追加";

template <class TDialog>
void DlgGendlgSELECTINVOICEITEM(TDialog& d, int x, int y, bool withButtons) {
    LButtonFlags image;
    image.imageStyle = 1;
    d.AddStatic(102, "数量：", LStaticFlags(), x + 18, y + 16, 338, 21);
    d.AddInput(101, LInputFlags(), x + 364, y + 14, 346);
    d.AddStatic(104, "品目コード：", LStaticFlags(), x + 18, y + 48, 346, 21);
    d.AddComboBox(103, x + 364, y + 46, 160);
    d.AddButton(105, "", image, x + 532, y + 46, 40, 21);
    d.AddButton(106, "", image, x + 580, y + 46, 40, 21);
    d.AddStatic(108, "品名：", LStaticFlags(), x + 18, y + 81, 346, 21);
    d.AddEdit(107, LEditFlags(), x + 364, y + 78, 346, 57);
    d.AddPullDownList(109, x + 364, y + 145, 346, 21);
    d.AddStatic(110, "税金：", LStaticFlags(), x + 18, y + 147, 345, 21);
    d.AddStatic(112, "単価：", LStaticFlags(), x + 18, y + 177, 338, 21);
    d.AddInput(111, LInputFlags(), x + 364, y + 175, 346);
    d.AddStatic(114, "割引：", LStaticFlags(), x + 18, y + 209, 338, 21);
    d.AddInput(113, LInputFlags(), x + 364, y + 207, 346);
    d.AddStatic(115, "在庫品目： ", LStaticFlags(), x + 18, y + 239, 692, 21);
    d.AddStatic(116, "発注点： ", LStaticFlags(), x + 18, y + 265, 692, 21);
    d.AddCheckBox(118, "この品目の変更を保存", x + 18, y + 291, 692, 21);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 317, 692);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 333);
    d.AddPushButton(kCmOk, "保存", x + 610, y + 333, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "戻る", x + 496, y + 333, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
