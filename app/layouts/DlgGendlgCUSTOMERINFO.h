#pragma once
// The generated layout of the customer sheet's info tab: opening balance, balance, oldest
// due date and last invoice, then the group of the customer's invoices with its search
// button and list. The sheet gives the buttons. Rectangles in pixels offset by (x, y).

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCUSTOMERINFOWidth = 652;
inline constexpr int kDlgGendlgCUSTOMERINFOHeight = 394;
inline constexpr const char* kDlgGendlgCUSTOMERINFOCaption = "追加情報";

template <class TDialog>
void DlgGendlgCUSTOMERINFO(TDialog& d, int x, int y, bool) {
    LInputFlags shown;
    shown.readOnly = true;
    d.AddStatic(11601, "繰越金：", LStaticFlags(), x + 18, y + 16, 300, 21);
    d.AddInput(11600, LInputFlags(), x + 326, y + 14, 308);
    d.AddStatic(11603, "残高：", LStaticFlags(), x + 18, y + 48, 300, 21);
    d.AddInput(11602, shown, x + 326, y + 46, 308);
    d.AddStatic(11605, "最も古い支払い期日：", LStaticFlags(), x + 18, y + 80, 300, 21);
    d.AddInput(11604, shown, x + 326, y + 78, 308);
    d.AddStatic(11607, "直近の請求書：", LStaticFlags(), x + 18, y + 112, 300, 21);
    d.AddInput(11606, shown, x + 326, y + 110, 308);
    d.AddGroup(11608, "請求書", x + 18, y + 144, 616, 236);
    d.AddPushButton(11609, "請求書を検索", x + 30, y + 168, 592, 21);
    d.AddList(11610, LListFlags(), x + 30, y + 198, 592, 170);
}
