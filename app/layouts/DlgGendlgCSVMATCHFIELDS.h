#pragma once
// The generated layout of the CSV import wizard's match page: the fields with the CSV
// headers assigned to them, the button that clears every assignment and the first row to
// import. Rectangles in pixels offset by (x, y); a wizard page has no button row.

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCSVMATCHFIELDSWidth = 960;
inline constexpr int kDlgGendlgCSVMATCHFIELDSHeight = 402;
inline constexpr const char* kDlgGendlgCSVMATCHFIELDSCaption = "CSVファイルのデータ欄を選択";

template <class TDialog>
void DlgGendlgCSVMATCHFIELDS(TDialog& d, int x, int y, bool) {
    d.AddStatic(20602, "CSVファイル内の各ヘッダをTallionの各項目に割り当てます。", LStaticFlags(),
                x + 18, y + 14, 924, 21);
    d.AddList(20605, LListFlags(), x + 18, y + 56, 880, 272);
    d.AddPushButton(20607, "割り当てたヘッダを全て消去", x + 18, y + 338, 320, 21);
    d.AddStatic(20612, "以下の列からデータ取り込みを開始：", LStaticFlags(), x + 18, y + 372, 312,
                21);
    d.AddInput(20611, LInputFlags(), x + 338, y + 370, 80);
}
