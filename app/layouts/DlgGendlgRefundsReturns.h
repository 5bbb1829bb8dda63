#pragma once
// The generated layout of the refunds-and-returns dialog: the customer list in its group,
// the three ways to settle, the closing line and the button row. Rectangles in pixels
// offset by (x, y).

#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgRefundsReturnsWidth = 624;
inline constexpr int kDlgGendlgRefundsReturnsHeight = 489;
inline constexpr const char* kDlgGendlgRefundsReturnsCaption = "返品/返金";

template <class TDialog>
void DlgGendlgRefundsReturns(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(102, "取引先を選択", x + 18, y + 14, 588, 380);
    d.AddList(104, LListFlags(), x + 30, y + 40, 562, 340);
    d.AddPushButton(106, "請求書を修正", x + 18, y + 404, 192, 21);
    d.AddPushButton(108, "貸方票を発行", x + 216, y + 404, 192, 21);
    d.AddPushButton(110, "取引先に返金を行う", x + 414, y + 404, 200, 21);
    d.AddHLine(9501, x + 18, y + 436, 588);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 452);
    d.AddPushButton(kCmOk, "OK", x + 506, y + 452, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 392, y + 452, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
