#pragma once
// Blocks the document pages of the settings sheet share: the caption item chooser, the
// numbering row and the comments (notes, and a footer unless there is none). Each block is
// placed at its y and numbers its controls from the ids given. Rectangles in pixels offset
// by (x, y).

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"

inline constexpr const char* kDlgGendlgCaptionsHint =
    "変更する名称をプルダウンメニューから選択し、右隣のテキストボックス内に新しい名称を入力"
    "します。";
inline constexpr const char* kDlgGendlgAlignSizeLabel = "配置/フォントサイズ：";

// Group id, hint id + 1, item chooser + 3, its label + 4, the caption input + 5.
template <class TDialog>
void DlgGendlgCaptionBlock(TDialog& d, int x, int y, int group, const char* title,
                           const char* label, int top, int hintHeight) {
    const int hintTop = top + 26;
    const int chooserTop = hintTop + hintHeight + 12;
    d.AddGroup(group, title, x + 18, y + top, 644, hintHeight + 74);
    d.AddStatic(group + 1, kDlgGendlgCaptionsHint, LStaticFlags(), x + 30, y + hintTop, 618,
                hintHeight);
    d.AddPullDownList(group + 3, x + 242, y + chooserTop, 240, 21);
    d.AddStatic(group + 4, label, LStaticFlags(), x + 30, y + chooserTop + 2, 211, 21);
    d.AddInput(group + 5, LInputFlags(), x + 488, y + chooserTop, 160);
}

// The prefix input, its label + 1, an empty spacer + 2, the number input + 3 (digits only)
// and its label + 4.
template <class TDialog>
void DlgGendlgNumberingBlock(TDialog& d, int x, int y, int group, const char* title, int prefix,
                             int top) {
    d.AddGroup(group, title, x + 18, y + top, 644, 62);
    // The label is wider than the IPA fonts need; the prefix box gives up the difference.
    d.AddStatic(prefix + 1, "接頭番号（任意）：", LStaticFlags(), x + 30, y + top + 28, 146, 21);
    d.AddInput(prefix, LInputFlags(), x + 182, y + top + 26, 139);
    d.AddStatic(prefix + 2, "", LStaticFlags(), x + 327, y + top + 26, 24, 21);
    d.AddStatic(prefix + 4, "番号：", LStaticFlags(), x + 357, y + top + 28, 138, 21);
    LInputFlags digits;
    digits.digitsOnly = true;
    d.AddInput(prefix + 3, digits, x + 503, y + top + 26, 145);
}

// Group id; the notes edit + 1 with its label + 2, the alignment label + 4 and the
// alignment and size choosers + 6 and + 7; with a footer, a line + 8, the footer edit + 9
// with its label + 10, the alignment label + 12 and the choosers + 14 and + 15.
template <class TDialog>
void DlgGendlgCommentsBlock(TDialog& d, int x, int y, int group, int top, int editHeight,
                            const char* notesLabel, bool footer) {
    d.AddGroup(group, "コメント", x + 18, y + top, 644,
               footer ? 2 * editHeight + 126 : editHeight + 70);
    int editTop = top + 26;
    for (int block = 0; block < (footer ? 2 : 1); ++block) {
        const int base = group + 8 * block;
        d.AddStatic(base + 2, block ? "フッタコメント：" : notesLabel, LStaticFlags(), x + 30,
                    y + editTop + 3, 310, 21);
        d.AddEdit(base + 1, LEditFlags(), x + 340, y + editTop, 308, editHeight);
        const int alignTop = editTop + editHeight + 10;
        d.AddStatic(base + 4, kDlgGendlgAlignSizeLabel, LStaticFlags(), x + 30, y + alignTop, 306,
                    21);
        d.AddPullDownList(base + 6, x + 342, y + alignTop, 150, 21);
        d.AddPullDownList(base + 7, x + 498, y + alignTop, 150, 21);
        if (!block && footer)
            d.AddHLine(group + 8, x + 30, y + alignTop + 30, 618);
        editTop = alignTop + 46;
    }
}
