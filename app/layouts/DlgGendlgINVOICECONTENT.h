#pragma once
// The generated layout of the invoice content page: the printed options, numbering, stamps
// and, on three tabs sharing one area, the custom fields, the notes and the footer.
// Rectangles in pixels offset by (x, y); no button row. The groups are 20 pixels wider than
// the generated ones so that the longest option fits in the IPA fonts.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgINVOICECONTENTWidth = 700;
inline constexpr int kDlgGendlgINVOICECONTENTHeight = 1030;

template <class TDialog>
void DlgGendlgINVOICECONTENT(TDialog& d, int x, int y, bool) {
    d.AddGroup(10001, "請求書、見積書、注文書のオプション", x + 18, y + 14, 664, 186);
    d.AddCheckBox(10002, "品目欄を表示", x + 30, y + 40, 638, 21);
    d.AddCheckBox(10003, "割引欄を表示", x + 30, y + 66, 638, 21);
    d.AddCheckBox(10004, "営業担当者名を印刷", x + 30, y + 92, 638, 21);
    d.AddCheckBox(10005, "「請求先」および「送付先」のラベルを表示しない", x + 30, y + 118, 638,
                  21);
    d.AddCheckBox(10006, "備考欄の%NUMBER%・%AMT%・%CUSTOMER%を番号・金額・取引先名に置き換える",
                  x + 30, y + 144, 650, 21);
    d.AddCheckBox(10007, "請求先と送付先が同じ場合は送付先を非表示にする", x + 30, y + 170, 638,
                  21);
    d.AddGroup(10008, "請求書オプション", x + 18, y + 210, 664, 160);
    d.AddCheckBox(10009, "請求書の支払い期日を印刷", x + 30, y + 236, 638, 21);
    d.AddCheckBox(10010, "支払い処理済の請求書に「支払い済み」の文字を入れる", x + 30, y + 262, 638,
                  21);
    d.AddCheckBox(10011, "支払い期限の過ぎた請求書に「期限超過」の文字を入れる", x + 30, y + 288,
                  638, 21);
    d.AddCheckBox(10012, "再発行の請求書に「コピー」の文字を入れる", x + 30, y + 314, 638, 21);
    d.AddCheckBox(10013, "請求書の下に送金伝票を添付する", x + 30, y + 340, 638, 21);
    d.AddGroup(10014, "請求書番号付け", x + 18, y + 380, 664, 62);
    d.AddStatic(10017, "接頭番号（任意）：", LStaticFlags(), x + 30, y + 408, 150, 21);
    d.AddInput(10016, LInputFlags(), x + 182, y + 406, 139);
    d.AddStatic(10018, "", LStaticFlags(), x + 327, y + 406, 24, 21);
    d.AddStatic(10020, "番号：", LStaticFlags(), x + 357, y + 408, 138, 21);
    d.AddInput(10019, LInputFlags(), x + 503, y + 406, 145);
    d.AddGroup(10021, "検印欄", x + 18, y + 452, 664, 152);
    d.AddCheckBox(10022, "検印欄を挿入", x + 30, y + 478, 638, 21);
    const char* const stampTitles[] = {"検印欄（左）", "検印欄（中）", "検印欄（右）"};
    for (int i = 0; i < 3; ++i) {
        const int id = 10025 + 4 * i;
        const int top = y + 504 + 32 * i;
        d.AddCheckBox(id, stampTitles[i], x + 54, top, 194, 21);
        d.AddInput(id + 1, LInputFlags(), x + 254, top, 240);
        d.AddButton(id + 2, "...", LButtonFlags(), x + 502, top, 56, 21);
    }
    d.AddTabControl(10037, x + 18, y + 614, 664, 374);
    // The three tab panels share the area under the tabs; the page shows one at a time.
    const int px = x;
    d.AddStatic(10041,
                "請求書の上/下部に表示する項目を追加。カンマ区切りで複数の項目を挿入できます。"
                "入力できる文字数は半角10文字までです。",
                LStaticFlags(), px + 34, y + 654, 612, 46);
    d.AddList(10042, LListFlags(), px + 34, y + 712, 612, 170);
    d.AddButton(10044, "追加", LButtonFlags(), px + 34, y + 892, 303, 21);
    d.AddButton(10045, "削除", LButtonFlags(), px + 343, y + 892, 303, 21);
    LEditFlags text;
    text.bBorder = true;
    text.bVScroll = true;
    const struct {
        int edit;
        int caption;
        const char* title;
    } comments[] = {{10046, 10047, "メモ："}, {10053, 10054, "フッタコメント："}};
    for (const auto& c : comments) {
        d.AddStatic(c.caption, c.title, LStaticFlags(), px + 34, y + 657, 322, 21);
        d.AddEdit(c.edit, text, px + 356, y + 654, 290, 57);
        d.AddStatic(c.edit + 3, "配置/フォントサイズ：", LStaticFlags(), px + 34, y + 721, 303, 21);
        d.AddPullDownList(c.edit + 5, px + 343, y + 721, 148, 21);
        d.AddPullDownList(c.edit + 6, px + 497, y + 721, 149, 21);
    }
    d.AddButton(10060, "請求書をプレビュー", LButtonFlags(), x + 360, y + 998, 322, 21);
}
