/*
 * Fills a dialog through one template function that needs nothing from the dialog type but the
 * methods it calls. It keeps no state: the calls run from top to bottom, adding fixed positions to
 * the offset to place the controls. The named ids identify those controls to other code. Help, OK
 * and Cancel come last and are left out when withButtons is false.
 */
#pragma once
// The generated layout of the statements of many customers: the customers with their
// check boxes, the order of the lines, the period and the output, and the button row.
// Rectangles in pixels offset by (x, y); the dialog lays them out again responsively.

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgCUSTOMERSTATEMENTSDIALOGWidth = 480;
// The height counts the button row even when withButtons is false: 610 for its top, 21 for the
// buttons and 16 below give 647.
inline constexpr int kDlgGendlgCUSTOMERSTATEMENTSDIALOGHeight = 647;
inline constexpr const char* kDlgGendlgCUSTOMERSTATEMENTSDIALOGCaption = "取引先別明細書";

// These ids are unique only within this dialog; the period prompt uses 102 too, for its presets.
// The start and end labels take their field's id plus one.
inline constexpr int kIdStatementsCustomerGroup = 102;
inline constexpr int kIdStatementsCheckAll = 103;
inline constexpr int kIdStatementsCustomers = 104;
inline constexpr int kIdStatementsSortByDate = 105;
inline constexpr int kIdStatementsDescending = 108;
inline constexpr int kIdStatementsAscending = 109;
inline constexpr int kIdStatementsPeriodGroup = 110;
inline constexpr int kIdStatementsAutomaticPeriod = 112;
inline constexpr int kIdStatementsGivenPeriod = 113;
inline constexpr int kIdStatementsStart = 115;
inline constexpr int kIdStatementsStartLabel = 116;
inline constexpr int kIdStatementsEnd = 117;
inline constexpr int kIdStatementsEndLabel = 118;
inline constexpr int kIdStatementsPrint = 120;
inline constexpr int kIdStatementsPreview = 121;
inline constexpr int kIdStatementsEmail = 122;
inline constexpr int kIdStatementsFax = 123;
inline constexpr int kIdStatementsPDF = 124;

template <class TDialog>
void DlgGendlgCUSTOMERSTATEMENTSDIALOG(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(kIdStatementsCustomerGroup, "取引先フィルタ", x + 18, y + 14, 444, 270);
    d.AddCheckBox(kIdStatementsCheckAll, "全てをチェック", x + 30, y + 40, 418, 21);
    d.AddList(kIdStatementsCustomers, LListFlags(), x + 30, y + 66, 418, 204);
    d.AddCheckBox(kIdStatementsSortByDate, "日付順に並べ替え", x + 18, y + 294, 444, 21);
    // Opens a new set of radio buttons, so the direction is chosen independently of the period and
    // the output, whose sets open with the same call. Moving a button across one of these calls
    // changes the set it belongs to.
    d.AddRadioButtonGroup();
    d.AddRadioButton(kIdStatementsDescending, "降順", x + 42, y + 320, 420, 21);
    d.AddRadioButton(kIdStatementsAscending, "昇順", x + 42, y + 346, 420, 21);
    d.AddGroup(kIdStatementsPeriodGroup, "期間を選択", x + 18, y + 382, 444, 156);
    d.AddRadioButtonGroup();
    d.AddRadioButton(kIdStatementsAutomaticPeriod, "自動的に今月または最も古い支払い期日を使用",
                     x + 30, y + 408, 418, 21);
    d.AddRadioButton(kIdStatementsGivenPeriod, "明細書期間を入力する", x + 30, y + 434, 418, 21);
    d.AddStatic(kIdStatementsStartLabel, "開始日：", LStaticFlags(), x + 54, y + 472, 209, 21);
    // The label ends at 54 + 209 = 263, just before the field, and the field ends at 264 + 184 =
    // 448 like the rows above, so a wider label needs a narrower field.
    d.AddDateTime(kIdStatementsStart, x + 264, y + 470, 184, LDateTimeFlags(), 0);
    d.AddStatic(kIdStatementsEndLabel, "終了日：", LStaticFlags(), x + 54, y + 504, 209, 21);
    d.AddDateTime(kIdStatementsEnd, x + 264, y + 502, 184, LDateTimeFlags(), 0);
    d.AddRadioButtonGroup();
    d.AddRadioButton(kIdStatementsPrint, "印刷", x + 18, y + 548, 136, 21);
    d.AddRadioButton(kIdStatementsPreview, "印刷プレビュー", x + 162, y + 548, 136, 21);
    d.AddRadioButton(kIdStatementsEmail, "電子メール", x + 306, y + 548, 156, 21);
    d.AddRadioButton(kIdStatementsFax, "Fax", x + 18, y + 574, 136, 21);
    d.AddRadioButton(kIdStatementsPDF, "PDFで保存", x + 162, y + 574, 300, 21);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 610);
    d.AddPushButton(kCmOk, "OK", x + 362, y + 610, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 248, y + 610, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
