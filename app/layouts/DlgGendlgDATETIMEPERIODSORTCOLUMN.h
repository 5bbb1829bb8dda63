/*
 * Builds the prompt from two reusable pieces: the period and sort rows, and a Help, OK and Cancel
 * row at a height the caller gives. The full prompt places the rows first and adds the buttons
 * only on request. The customers' variant uses the same pieces with its own block between them, so
 * a change to either piece affects both dialogs.
 */
#pragma once
// The generated layout of the report prompt that asks for a period, the sort column and
// the direction. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgDATETIMEPERIODSORTCOLUMNWidth = 520;
// The button row at 254, its height of 21 and 16 below give 291.
inline constexpr int kDlgGendlgDATETIMEPERIODSORTCOLUMNHeight = 291;
inline constexpr const char* kDlgGendlgDATETIMEPERIODSORTCOLUMNCaption = "報告書用の期間を選択";

// The customers' variant adds ids 115 to 117 to the same dialog, so a new id here must avoid them.
inline constexpr int kIdPeriodGroup = 101;
inline constexpr int kIdPeriodPresets = 102;
inline constexpr int kIdPeriodPresetsLabel = 103;
inline constexpr int kIdPeriodStart = 104;
inline constexpr int kIdPeriodStartLabel = 105;
inline constexpr int kIdPeriodEnd = 106;
inline constexpr int kIdPeriodEndLabel = 107;
inline constexpr int kIdPeriodSortGroup = 108;
inline constexpr int kIdPeriodSortColumn = 110;
inline constexpr int kIdPeriodSortLabel = 111;
inline constexpr int kIdPeriodDescending = 113;
inline constexpr int kIdPeriodAscending = 114;

// The rows the customers' variant shares.
template <class TDialog>
void DlgGendlgDATETIMEPERIODSORTCOLUMNRows(TDialog& d, int x, int y) {
    d.AddGroup(kIdPeriodGroup, "期間を選択：", x + 18, y + 14, 484, 124);
    d.AddPullDownList(kIdPeriodPresets, x + 260, y + 40, 228, 21);
    d.AddStatic(kIdPeriodPresetsLabel, "期間を選択：", LStaticFlags(), x + 30, y + 42, 229, 21);
    d.AddStatic(kIdPeriodStartLabel, "開始日：", LStaticFlags(), x + 30, y + 72, 313, 21);
    d.AddDateTime(kIdPeriodStart, x + 344, y + 70, 144, LDateTimeFlags(), 0);
    d.AddStatic(kIdPeriodEndLabel, "終了日：", LStaticFlags(), x + 30, y + 104, 313, 21);
    d.AddDateTime(kIdPeriodEnd, x + 344, y + 102, 144, LDateTimeFlags(), 0);
    // The group ends at 148 + 96 = 244 and both dialogs continue at 254, so making it taller means
    // moving what follows in both.
    d.AddGroup(kIdPeriodSortGroup, "報告書の並べ替え", x + 18, y + 148, 484, 96);
    d.AddPullDownList(kIdPeriodSortColumn, x + 260, y + 174, 228, 21);
    d.AddStatic(kIdPeriodSortLabel, "このカラムを基準に並べ替え：", LStaticFlags(), x + 30, y + 176,
                229, 21);
    d.AddRadioButtonGroup();
    d.AddRadioButton(kIdPeriodDescending, "降順", x + 260, y + 204, 104, 21);
    d.AddRadioButton(kIdPeriodAscending, "昇順", x + 372, y + 204, 116, 21);
}

template <class TDialog>
void DlgGendlgOkCancelHelpAt(TDialog& d, int x, int y) {
    // Here y is the row's final position with the dialog's offset already added, while x is still
    // the plain offset. The positions suit a width of 520: OK ends at 402 + 100 = 502, leaving a
    // margin of 18.
    d.AddHelp(x + 18, y);
    d.AddPushButton(kCmOk, "OK", x + 402, y, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 288, y, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}

template <class TDialog>
void DlgGendlgDATETIMEPERIODSORTCOLUMN(TDialog& d, int x, int y, bool withButtons) {
    DlgGendlgDATETIMEPERIODSORTCOLUMNRows(d, x, y);
    if (withButtons)
        DlgGendlgOkCancelHelpAt(d, x, y + 254);
}
