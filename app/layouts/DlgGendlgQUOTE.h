/*
 * Fills a caller's dialog with two document pages through the Add calls of whatever class TDialog
 * is. Each builder passes the shared blocks a control id and a vertical offset, then places its
 * own controls by absolute position. Both pages number their controls from 10001, so an id
 * identifies a control only together with its page. The size constants are not read by the
 * builders.
 */
#pragma once
// The generated layouts of the quote and order pages of the settings sheet: captions,
// numbering, notes and footer, the preview button; the quote adds its automatic follow-up
// and conversion tracking. Rectangles in pixels offset by (x, y); a page has no button row.

#include "app/layouts/DlgGendlgDocumentParts.h"

inline constexpr int kDlgGendlgQUOTEWidth = 680;
// The last group ends at 663 + 88 = 751, leaving 10 pixels below it; a row added to the page has
// to raise this too.
inline constexpr int kDlgGendlgQUOTEHeight = 761;
inline constexpr int kDlgGendlgORDERWidth = 680;
inline constexpr int kDlgGendlgORDERHeight = 478;

template <class TDialog>
void DlgGendlgQUOTE(TDialog& d, int x, int y, bool) {
    DlgGendlgCaptionBlock(d, x, y, 10001, "見積書の名称", "見積書の名称：", 14, 46);
    DlgGendlgNumberingBlock(d, x, y, 10007, "見積書の番号付け", 10009, 144);
    DlgGendlgCommentsBlock(d, x, y, 10014, 216, 57, "備考欄：", true);
    d.AddButton(10030, "見積書をプレビュー", LButtonFlags(), x + 340, y + 466, 322, 21);
    d.AddGroup(10031, "自動フォローアップ", x + 18, y + 498, 644, 155);
    d.AddCheckBox(10032, "取引先にフォローアップのメールを自動送信", x + 30, y + 524, 618, 21);
    // One flags object serves the inputs 10034, 10037, 10045 and 10048, so a change to it reaches
    // all four.
    LInputFlags digits;
    digits.digitsOnly = true;
    d.AddStatic(10035, "送信頻度：", LStaticFlags(), x + 30, y + 552, 112, 21);
    d.AddInput(10034, digits, x + 150, y + 550, 40);
    d.AddStatic(10036, "日毎", LStaticFlags(), x + 196, y + 550, 140, 21);
    d.AddStatic(10038, "送信終了：", LStaticFlags(), x + 342, y + 552, 112, 21);
    d.AddInput(10037, digits, x + 462, y + 550, 40);
    d.AddStatic(10039, "日後", LStaticFlags(), x + 508, y + 550, 140, 21);
    d.AddStatic(10041, "メッセージ：", LStaticFlags(), x + 30, y + 585, 310, 21);
    d.AddEdit(10040, LEditFlags(), x + 340, y + 582, 308, 57);
    d.AddGroup(10042, "詳細設定", x + 18, y + 663, 644, 88);
    d.AddCheckBox(10043, "見積りの予想成約率を表示", x + 30, y + 689, 618, 21);
    d.AddStatic(10046, "予想成約率：", LStaticFlags(), x + 30, y + 717, 243, 21);
    d.AddInput(10045, digits, x + 281, y + 715, 40);
    d.AddStatic(10047, "", LStaticFlags(), x + 327, y + 715, 24, 21);
    d.AddStatic(10049, "成約までの予想期間（日）：", LStaticFlags(), x + 357, y + 717, 243, 21);
    d.AddInput(10048, digits, x + 608, y + 715, 40);
}

template <class TDialog>
void DlgGendlgORDER(TDialog& d, int x, int y, bool) {
    DlgGendlgCaptionBlock(d, x, y, 10001, "注文書の名称", "注文書の名称：", 14, 46);
    DlgGendlgNumberingBlock(d, x, y, 10007, "注文書番号", 10009, 144);
    // This passes 47 where the quote passes 57, and the preview button follows 446 - 216 = 230
    // below the block's offset instead of 250; change the two together.
    DlgGendlgCommentsBlock(d, x, y, 10014, 216, 47, "備考欄：", true);
    d.AddButton(10030, "注文書をプレビュー", LButtonFlags(), x + 340, y + 446, 322, 21);
}
