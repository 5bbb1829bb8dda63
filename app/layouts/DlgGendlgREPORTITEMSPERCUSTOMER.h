/*
 * Creates the prompt's controls in two groups, the first choosing the customer and period, the
 * second the ordering. The positions given here are the starting ones, and the named ids let the
 * dialog find each control again when it rearranges them. The builder supplies no list entries,
 * picks no direction and does not connect the period presets with the two dates. Whoever uses the
 * dialog has to do that after the controls exist.
 */
#pragma once
// The generated layout of the items-per-customer report's prompt: the customer, the
// period, the sort column and direction. Rectangles in pixels offset by (x, y); the
// dialog lays them out again responsively.

#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgREPORTITEMSPERCUSTOMERWidth = 520;
// The button row ends at 284 + 21 = 305, and 16 pixels remain below it.
inline constexpr int kDlgGendlgREPORTITEMSPERCUSTOMERHeight = 321;
inline constexpr const char* kDlgGendlgREPORTITEMSPERCUSTOMERCaption = "取引先別品目報告書";

// The numbers are unique within this prompt only; 101, for one, is the sort group in the aging
// report's prompt.
inline constexpr int kIdItemsCustomerGroup = 101;
inline constexpr int kIdItemsCustomer = 102;
inline constexpr int kIdItemsCustomerLabel = 103;
inline constexpr int kIdItemsPresets = 105;
inline constexpr int kIdItemsPresetsLabel = 106;
inline constexpr int kIdItemsStart = 108;
inline constexpr int kIdItemsStartLabel = 109;
inline constexpr int kIdItemsEnd = 111;
inline constexpr int kIdItemsEndLabel = 112;
inline constexpr int kIdItemsSortGroup = 114;
inline constexpr int kIdItemsSortColumn = 116;
inline constexpr int kIdItemsSortLabel = 117;
// The direction's radio group, which has no control of its own.
inline constexpr int kIdItemsDirectionGroup = 118;
inline constexpr int kIdItemsDescending = 119;
inline constexpr int kIdItemsAscending = 120;

template <class TDialog>
void DlgGendlgREPORTITEMSPERCUSTOMER(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(kIdItemsCustomerGroup, "取引先別の品目報告書を作成", x + 18, y + 14, 484, 154);
    d.AddPullDownList(kIdItemsCustomer, x + 260, y + 40, 228, 21);
    d.AddStatic(kIdItemsCustomerLabel, "取引先を選択：", LStaticFlags(), x + 30, y + 42, 229, 21);
    d.AddPullDownList(kIdItemsPresets, x + 260, y + 70, 228, 21);
    d.AddStatic(kIdItemsPresetsLabel, "期間を選択：", LStaticFlags(), x + 30, y + 72, 229, 21);
    d.AddStatic(kIdItemsStartLabel, "開始日：", LStaticFlags(), x + 30, y + 102, 313, 21);
    // Narrower than the pull-downs but flush with them on the right: 344 + 144 = 488, as is 260 +
    // 228.
    d.AddDateTime(kIdItemsStart, x + 344, y + 100, 144, LDateTimeFlags(), 0);
    d.AddStatic(kIdItemsEndLabel, "終了日：", LStaticFlags(), x + 30, y + 134, 313, 21);
    d.AddDateTime(kIdItemsEnd, x + 344, y + 132, 144, LDateTimeFlags(), 0);
    // The same rows as in the aging report's sort group, 164 pixels lower: 178 against 14 for the
    // frame, 204 against 40 for the pull-down.
    d.AddGroup(kIdItemsSortGroup, "報告書の並べ替え", x + 18, y + 178, 484, 96);
    d.AddPullDownList(kIdItemsSortColumn, x + 260, y + 204, 228, 21);
    d.AddStatic(kIdItemsSortLabel, "このカラムを基準に並べ替え：", LStaticFlags(), x + 30, y + 206,
                229, 21);
    d.AddRadioButtonGroup();
    d.AddRadioButton(kIdItemsDescending, "降順", x + 260, y + 234, 104, 21);
    d.AddRadioButton(kIdItemsAscending, "昇順", x + 372, y + 234, 116, 21);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 284);
    d.AddPushButton(kCmOk, "OK", x + 402, y + 284, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 288, y + 284, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
