#pragma once
// The generated layout of the settings page "デバイスを同期": sync on, the storage, this
// device's prefix and the connect and disconnect buttons. Rectangles in pixels offset by
// (x, y); no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgSYNCDEVICESWidth = 680;
inline constexpr int kDlgGendlgSYNCDEVICESHeight = 236;

template <class TDialog>
void DlgGendlgSYNCDEVICES(TDialog& d, int x, int y, bool) {
    d.AddGroup(10001, "他のデバイスと同期", x + 18, y + 14, 644, 212);
    d.AddCheckBox(10002, "このデバイスをTallionを実行中の他のデバイスと同期させる", x + 30, y + 40,
                  618, 21);
    d.AddGroup(10004, "保管場所", x + 54, y + 66, 594, 56);
    d.AddRadioButton(10005, "Dropbox", x + 66, y + 92, 568, 21);
    d.AddStatic(10007, "デバイスの接頭語（デバイス接続後自動的に設定されます）：", LStaticFlags(),
                x + 54, y + 132, 594, 21);
    d.AddInput(10008, LInputFlags(), x + 54, y + 158, 594);
    d.AddButton(10010, "接続", LButtonFlags(), x + 54, y + 190, 294, 21);
    d.AddButton(10011, "切断", LButtonFlags(), x + 354, y + 190, 294, 21);
}
