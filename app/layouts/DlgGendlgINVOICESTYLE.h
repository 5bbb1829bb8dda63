#pragma once
// The generated layout of the invoice template page: the gallery of template thumbnails
// and the preview button. Rectangles in pixels offset by (x, y); no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgINVOICESTYLEWidth = 680;
inline constexpr int kDlgGendlgINVOICESTYLEHeight = 837;

template <class TDialog>
void DlgGendlgINVOICESTYLE(TDialog& d, int x, int y, bool) {
    d.AddStatic(10001, "テンプレートを選択：", LStaticFlags(), x + 18, y + 14, 644, 89);
    d.AddImageSelectionList(10002, x + 18, y + 115, 644, 680);
    d.AddButton(10003, "テンプレートをプレビュー", LButtonFlags(), x + 340, y + 805, 322, 21);
}
