/*
 * Adds the prompt's controls to the dialog passed in and leaves their contents to its user: the
 * pull-down gets no entries, the list no columns or rows, and neither direction is selected. The
 * named ids are how other code reaches the controls afterwards. They are unique within this prompt
 * only, since other dialogs also count from 101.
 */
#pragma once
// The generated layout of the aging report's prompt: the sort column and direction, and
// the customers with their check boxes. Rectangles in pixels offset by (x, y).

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgREPORTAGINGACCOUNTSRECEIVABLEWidth = 520;
// The button row ends at 400 + 21 = 421, and 16 pixels remain below it.
inline constexpr int kDlgGendlgREPORTAGINGACCOUNTSRECEIVABLEHeight = 437;
inline constexpr const char* kDlgGendlgREPORTAGINGACCOUNTSRECEIVABLECaption = "売掛金年齢表";

inline constexpr int kIdAgingSortGroup = 101;
inline constexpr int kIdAgingSortColumn = 103;
inline constexpr int kIdAgingSortLabel = 104;
inline constexpr int kIdAgingDescending = 106;
inline constexpr int kIdAgingAscending = 107;
inline constexpr int kIdAgingCustomerGroup = 108;
inline constexpr int kIdAgingCheckAll = 109;
inline constexpr int kIdAgingCustomers = 110;

template <class TDialog>
void DlgGendlgREPORTAGINGACCOUNTSRECEIVABLE(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(kIdAgingSortGroup, "報告書の並べ替え", x + 18, y + 14, 484, 96);
    d.AddPullDownList(kIdAgingSortColumn, x + 260, y + 40, 228, 21);
    d.AddStatic(kIdAgingSortLabel, "このカラムを基準に並べ替え：", LStaticFlags(), x + 30, y + 42,
                229, 21);
    d.AddRadioButtonGroup();
    d.AddRadioButton(kIdAgingDescending, "降順", x + 260, y + 70, 104, 21);
    d.AddRadioButton(kIdAgingAscending, "昇順", x + 372, y + 70, 116, 21);
    d.AddGroup(kIdAgingCustomerGroup, "取引先フィルタ", x + 18, y + 120, 484, 270);
    d.AddCheckBox(kIdAgingCheckAll, "すべてをチェック", x + 30, y + 146, 458, 21);
    d.AddList(kIdAgingCustomers, LListFlags(), x + 30, y + 172, 458, 204);
    // Without buttons the controls stop at the customer group's bottom, 120 + 270 = 390, while the
    // height constant still includes the row.
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 400);
    d.AddPushButton(kCmOk, "OK", x + 402, y + 400, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 288, y + 400, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
