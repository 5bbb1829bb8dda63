/*
 * Builds two settings pages on the dialog passed in, each opening with a group of its own and
 * ending with the shared text blocks and a preview button. Vertical positions are fixed numbers,
 * so a taller group means moving everything after it and raising the page height. The ids start at
 * 10001 on both pages and stand for different controls on each. The unnamed bool is ignored.
 */
#pragma once
// The generated layouts of the receipt and statement pages of the settings sheet: the
// receipt paper, or the automatic statements, then captions and comments. Rectangles in
// pixels offset by (x, y); a page has no button row.

#include "app/layouts/DlgGendlgDocumentParts.h"

inline constexpr int kDlgGendlgRECEIPTWidth = 680;
inline constexpr int kDlgGendlgRECEIPTHeight = 725;
inline constexpr int kDlgGendlgSTATEMENTWidth = 680;
inline constexpr int kDlgGendlgSTATEMENTHeight = 593;

template <class TDialog>
void DlgGendlgRECEIPT(TDialog& d, int x, int y, bool) {
    d.AddGroup(10001, "レシート用紙オプション", x + 18, y + 14, 644, 208);
    d.AddCheckBox(10002, "領収書の印刷にレシート用紙を使う", x + 30, y + 40, 618, 21);
    d.AddStatic(10005, "ロゴの高さ：", LStaticFlags(), x + 54, y + 68, 466, 21);
    d.AddInput(10004, LInputFlags(), x + 528, y + 66, 120);
    // Nested in the paper group: it ends at 114 + 94 = 208, 14 above the outer bottom at 222, and
    // its right edge, 54 + 594 = 648, matches that of the logo height field.
    d.AddGroup(10007, "余白", x + 54, y + 114, 594, 94);
    d.AddStatic(10009, "上下：", LStaticFlags(), x + 66, y + 142, 440, 21);
    d.AddInput(10008, LInputFlags(), x + 514, y + 140, 120);
    d.AddStatic(10011, "左右：", LStaticFlags(), x + 66, y + 174, 440, 21);
    d.AddInput(10010, LInputFlags(), x + 514, y + 172, 120);
    // With 55 here instead of the statement's 46, the next block starts 371 - 232 = 139 further
    // down rather than 424 - 294 = 130.
    DlgGendlgCaptionBlock(d, x, y, 10012, "レシートの名称", "領収書の名称：", 232, 55);
    DlgGendlgNumberingBlock(d, x, y, 10018, "領収書の番号付け：", 10021, 371);
    DlgGendlgCommentsBlock(d, x, y, 10026, 443, 57, "備考欄：", true);
    d.AddButton(10042, "領収書をプレビュー", LButtonFlags(), x + 340, y + 693, 322, 21);
}

template <class TDialog>
void DlgGendlgSTATEMENT(TDialog& d, int x, int y, bool) {
    d.AddGroup(10001, "明細書を自動発行", x + 18, y + 14, 644, 270);
    d.AddCheckBox(10002, "自動明細書/請求書発行を行う", x + 30, y + 40, 618, 21);
    d.AddStatic(10004, "送信先：", LStaticFlags(), x + 30, y + 66, 306, 21);
    d.AddRadioButtonGroup();
    d.AddRadioButton(10006, "全ての取引先", x + 342, y + 66, 306, 21);
    d.AddRadioButton(10007, "支払期限超過の取引先", x + 342, y + 92, 306, 21);
    d.AddStatic(10009, "この日数毎にメールを送信：", LStaticFlags(), x + 30, y + 128, 306, 21);
    LInputFlags digits;
    digits.digitsOnly = true;
    d.AddInput(10010, digits, x + 342, y + 128, 40);
    d.AddStatic(10012, "送信書類：", LStaticFlags(), x + 30, y + 160, 306, 21);
    // Starts a second radio group, so that the choice of document stays separate from the choice
    // of recipients above.
    d.AddRadioButtonGroup();
    d.AddRadioButton(10014, "明細書", x + 342, y + 160, 306, 21);
    d.AddRadioButton(10015, "再請求書", x + 342, y + 186, 306, 21);
    d.AddRadioButton(10016, "明細書と再請求書", x + 342, y + 212, 306, 21);
    d.AddStatic(10018, "この金額以下は無視：", LStaticFlags(), x + 30, y + 248, 306, 21);
    // Takes default flags, unlike the day count above, so the layout does not restrict the amount
    // to digits.
    d.AddInput(10019, LInputFlags(), x + 342, y + 248, 80);
    DlgGendlgCaptionBlock(d, x, y, 10020, "明細書の名称", "明細書の名称：", 294, 46);
    DlgGendlgCommentsBlock(d, x, y, 10026, 424, 57, "本文：", false);
    d.AddButton(10034, "明細書プレビュー", LButtonFlags(), x + 340, y + 561, 322, 21);
}
