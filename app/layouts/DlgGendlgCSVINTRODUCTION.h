#pragma once
// The generated layout of the CSV import wizard's first page: the file box with its
// browse button, the encoding and the separator the file is read with, and what it was
// read as (two lines, so that a refusal can say where), the icon with its explanation and the list
// of the fields that can be imported. Rectangles in pixels offset by (x, y); a wizard page has no
// button row.

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCSVINTRODUCTIONWidth = 960;
inline constexpr int kDlgGendlgCSVINTRODUCTIONHeight = 391;
inline constexpr const char* kDlgGendlgCSVINTRODUCTIONCaption = "CSVインポート";

template <class TDialog>
void DlgGendlgCSVINTRODUCTION(TDialog& d, int x, int y, bool) {
    d.AddStatic(19600, "インポートするデータが含まれたファイルを選択します。", LStaticFlags(),
                x + 18, y + 14, 924, 21);
    d.AddStatic(19603, "CSVインポートファイル：", LStaticFlags(), x + 18, y + 58, 454, 21);
    d.AddInput(19602, LInputFlags(), x + 480, y + 56, 360);
    d.AddPushButton(19604, "...", x + 848, y + 56, 48, 21);
    d.AddStatic(19605, "文字コード：", LStaticFlags(), x + 18, y + 90, 454, 21);
    d.AddPullDownList(19606, x + 480, y + 88, 200, 21);
    d.AddStatic(19608, "区切り文字：", LStaticFlags(), x + 690, y + 90, 100, 21);
    d.AddPullDownList(19611, x + 796, y + 88, 146, 21);
    d.AddStatic(19607, "", LStaticFlags(), x + 18, y + 120, 924, 42);
    d.AddIcon(19609, 349, x + 18, y + 172, 16, 16);
    d.AddStatic(19610,
                "インポートウィザードはCSVファイル内のデータから以下の項目に該当する情報を"
                "インポートすることができます。",
                LStaticFlags(), x + 48, y + 172, 894, 21);
    d.AddList(19612, LListFlags(), x + 18, y + 206, 880, 175);
}
