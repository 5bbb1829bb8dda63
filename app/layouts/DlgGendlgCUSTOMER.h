#pragma once
// The generated layout of the customer sheet's main tab: name, contacts, bill-to address
// with the use-for-shipping box under its label, tax number, phones, fax, e-mail with its
// send button, additional information with its information icon, and the active box. The
// sheet gives the buttons. Rectangles in pixels offset by (x, y).

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCUSTOMERWidth = 652;
inline constexpr int kDlgGendlgCUSTOMERHeight = 441;
inline constexpr const char* kDlgGendlgCUSTOMERCaption = "取引先";

template <class TDialog>
void DlgGendlgCUSTOMER(TDialog& d, int x, int y, bool) {
    LEditFlags address;
    address.bBorder = true;
    address.bVScroll = true;
    d.AddStatic(9603, "取引先名：", LStaticFlags(), x + 18, y + 16, 300, 21);
    d.AddInput(9602, LInputFlags(), x + 326, y + 14, 308);
    d.AddStatic(9605, "担当者：", LStaticFlags(), x + 18, y + 48, 300, 21);
    d.AddInput(9604, LInputFlags(), x + 326, y + 46, 308);
    d.AddStatic(9607, "担当者の姓：", LStaticFlags(), x + 18, y + 80, 300, 21);
    d.AddInput(9606, LInputFlags(), x + 326, y + 78, 308);
    d.AddStatic(9610, "住所：", LStaticFlags(), x + 18, y + 112, 300, 21);
    d.AddCheckBox(9611, "請求先住所を送付先住所として使う", x + 18, y + 138, 300, 21);
    d.AddEdit(9612, address, x + 326, y + 110, 308, 90);
    d.AddStatic(9614, "登録番号：", LStaticFlags(), x + 18, y + 212, 300, 21);
    d.AddInput(9613, LInputFlags(), x + 326, y + 210, 308);
    d.AddStatic(9617, "電話（主）：", LStaticFlags(), x + 18, y + 244, 300, 21);
    d.AddInput(9616, LInputFlags(), x + 326, y + 242, 308);
    d.AddStatic(9619, "電話（副）：", LStaticFlags(), x + 18, y + 276, 300, 21);
    d.AddInput(9618, LInputFlags(), x + 326, y + 274, 308);
    d.AddStatic(9621, "Fax：", LStaticFlags(), x + 18, y + 308, 300, 21);
    d.AddInput(9620, LInputFlags(), x + 326, y + 306, 308);
    d.AddStatic(9623, "電子メール：", LStaticFlags(), x + 18, y + 340, 300, 21);
    d.AddInput(9622, LInputFlags(), x + 326, y + 338, 228);
    d.AddPushButton(9624, "送信", x + 564, y + 338, 70, 21);
    d.AddStatic(9627, "追加情報：", LStaticFlags(), x + 18, y + 372, 90, 21);
    d.AddIcon(9628, 349, x + 108, y + 374, 16, 16);
    d.AddInput(9629, LInputFlags(), x + 326, y + 370, 308);
    d.AddCheckBox(9630, "アクティブな取引先", x + 18, y + 404, 616, 21);
}
