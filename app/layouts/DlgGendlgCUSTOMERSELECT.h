#pragma once
// The generated layout of the customer select dialog: the customer combo box with its
// label, the closing line and the button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCUSTOMERSELECTWidth = 480;
inline constexpr int kDlgGendlgCUSTOMERSELECTHeight = 99;
inline constexpr const char* kDlgGendlgCUSTOMERSELECTCaption = "取引先を選択";

template <class TDialog>
void DlgGendlgCUSTOMERSELECT(TDialog& d, int x, int y, bool withButtons) {
    d.AddStatic(102, "取引先：", LStaticFlags(), x + 18, y + 16, 214, 21);
    d.AddComboBox(101, x + 240, y + 14, 222);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 46, 444);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 62);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 62, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 62, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
