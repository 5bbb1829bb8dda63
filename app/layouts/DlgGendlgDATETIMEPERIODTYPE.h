#pragma once
// The generated layout of the sales tax report's prompt: the period and the kind of
// report. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgDATETIMEPERIODTYPEWidth = 480;
inline constexpr int kDlgGendlgDATETIMEPERIODTYPEHeight = 215;
inline constexpr const char* kDlgGendlgDATETIMEPERIODTYPECaption = "報告書用の期間を選択";

inline constexpr int kIdTypeGroup = 101;
inline constexpr int kIdTypePresets = 102;
inline constexpr int kIdTypePresetsLabel = 103;
inline constexpr int kIdTypeStart = 105;
inline constexpr int kIdTypeStartLabel = 106;
inline constexpr int kIdTypeEnd = 107;
inline constexpr int kIdTypeEndLabel = 108;
inline constexpr int kIdTypeKind = 109;
inline constexpr int kIdTypeKindLabel = 110;

template <class TDialog>
void DlgGendlgDATETIMEPERIODTYPE(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(kIdTypeGroup, "期間を選択", x + 18, y + 14, 444, 154);
    // The pull-downs take the width the labels leave: the longest kind of report shows whole.
    d.AddPullDownList(kIdTypePresets, x + 150, y + 40, 298, 21);
    d.AddStatic(kIdTypePresetsLabel, "期間を選択：", LStaticFlags(), x + 30, y + 42, 119, 21);
    d.AddStatic(kIdTypeStartLabel, "開始日：", LStaticFlags(), x + 30, y + 72, 273, 21);
    d.AddDateTime(kIdTypeStart, x + 304, y + 70, 144, LDateTimeFlags(), 0);
    d.AddStatic(kIdTypeEndLabel, "終了日：", LStaticFlags(), x + 30, y + 104, 273, 21);
    d.AddDateTime(kIdTypeEnd, x + 304, y + 102, 144, LDateTimeFlags(), 0);
    d.AddPullDownList(kIdTypeKind, x + 150, y + 134, 298, 21);
    d.AddStatic(kIdTypeKindLabel, "報告書の種類:", LStaticFlags(), x + 30, y + 136, 119, 21);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 178);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 178, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 178, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
