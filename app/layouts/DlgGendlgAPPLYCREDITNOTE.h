#pragma once
// The generated layout of the apply-credit-note dialog: the credit-note group (date, the
// credit-note pull-down with its list and edit buttons, customer, amount and the companion
// program box), the invoice group (the amount left, the invoice list and the box that
// shows paid invoices), then the button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LControlFlags.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgAPPLYCREDITNOTEWidth = 680;
inline constexpr int kDlgGendlgAPPLYCREDITNOTEHeight = 517;
inline constexpr const char* kDlgGendlgAPPLYCREDITNOTECaption = "貸方票を割り当て";

template <class TDialog>
void DlgGendlgAPPLYCREDITNOTE(TDialog& d, int x, int y, bool withButtons) {
    LButtonFlags image;
    image.imageStyle = 1;
    LInputFlags readOnly;
    readOnly.readOnly = true;
    LStaticFlags right;
    right.align = 2;
    d.AddGroup(102, "貸方票", x + 18, y + 14, 644, 184);
    d.AddStatic(104, "日付：", LStaticFlags(), x + 30, y + 42, 305, 21);
    d.AddDateTime(103, x + 336, y + 40, 312, LDateTimeFlags(), 0);
    d.AddPullDownList(106, x + 340, y + 72, 216, 21);
    d.AddStatic(107, "貸方票：", LStaticFlags(), x + 30, y + 74, 309, 21);
    d.AddCoolButton(108, "", image, x + 564, y + 72, 40, 21);
    d.AddCoolButton(109, "", image, x + 612, y + 72, 40, 21);
    d.AddStatic(111, "取引先：", LStaticFlags(), x + 30, y + 106, 302, 21);
    d.AddInput(110, readOnly, x + 340, y + 104, 308);
    d.AddStatic(113, "金額：", LStaticFlags(), x + 30, y + 138, 302, 21);
    d.AddInput(112, readOnly, x + 340, y + 136, 308);
    d.AddCheckBox(114, "", x + 30, y + 168, 618, 21);
    d.AddGroup(115, "請求書", x + 18, y + 208, 644, 262);
    d.AddStatic(117, "未払い請求書一覧：", LStaticFlags(), x + 30, y + 234, 306, 21);
    d.AddStatic(118, "", right, x + 342, y + 234, 306, 21);
    d.AddList(119, LListFlags(), x + 30, y + 260, 618, 170);
    d.AddCheckBox(120, "入金処理済み請求書を表示", x + 30, y + 440, 618, 21);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 480);
    d.AddPushButton(kCmOk, "OK", x + 562, y + 480, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 448, y + 480, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
