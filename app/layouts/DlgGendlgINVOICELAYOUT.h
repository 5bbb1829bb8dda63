/*
 * Adds the page's controls to any class passed as TDialog that has the Add methods called here. It
 * keeps no state and returns nothing, so a control is identified afterwards by the id given in its
 * call. Each position is a fixed distance from x and y, which lets the page move as one block.
 */
#pragma once
// The generated layout of the invoice layout page: paper size, margins and the fixed
// positions of the addresses and the company block for window envelopes. Rectangles in
// pixels offset by (x, y); no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgINVOICELAYOUTWidth = 680;
inline constexpr int kDlgGendlgINVOICELAYOUTHeight = 480;

// The last parameter has no name because nothing reads it: true and false add the same controls.
template <class TDialog>
void DlgGendlgINVOICELAYOUT(TDialog& d, int x, int y, bool) {
    d.AddPullDownList(10001, x + 462, y + 14, 200, 21);
    d.AddStatic(10002, "用紙サイズ：", LStaticFlags(), x + 18, y + 16, 443, 21);
    d.AddGroup(10003, "余白", x + 18, y + 44, 644, 94);
    d.AddStatic(10005, "上下：", LStaticFlags(), x + 30, y + 72, 410, 21);
    d.AddInput(10004, LInputFlags(), x + 448, y + 70, 200);
    d.AddStatic(10007, "左右：", LStaticFlags(), x + 30, y + 104, 410, 21);
    d.AddInput(10006, LInputFlags(), x + 448, y + 102, 200);
    d.AddGroup(10008, "窓付封筒", x + 18, y + 148, 644, 290);
    d.AddCheckBox(10009, "住所の表示位置を変更", x + 30, y + 174, 618, 21);
    // This group and the next share the 618 pixels inside the envelope group: 30 + 306 = 336, a
    // gap of 6, then 342 + 306 = 648. Widening one means narrowing or moving the other.
    d.AddGroup(10011, "請求先住所の割付位置", x + 30, y + 200, 306, 94);
    d.AddStatic(10013, "上部割付位置：", LStaticFlags(), x + 42, y + 228, 192, 21);
    d.AddInput(10012, LInputFlags(), x + 242, y + 226, 80);
    d.AddStatic(10015, "左側割付位置：", LStaticFlags(), x + 42, y + 260, 192, 21);
    d.AddInput(10014, LInputFlags(), x + 242, y + 258, 80);
    d.AddGroup(10016, "送付住所の割付位置", x + 342, y + 200, 306, 94);
    d.AddStatic(10018, "上部割付位置：", LStaticFlags(), x + 354, y + 228, 192, 21);
    d.AddInput(10017, LInputFlags(), x + 554, y + 226, 80);
    d.AddStatic(10020, "左側割付位置：", LStaticFlags(), x + 354, y + 260, 192, 21);
    d.AddInput(10019, LInputFlags(), x + 554, y + 258, 80);
    d.AddCheckBox(10022, "会社情報の表示位置を変更", x + 30, y + 304, 618, 21);
    d.AddGroup(10023, "会社住所の割付位置", x + 30, y + 330, 618, 94);
    d.AddStatic(10025, "上部割付位置：", LStaticFlags(), x + 42, y + 358, 504, 21);
    d.AddInput(10024, LInputFlags(), x + 554, y + 356, 80);
    d.AddStatic(10027, "左側割付位置：", LStaticFlags(), x + 42, y + 390, 504, 21);
    d.AddInput(10026, LInputFlags(), x + 554, y + 388, 80);
    // The envelope group ends at 148 + 290 = 438, so a taller group must push this button and the
    // page height down too.
    d.AddButton(10028, "レイアウトをプレビュー", LButtonFlags(), x + 340, y + 448, 322, 21);
}
