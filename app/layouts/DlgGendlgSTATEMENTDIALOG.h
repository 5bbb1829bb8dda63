/*
 * Adds two radio buttons and a pair of date fields to the dialog passed in. The builder neither
 * selects a radio button nor ties the dates to the second one; the dialog's user does both through
 * the named ids. The size constants are not read here.
 */
#pragma once
// The generated layout of a statement's period: automatic or given, the two dates with
// their labels, the closing line and the button row. Rectangles in pixels offset by
// (x, y).

#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgSTATEMENTDIALOGWidth = 480;
inline constexpr int kDlgGendlgSTATEMENTDIALOGHeight = 193;
inline constexpr const char* kDlgGendlgSTATEMENTDIALOGCaption = "明細書期間";

inline constexpr int kIdPeriodAutomatic = 103;
inline constexpr int kIdPeriodGiven = 104;
inline constexpr int kIdPeriodStart = 106;
inline constexpr int kIdPeriodStartLabel = 107;
inline constexpr int kIdPeriodEnd = 108;
inline constexpr int kIdPeriodEndLabel = 109;
inline constexpr int kIdPeriodLine = 9501;

template <class TDialog>
void DlgGendlgSTATEMENTDIALOG(TDialog& d, int x, int y, bool withButtons) {
    d.AddRadioButtonGroup();
    d.AddRadioButton(kIdPeriodAutomatic, "自動的に今月または最も古い未払い日を選択", x + 18, y + 14,
                     444, 21);
    d.AddRadioButton(kIdPeriodGiven, "期間を指定", x + 18, y + 40, 444, 21);
    // The date rows are indented by 42 - 18 = 24 to show that they belong to the given period, yet
    // still end at the common right edge, 264 + 198 = 462.
    d.AddStatic(kIdPeriodStartLabel, "開始日：", LStaticFlags(), x + 42, y + 78, 221, 21);
    d.AddDateTime(kIdPeriodStart, x + 264, y + 76, 198, LDateTimeFlags(), 0);
    d.AddStatic(kIdPeriodEndLabel, "終了日：", LStaticFlags(), x + 42, y + 110, 221, 21);
    d.AddDateTime(kIdPeriodEnd, x + 264, y + 108, 198, LDateTimeFlags(), 0);
    d.AddHLine(kIdPeriodLine, x + 18, y + 140, 444);
    // The closing line is already in place here, so it appears even when the buttons are left out.
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 156);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 156, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 156, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
