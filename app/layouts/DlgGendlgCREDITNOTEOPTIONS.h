#pragma once
// The generated layouts of the credit-note, packing-slip and delivery-statement pages of
// the settings sheet. Rectangles in pixels offset by (x, y); a page has no button row.

#include "app/layouts/DlgGendlgDocumentParts.h"

inline constexpr int kDlgGendlgCREDITNOTEOPTIONSWidth = 680;
inline constexpr int kDlgGendlgCREDITNOTEOPTIONSHeight = 507;
inline constexpr int kDlgGendlgPACKINGSLIPWidth = 680;
inline constexpr int kDlgGendlgPACKINGSLIPHeight = 368;
inline constexpr int kDlgGendlgDELIVERYSTATEMENTPAGEWidth = 680;
inline constexpr int kDlgGendlgDELIVERYSTATEMENTPAGEHeight = 336;

template <class TDialog>
void DlgGendlgCREDITNOTEOPTIONS(TDialog& d, int x, int y, bool) {
    DlgGendlgCaptionBlock(d, x, y, 10001, "貸方票番号：", "貸方票の名称：", 14, 55);
    DlgGendlgNumberingBlock(d, x, y, 10007, "貸方票の番号付け", 10009, 153);
    DlgGendlgCommentsBlock(d, x, y, 10014, 225, 57, "備考欄：", true);
    d.AddButton(10030, "貸方票をプレビュー", LButtonFlags(), x + 18, y + 475, 644, 21);
}

// The title box and the comments; the packing slip adds its preview button.
template <class TDialog>
void DlgGendlgTitledCommentsPage(TDialog& d, int x, int y, const char* group, const char* label) {
    d.AddGroup(10001, group, x + 18, y + 14, 644, 62);
    d.AddStatic(10003, label, LStaticFlags(), x + 30, y + 42, 450, 21);
    d.AddInput(10002, LInputFlags(), x + 488, y + 40, 160);
    DlgGendlgCommentsBlock(d, x, y, 10004, 86, 57, "備考欄：", true);
}

template <class TDialog>
void DlgGendlgPACKINGSLIP(TDialog& d, int x, int y, bool) {
    DlgGendlgTitledCommentsPage(d, x, y, "梱包明細書詳細", "梱包明細書の名称：");
    d.AddButton(10020, "梱包明細書をプレビュー", LButtonFlags(), x + 340, y + 336, 322, 21);
}

template <class TDialog>
void DlgGendlgDELIVERYSTATEMENTPAGE(TDialog& d, int x, int y, bool) {
    DlgGendlgTitledCommentsPage(d, x, y, "納品書の名称", "納品書の名称：");
}
