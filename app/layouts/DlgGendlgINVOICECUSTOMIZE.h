#pragma once
// The generated layout of the invoice customise page: on three tabs sharing one area, the
// borders, the header-block styles and the style's colours; below them the shading of
// item lines and the preview button. Rectangles in pixels offset by (x, y); no button row.
// The title is 40 pixels wider than the generated one so that it fits in the IPA fonts.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgINVOICECUSTOMIZEWidth = 680;
inline constexpr int kDlgGendlgINVOICECUSTOMIZEHeight = 508;

template <class TDialog>
void DlgGendlgINVOICECUSTOMIZE(TDialog& d, int x, int y, bool) {
    d.AddStatic(10003, "テンプレートをカスタム化", LStaticFlags(), x + 18, y + 14, 200, 21);
    d.AddHLine(10002, x + 218, y + 22, 444);
    d.AddTabControl(10005, x + 18, y + 43, 644, 357);
    d.AddRadioButtonGroup();
    d.AddRadioButton(10010, "無し", x + 34, y + 83, 612, 21);
    d.AddRadioButton(10011, "枠線入りページ", x + 34, y + 109, 612, 21);
    d.AddPullDownList(10012, x + 356, y + 135, 290, 21);
    d.AddRadioButton(10013, "ヘッダおよびフッタ", x + 34, y + 165, 612, 21);
    d.AddPullDownList(10015, x + 350, y + 191, 296, 21);
    d.AddStatic(10016, "ヘッダ：", LStaticFlags(), x + 58, y + 193, 291, 21);
    d.AddCheckBox(10018, "ヘッダのデザインは文字より上に表示", x + 82, y + 221, 564, 21);
    d.AddPullDownList(10019, x + 350, y + 247, 296, 21);
    d.AddStatic(10020, "フッタ：", LStaticFlags(), x + 58, y + 249, 291, 21);
    d.AddRadioButtonGroup();
    d.AddRadioButton(10023, "全ての名称欄に同じスタイルを使う", x + 34, y + 83, 306, 21);
    d.AddPullDownList(10024, x + 346, y + 83, 300, 21);
    d.AddRadioButton(10025, "各名称欄に異なるスタイルを設定する", x + 34, y + 113, 612, 21);
    const struct {
        int list;
        int caption;
        const char* text;
    } blocks[] = {
        {10027, 10028, "請求書の名称："},   {10029, 10030, "請求書の詳細："},
        {10031, 10032, "会社情報："},       {10033, 10034, "「請求先」および「送付先」："},
        {10035, 10036, "項目欄の見出し："}, {10037, 10038, "送金伝票："}};
    int top = y + 139;
    for (const auto& block : blocks) {
        d.AddPullDownList(block.list, x + 346, top, 300, 21);
        d.AddStatic(block.caption, block.text, LStaticFlags(), x + 58, top + 2, 287, 21);
        top += 30;
    }
    d.AddCheckBox(10039, "会社情報のテキストブロックに会社ロゴをリンクする", x + 34, y + 329, 612,
                  21);
    d.AddStatic(10040, "請求書のスタイル設定に使用できる色を選択：", LStaticFlags(), x + 34, y + 83,
                612, 21);
    const char* const swatches[] = {"色1", "色2", "色2", "色2", "色5", "色6", "色7", "色8"};
    for (int i = 0; i < 8; ++i)
        d.AddCoolButton(10041 + i, swatches[i], LButtonFlags(), x + 34, y + 109 + 32 * i, 612, 21);
    d.AddGroup(10049, "品目一覧", x + 18, y + 410, 644, 56);
    d.AddCheckBox(10050, "品目欄を１行ごとに網掛け", x + 30, y + 436, 618, 21);
    d.AddButton(10051, "テンプレートをプレビュー", LButtonFlags(), x + 340, y + 476, 322, 21);
}
