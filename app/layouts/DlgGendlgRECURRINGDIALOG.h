#pragma once
// The generated layouts of the two schedule dialogs of recurring templates: the start
// date, the interval and the action with their labels, the two options, the closing line
// and the button row. The order variant has narrower labels and wider controls.
// Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgRECURRINGDIALOGWidth = 504;
inline constexpr int kDlgGendlgRECURRINGDIALOGHeight = 211;
inline constexpr const char* kDlgGendlgRECURRINGDIALOGCaption = "定期請求のスケジュール";

inline constexpr int kIdRecurringStart = 101;
inline constexpr int kIdRecurringStartLabel = 102;
inline constexpr int kIdRecurringInterval = 103;
inline constexpr int kIdRecurringIntervalLabel = 104;
inline constexpr int kIdRecurringAction = 105;
inline constexpr int kIdRecurringActionLabel = 106;
inline constexpr int kIdRecurringReplaceText = 107;
inline constexpr int kIdRecurringUpdatePrices = 109;
inline constexpr int kIdRecurringLine = 9501;

// The rows of both variants, the label width and the controls' left edge given.
template <class TDialog>
void DlgGendlgRecurringScheduleRows(TDialog& d, int x, int y, int labelWidth, int controlX,
                                    bool withButtons) {
    const int controlWidth = 486 - controlX;
    d.AddStatic(kIdRecurringStartLabel, "開始日：", LStaticFlags(), x + 18, y + 16, labelWidth, 21);
    d.AddDateTime(kIdRecurringStart, x + controlX, y + 14, controlWidth, LDateTimeFlags(), 0);
    d.AddPullDownList(kIdRecurringInterval, x + controlX, y + 46, controlWidth, 21);
    d.AddStatic(kIdRecurringIntervalLabel, "発行頻度：", LStaticFlags(), x + 18, y + 48, labelWidth,
                21);
    d.AddPullDownList(kIdRecurringAction, x + controlX, y + 76, controlWidth, 21);
    d.AddStatic(kIdRecurringActionLabel, "作業：", LStaticFlags(), x + 18, y + 78, labelWidth, 21);
    d.AddCheckBox(kIdRecurringReplaceText, "%period%の文字列を日付に変更", x + 18, y + 106, 468,
                  21);
    d.AddCheckBox(kIdRecurringUpdatePrices, "価格が変更された品目のアップデート", x + 18, y + 132,
                  468, 21);
    d.AddHLine(kIdRecurringLine, x + 18, y + 158, 468);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 174);
    d.AddPushButton(kCmOk, "OK", x + 386, y + 174, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 272, y + 174, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}

template <class TDialog>
void DlgGendlgRECURRINGDIALOG(TDialog& d, int x, int y, bool withButtons) {
    DlgGendlgRecurringScheduleRows(d, x, y, 275, 294, withButtons);
}
