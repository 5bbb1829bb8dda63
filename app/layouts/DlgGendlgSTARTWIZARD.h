/*
 * Offers one builder per wizard page, each adding its controls to the dialog passed in and
 * ignoring the button flag. The pages share one width but have their own heights. No control id
 * occurs on two pages, as each page takes its numbers from a separate range. Combo boxes and the
 * pull-down are created without entries, which their user has to supply.
 */
#pragma once
// The generated layouts of the quick-start wizard's pages: the business name, the
// currency, the address and contact, and the Canadian province. Rectangles in pixels
// offset by (x, y); the wizard has its own buttons.

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgSTARTWIZARDWidth = 608;
inline constexpr int kDlgGendlgSTARTWIZARD1Height = 130;
inline constexpr int kDlgGendlgSTARTWIZARDCURRENCYHeight = 120;
// The second text box ends at 151 + 85 = 236, leaving 10 pixels below it.
inline constexpr int kDlgGendlgSTARTWIZARD2Height = 246;
inline constexpr int kDlgGendlgSTARTWIZARDCOUNTRYHeight = 44;
inline constexpr const char* kDlgGendlgSTARTWIZARDCaption = "Tallionのクイックスタートウィザード";
inline constexpr const char* kDlgGendlgSTARTWIZARDCOUNTRYCaption =
    "Tallion のクイックスタートウィザード";

template <class TDialog>
void DlgGendlgSTARTWIZARD1(TDialog& d, int x, int y, bool) {
    d.AddStatic(34600, "Tallionへようこそ！", LStaticFlags(), x + 18, y + 14, 572, 21);
    d.AddStatic(34602, "会社名を入力してください：", LStaticFlags(), x + 18, y + 56, 572, 21);
    d.AddInput(34605, LInputFlags(), x + 178, y + 98, 372);
}

template <class TDialog>
void DlgGendlgSTARTWIZARDCURRENCY(TDialog& d, int x, int y, bool) {
    d.AddStatic(39601, "デフォルトの通貨名と通貨記号を選択してください。", LStaticFlags(), x + 18,
                y + 14, 572, 21);
    d.AddStatic(39605, "通貨記号：", LStaticFlags(), x + 138, y + 58, 172, 21);
    // Starts exactly where its label ends, 138 + 172 = 310, so a wider label would run into it.
    d.AddComboBox(39604, x + 310, y + 56, 280);
    d.AddStatic(39607, "通貨名：", LStaticFlags(), x + 138, y + 90, 172, 21);
    d.AddComboBox(39606, x + 310, y + 88, 280);
}

template <class TDialog>
void DlgGendlgSTARTWIZARD2(TDialog& d, int x, int y, bool) {
    // Both text boxes share these flags, so a change applies to the address and the contact alike.
    LEditFlags text;
    text.bBorder = true;
    text.bVScroll = true;
    d.AddStatic(35600, "請求書に印刷する詳細を入力してください。", LStaticFlags(), x + 18, y + 14,
                572, 21);
    d.AddStatic(35603, "住所：", LStaticFlags(), x + 18, y + 59, 286, 21);
    d.AddEdit(35602, text, x + 304, y + 56, 286, 85);
    d.AddStatic(35605, "問い合わせ先：", LStaticFlags(), x + 18, y + 154, 286, 21);
    d.AddEdit(35604, text, x + 304, y + 151, 286, 85);
}

template <class TDialog>
void DlgGendlgSTARTWIZARDCOUNTRY(TDialog& d, int x, int y, bool) {
    // The label ends at 18 + 285 = 303, one pixel before this list.
    d.AddPullDownList(37601, x + 304, y + 14, 286, 21);
    d.AddStatic(37602, "地域を選択してください：", LStaticFlags(), x + 18, y + 16, 285, 21);
}
