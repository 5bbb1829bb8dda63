#pragma once
// The generated layout of the backup dialog: the three destinations in a group, with the
// network folder and the drive and their browse buttons, the closing line and the button
// row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgBACKUPFOLDERWidth = 640;
inline constexpr int kDlgGendlgBACKUPFOLDERHeight = 313;
inline constexpr const char* kDlgGendlgBACKUPFOLDERCaption = "データをバックアップ";

template <class TDialog>
void DlgGendlgBACKUPFOLDER(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(102, "バックアップオプション", x + 18, y + 14, 604, 236);
    d.AddRadioButton(103, "ネットワークフォルダにバックアップ", x + 30, y + 40, 578, 21);
    d.AddInput(105, LInputFlags(), x + 50, y + 66, 558);
    d.AddPushButton(106, "フォルダを選択...", x + 320, y + 98, 288, 21);
    d.AddRadioButton(107, "着脱式メディアにバックアップ", x + 30, y + 130, 578, 21);
    d.AddRadioButton(109, "外付けドライブにバックアップ", x + 30, y + 156, 578, 21);
    d.AddInput(111, LInputFlags(), x + 50, y + 182, 558);
    d.AddPushButton(112, "ドライブを選択...", x + 320, y + 214, 288, 21);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 260, 604);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 276);
    d.AddPushButton(kCmOk, "OK", x + 522, y + 276, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 408, y + 276, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
