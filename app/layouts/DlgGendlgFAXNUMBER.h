#pragma once
// The generated layout of the fax number prompt: the number with its remember box, the
// closing line and the button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgFAXNUMBERWidth = 480;
inline constexpr int kDlgGendlgFAXNUMBERHeight = 151;
inline constexpr const char* kDlgGendlgFAXNUMBERCaption = "Fax番号";

template <class TDialog>
void DlgGendlgFAXNUMBER(TDialog& d, int x, int y, bool withButtons) {
    d.AddStatic(102, "Faxの送信先番号を入力してください：", LStaticFlags(), x + 18, y + 14, 444,
                21);
    d.AddInput(103, LInputFlags(), x + 18, y + 40, 444);
    d.AddCheckBox(104, "このFax番号を記憶する", x + 18, y + 72, 444, 21);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 98, 444);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 114);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 114, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 114, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
