#pragma once
// The generated layout of the invoice header-grid page: one pull-down per cell of the four
// rows of three at the top of a printed document (the bottom row's middle cell has none).
// Rectangles in pixels offset by (x, y); no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgINVOICEPOSITIONINGWidth = 680;
inline constexpr int kDlgGendlgINVOICEPOSITIONINGHeight = 258;

template <class TDialog>
void DlgGendlgINVOICEPOSITIONING(TDialog& d, int x, int y, bool) {
    d.AddGroup(10001, "配置", x + 18, y + 14, 644, 202);
    d.AddStatic(10003, "この選択グリッドを使い、請求書上部のヘッダブロックの配置を確認します。",
                LStaticFlags(), x + 30, y + 40, 618, 21);
    d.AddStatic(10004, "各位置に表示される名称を選択します。", LStaticFlags(), x + 30, y + 66, 618,
                21);
    const int columns[] = {x + 30, x + 238, x + 446};
    const struct {
        int firstId;
        int top;
    } rows[] = {{10006, y + 92}, {10010, y + 122}, {10014, y + 152}};
    for (const auto& row : rows)
        for (int column = 0; column < 3; ++column)
            d.AddPullDownList(row.firstId + column, columns[column], row.top, 202, 21);
    d.AddPullDownList(10018, columns[0], y + 182, 202, 21);
    d.AddPullDownList(10019, columns[2], y + 182, 202, 21);
    d.AddButton(10020, "テンプレートをプレビュー", LButtonFlags(), x + 340, y + 226, 322, 21);
}
