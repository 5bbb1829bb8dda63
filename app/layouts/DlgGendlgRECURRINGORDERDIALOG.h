#pragma once
// The generated layout of the recurring order's schedule dialog: the rows of the invoice
// variant with narrower labels and wider controls.

#include "app/layouts/DlgGendlgRECURRINGDIALOG.h"

inline constexpr int kDlgGendlgRECURRINGORDERDIALOGWidth = 504;
inline constexpr int kDlgGendlgRECURRINGORDERDIALOGHeight = 211;
inline constexpr const char* kDlgGendlgRECURRINGORDERDIALOGCaption = "定期注文スケジュール";

template <class TDialog>
void DlgGendlgRECURRINGORDERDIALOG(TDialog& d, int x, int y, bool withButtons) {
    DlgGendlgRecurringScheduleRows(d, x, y, 267, 286, withButtons);
}
