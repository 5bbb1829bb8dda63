#pragma once
// The generated layouts of the tax page of the settings sheet (the tax list, its buttons and
// the tax display options), of the tax-rate dialog, and of the reset-tax wizard's page.
// Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgTAXWidth = 680;
inline constexpr int kDlgGendlgTAXHeight = 494;
inline constexpr int kDlgGendlgTAXRATEWidth = 480;
inline constexpr int kDlgGendlgTAXRATEHeight = 279;
inline constexpr const char* kDlgGendlgTAXRATECaption = "税金";
inline constexpr int kDlgGendlgSTARTWIZARDTAXWidth = 608;
inline constexpr int kDlgGendlgSTARTWIZARDTAXHeight = 74;
inline constexpr const char* kDlgGendlgSTARTWIZARDTAXCaption =
    "クイックスタート：国を選択してください";

// A page: the builder adds no button row, whatever it is asked.
template <class TDialog>
void DlgGendlgTAX(TDialog& d, int x, int y, bool) {
    d.AddGroup(10001, "税率", x + 18, y + 14, 644, 242);
    d.AddList(10002, LListFlags(), x + 30, y + 40, 618, 170);
    d.AddButton(10004, "追加...", LButtonFlags(), x + 30, y + 220, 146, 21);
    d.AddButton(10005, "編集...", LButtonFlags(), x + 182, y + 220, 147, 21);
    d.AddButton(10006, "削除", LButtonFlags(), x + 335, y + 220, 147, 21);
    d.AddButton(10007, "税率をリセット...", LButtonFlags(), x + 488, y + 220, 160, 21);
    d.AddPullDownList(10009, x + 446, y + 282, 216, 21);
    d.AddStatic(10010, "品目に初期設定される税率：", LStaticFlags(), x + 18, y + 284, 427, 21);
    d.AddCheckBox(10011, "品目の価格は税込み（既に税金が含まれている金額として取り扱い）", x + 18,
                  y + 312, 644, 21);
    d.AddCheckBox(10012, "新規取引先は非課税で初期設定", x + 18, y + 338, 644, 21);
    d.AddCheckBox(10013, "複合税率を個別に表示する", x + 18, y + 364, 644, 21);
    d.AddCheckBox(10014, "請求書に消費税率欄を表示", x + 18, y + 390, 644, 21);
    d.AddRadioButton(10016, "消費税率を表示（例：10%）", x + 42, y + 416, 620, 21);
    d.AddRadioButton(10018, "消費税の名称を表示する（例：消費税）", x + 42, y + 442, 620, 21);
    d.AddCheckBox(10019, "請求書に消費税額欄を表示する（例：240円）", x + 18, y + 468, 644, 21);
}

template <class TDialog>
void DlgGendlgTAXRATE(TDialog& d, int x, int y, bool withButtons) {
    d.AddRadioButtonGroup();
    d.AddStatic(104, "税金名：", LStaticFlags(), x + 18, y + 16, 214, 21);
    d.AddInput(103, LInputFlags(), x + 240, y + 14, 222);
    d.AddRadioButton(106, "単一税率(%)：", x + 18, y + 46, 219, 21);
    d.AddInput(107, LInputFlags(), x + 243, y + 46, 219);
    d.AddRadioButton(108, "複合税率：", x + 18, y + 78, 444, 21);
    d.AddPullDownList(110, x + 264, y + 104, 198, 21);
    d.AddStatic(111, "税率1：", LStaticFlags(), x + 42, y + 106, 221, 21);
    d.AddPullDownList(112, x + 264, y + 134, 198, 21);
    d.AddStatic(113, "税率2：", LStaticFlags(), x + 42, y + 136, 221, 21);
    d.AddCheckBox(114, "税率1の後に税率2を適用する複利計算", x + 42, y + 164, 420, 21);
    d.AddCheckBox(115, "ゼロパーセント（0％）を表示する", x + 18, y + 200, 444, 21);
    d.AddHLine(9501, x + 18, y + 226, 444);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 242);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 242, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 242, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}

template <class TDialog>
void DlgGendlgSTARTWIZARDTAX(TDialog& d, int x, int y, bool) {
    // The labels are a little wider than the pull-downs' start leaves in the IPA fonts.
    d.AddPullDownList(38601, x + 316, y + 14, 274, 21);
    d.AddStatic(38602, "国を選択してください：", LStaticFlags(), x + 18, y + 16, 296, 21);
    d.AddPullDownList(38604, x + 316, y + 44, 274, 21);
    d.AddStatic(38605, "州を選択してください（カナダのみ）：", LStaticFlags(), x + 18, y + 46, 296,
                21);
}
