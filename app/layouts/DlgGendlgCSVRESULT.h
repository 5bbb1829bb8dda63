#pragma once
// The generated layout of the CSV import wizard's last page: the counts and the log of the
// run. Rectangles in pixels offset by (x, y); a wizard page has no button row.

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgCSVRESULTWidth = 960;
inline constexpr int kDlgGendlgCSVRESULTHeight = 406;
inline constexpr const char* kDlgGendlgCSVRESULTCaption = "CSVインポートの結果";

template <class TDialog>
void DlgGendlgCSVRESULT(TDialog& d, int x, int y, bool) {
    d.AddStatic(21600, "CSVインポートの作業が以下の通り完了しました：", LStaticFlags(), x + 18,
                y + 14, 924, 21);
    d.AddList(21602, LListFlags(), x + 18, y + 56, 924, 340);
}
