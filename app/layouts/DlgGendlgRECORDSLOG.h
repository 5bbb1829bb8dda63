#pragma once
// The generated layout of an invoice's log dialog: the read-only log text with its
// scroller, the closing line, Help, "保存", "閉じる" and "印刷". Rectangles in pixels offset
// by (x, y); the dialog rearranges the bottom row once the controls exist.

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgRECORDSLOGWidth = 680;
inline constexpr int kDlgGendlgRECORDSLOGHeight = 268;
inline constexpr const char* kDlgGendlgRECORDSLOGCaption = "請求書の記録履歴";

template <class TDialog>
void DlgGendlgRECORDSLOG(TDialog& d, int x, int y, bool withButtons) {
    LEditFlags log;
    log.bReadOnly = true;
    log.bBorder = true;
    log.bVScroll = true;
    d.AddEdit(102, log, x + 18, y + 14, 651, 191);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 215, 644);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 231);
    d.AddPushButton(103, "保存", x + 236, y + 231, 200, 21);
    d.AddPushButton(kCmCancel, "閉じる", x + 450, y + 231, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
    d.AddPushButton(kCmOk, "印刷", x + 564, y + 231, 100, 21);
    d._SetButtonStyleOk(kCmOk);
}
