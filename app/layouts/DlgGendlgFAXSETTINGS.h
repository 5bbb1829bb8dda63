#pragma once
// The generated layout of the fax settings: the gateway's domain, the link to the
// recommended gateways, the closing line and the button row. Rectangles in pixels offset
// by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgFAXSETTINGSWidth = 640;
inline constexpr int kDlgGendlgFAXSETTINGSHeight = 214;
inline constexpr const char* kDlgGendlgFAXSETTINGSCaption = "Fax設定";

template <class TDialog>
void DlgGendlgFAXSETTINGS(TDialog& d, int x, int y, bool withButtons) {
    d.AddStatic(103,
                "お使いのPCから直接Faxを送信するには電子ゲートウェイが必要です。詳しくは「お勧め"
                "ゲートウェイを見る」のリンクからご覧下さい。",
                LStaticFlags(), x + 18, y + 14, 604, 55);
    d.AddStatic(108, "ゲートウェイのドメイン(＠マークの後）：", LStaticFlags(), x + 18, y + 99, 316,
                21);
    d.AddInput(107, LInputFlags(), x + 340, y + 97, 282);
    d.AddHyperLinkWithStyle(109, "お勧めゲートウェイを見る", "", 0, x + 340, y + 129, 282);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 161, 604);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 177);
    d.AddPushButton(kCmOk, "OK", x + 522, y + 177, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 408, y + 177, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
