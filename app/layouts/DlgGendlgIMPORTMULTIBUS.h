#pragma once
// The generated layouts of the imports from another business, items
// (DlgGendlgITEMLISTIMPORTMULTIBUS) and customers (DlgGendlgCUSTOMERLISTIMPORTMULTIBUS): the
// businesses, the records of the chosen one with their check boxes, the closing line and
// the button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgIMPORTMULTIBUSWidth = 960;
inline constexpr int kDlgGendlgIMPORTMULTIBUSHeight = 523;
inline constexpr const char* kDlgGendlgITEMLISTIMPORTMULTIBUSCaption =
    "他の会社から品目をインポート";
inline constexpr const char* kDlgGendlgCUSTOMERLISTIMPORTMULTIBUSCaption =
    "他の会社から取引先をインポート";

template <class TDialog>
void DlgGendlgIMPORTMULTIBUS(TDialog& d, int x, int y, bool withButtons, const char* businesses,
                             const char* records) {
    d.AddGroup(102, businesses, x + 18, y + 14, 924, 210);
    d.AddList(104, LListFlags(), x + 30, y + 40, 898, 170);
    d.AddGroup(105, records, x + 18, y + 234, 924, 210);
    d.AddList(107, LListFlags(), x + 30, y + 260, 898, 170);
    d.AddHLine(9501, x + 18, y + 470, 924);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 486);
    d.AddPushButton(kCmOk, "インポート", x + 842, y + 486, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 728, y + 486, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}

template <class TDialog>
void DlgGendlgITEMLISTIMPORTMULTIBUS(TDialog& d, int x, int y, bool withButtons) {
    DlgGendlgIMPORTMULTIBUS(d, x, y, withButtons, "会社情報", "品目");
}

template <class TDialog>
void DlgGendlgCUSTOMERLISTIMPORTMULTIBUS(TDialog& d, int x, int y, bool withButtons) {
    DlgGendlgIMPORTMULTIBUS(d, x, y, withButtons, "会社", "取引先");
}
