/*
 * Names the dialog's control ids and adds the controls under them, top to bottom, to any class
 * that has the methods called here. The two groups and the line are added in every case, and the
 * button row only when the caller asks for it. No state is kept, so the ids are what ties a
 * control to code that uses it later.
 */
#pragma once
// The generated layout of the payment and refund dialog: the payment group (date, the
// customer pull-down with its list and edit buttons, amount, method, reference and the
// companion program box), the invoice group (the amount left, the invoice list and the box
// that shows paid invoices), the closing line and the button row. Rectangles in pixels
// offset by (x, y).

#include "llib/qt/LControlFlags.h"
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgPAYMENTWidth = 680;
// The height includes the button row even when it is left out: its top at 526, 21 for the buttons
// and 16 below them make 563.
inline constexpr int kDlgGendlgPAYMENTHeight = 563;
inline constexpr const char* kDlgGendlgPAYMENTCaption = "入金";

inline constexpr int kIdPaymentGroup = 102;
inline constexpr int kIdPaymentDate = 103;
inline constexpr int kIdPaymentDateLabel = 104;
inline constexpr int kIdPaymentCustomer = 106;
inline constexpr int kIdPaymentCustomerLabel = 107;
inline constexpr int kIdPaymentCustomerList = 108;
inline constexpr int kIdPaymentEditCustomer = 109;
inline constexpr int kIdPaymentAmount = 110;
inline constexpr int kIdPaymentAmountLabel = 111;
inline constexpr int kIdPaymentMethod = 112;
inline constexpr int kIdPaymentMethodLabel = 113;
inline constexpr int kIdPaymentReference = 114;
inline constexpr int kIdPaymentReferenceLabel = 115;
inline constexpr int kIdPaymentUpdateAccounts = 117;
inline constexpr int kIdPaymentInvoiceGroup = 120;
inline constexpr int kIdPaymentInvoicesLabel = 123;
inline constexpr int kIdPaymentAmountLeft = 124;
inline constexpr int kIdPaymentInvoices = 125;
inline constexpr int kIdPaymentShowPaid = 126;
// Lies outside the 102 to 126 range of the other ids.
inline constexpr int kIdPaymentLine = 9501;

// The code after the early return is compiled for each TDialog, so even a class that always passes
// false needs the push button and style methods.
template <class TDialog>
void DlgGendlgPAYMENT(TDialog& d, int x, int y, bool withButtons) {
    LButtonFlags image;
    image.imageStyle = 1;
    LStaticFlags right;
    right.align = 2;
    d.AddGroup(kIdPaymentGroup, "取引先からの入金", x + 18, y + 14, 644, 214);
    d.AddStatic(kIdPaymentDateLabel, "日付：", LStaticFlags(), x + 30, y + 42, 305, 21);
    // Starts 4 pixels left of the fields below but is wider, so it ends on the same edge: 336 +
    // 312 = 648.
    d.AddDateTime(kIdPaymentDate, x + 336, y + 40, 312, LDateTimeFlags(), 0);
    d.AddStatic(kIdPaymentCustomerLabel, "取引先：", LStaticFlags(), x + 30, y + 74, 309, 21);
    // Narrower than the other fields to leave room for two buttons: it ends at 556, and after gaps
    // of 8 they start at 564 and 612.
    d.AddPullDownList(kIdPaymentCustomer, x + 340, y + 72, 216, 21);
    d.AddCoolButton(kIdPaymentCustomerList, "", image, x + 564, y + 72, 40, 21);
    d.AddCoolButton(kIdPaymentEditCustomer, "", image, x + 612, y + 72, 40, 21);
    d.AddStatic(kIdPaymentAmountLabel, "金額：", LStaticFlags(), x + 30, y + 106, 302, 21);
    d.AddInput(kIdPaymentAmount, LInputFlags(), x + 340, y + 104, 308);
    d.AddStatic(kIdPaymentMethodLabel, "方法：", LStaticFlags(), x + 30, y + 138, 309, 21);
    d.AddPullDownList(kIdPaymentMethod, x + 340, y + 136, 308, 21);
    d.AddStatic(kIdPaymentReferenceLabel, "参照番号：", LStaticFlags(), x + 30, y + 168, 302, 21);
    d.AddInput(kIdPaymentReference, LInputFlags(), x + 340, y + 166, 308);
    // Added with an empty caption, as is the amount left below; this function gives neither any
    // text.
    d.AddCheckBox(kIdPaymentUpdateAccounts, "", x + 30, y + 198, 618, 21);
    d.AddGroup(kIdPaymentInvoiceGroup, "請求書", x + 18, y + 238, 644, 262);
    d.AddStatic(kIdPaymentInvoicesLabel, "未払い請求書一覧：", LStaticFlags(), x + 30, y + 264, 306,
                21);
    d.AddStatic(kIdPaymentAmountLeft, "", right, x + 342, y + 264, 306, 21);
    d.AddList(kIdPaymentInvoices, LListFlags(), x + 30, y + 290, 618, 170);
    d.AddCheckBox(kIdPaymentShowPaid, "入金処理済み請求書を表示", x + 30, y + 470, 618, 21);
    d.AddHLine(kIdPaymentLine, x + 18, y + 510, 644);
    // Leaves after the closing line, so without the row there is no help, OK or cancel control to
    // look up.
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 526);
    d.AddPushButton(kCmOk, "OK", x + 562, y + 526, 100, 21);
    // Refers to the button by id, hence its place after the call that adds it.
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 448, y + 526, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
