#pragma once
// The generated layout of the report prompt that asks for a period, the sort column and
// direction, and the customers with their check boxes. Rectangles in pixels offset by
// (x, y).

#include "app/layouts/DlgGendlgDATETIMEPERIODSORTCOLUMN.h"
#include "llib/qt/LListViewHandlers.h"

inline constexpr int kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSWidth = 520;
inline constexpr int kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSHeight = 571;
inline constexpr const char* kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSCaption =
    "報告書用を作成する取引先と期間を選択";

inline constexpr int kIdPeriodCustomerGroup = 115;
inline constexpr int kIdPeriodCheckAll = 116;
inline constexpr int kIdPeriodCustomers = 117;

template <class TDialog>
void DlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERS(TDialog& d, int x, int y, bool withButtons) {
    DlgGendlgDATETIMEPERIODSORTCOLUMNRows(d, x, y);
    d.AddGroup(kIdPeriodCustomerGroup, "取引先フィルタ", x + 18, y + 254, 484, 270);
    d.AddCheckBox(kIdPeriodCheckAll, "すべてをチェック", x + 30, y + 280, 458, 21);
    d.AddList(kIdPeriodCustomers, LListFlags(), x + 30, y + 306, 458, 204);
    if (withButtons)
        DlgGendlgOkCancelHelpAt(d, x, y + 534);
}
