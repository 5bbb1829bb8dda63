/*
 * Asks for the period of a statement and hands the answer back through references the caller
 * passes in. Opening selects the automatic period and fills both date pickers with the default
 * span, so a user who switches to a given period starts from usable dates. OK writes the kind, and
 * the two dates when a given period passed its check.
 */
#include "app/desktop/LStatementPeriodDialog.h"

#include "app/layouts/DlgGendlgSTATEMENTDIALOG.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LWebPage.h"

#include <ctime>

namespace {

constexpr const char* kEndBeforeStart = "終了日は開始日以降でなければなりません。";
constexpr int kBubbleError = 2;

} // namespace

void LStatementDefaultPeriod(int64_t& start, int64_t& end) {
    const time_t now = LClockGetTime();
    struct tm today = {};
    localtime_r(&now, &today);
    time_t first = 0, last = 0;
    // tm_year counts from 1900 and tm_mon from 0: on 15 March 2024 they are 124 and 2, which gives
    // 1 March 2024 00:00:00 here and 15 March 23:59:59 below.
    LDateTime::SetDateTime(first, today.tm_year + 1900, today.tm_mon + 1, 1, 0, 0, 0);
    LDateTime::SetDateTime(last, today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 23, 59, 59);
    start = first;
    end = last;
}

LStatementPeriodDialog::LStatementPeriodDialog(LProfile& business, int& kind, int64_t& start,
                                               int64_t& end)
    : m_business(business), m_kind(kind), m_start(start), m_end(end) {}

void LStatementPeriodDialog::InitDialog() {
    SetRadioCheck(kIdPeriodAutomatic, true);
    int64_t start = 0, end = 0;
    LStatementDefaultPeriod(start, end);
    DTPSetDateTime(kIdPeriodStart, LDateTime(start));
    DTPSetDateTime(kIdPeriodEnd, LDateTime(end));
}

void LStatementPeriodDialog::EnableControls() {
    if (!IsWindowValid())
        return;
    const bool given = !GetRadioCheck(kIdPeriodAutomatic);
    for (int id : {kIdPeriodStart, kIdPeriodStartLabel, kIdPeriodEnd, kIdPeriodEndLabel})
        EnableControl(id, given);
}

bool LStatementPeriodDialog::CmOk() {
    if (GetRadioCheck(kIdPeriodAutomatic)) {
        // Kind 0 stands for the automatic period; the caller's start and end keep their values.
        m_kind = 0;
        return true;
    }
    m_kind = 1;
    const time_t start = DTPGetDateTime(kIdPeriodStart).t;
    const time_t end = DTPGetDateTime(kIdPeriodEnd).t;
    // Equal times pass. An earlier end returns before either date is written.
    if (end < start) {
        BubbleTipShow(bubbleTip, kIdPeriodEnd, kEndBeforeStart, kBubbleError);
        return false;
    }
    m_start = start;
    m_end = end;
    return true;
}

void LStatementPeriodDialog::CmHelp() {
    LOpenHelpPage(hWindow, "statementdialog");
}

bool LStatementPeriodDialogRun(QWidget* parentView, LProfile& business, int& kind, int64_t& start,
                               int64_t& end) {
    LStatementPeriodDialog dialog(business, kind, start, end);
    LDialog::OpenGenData gen(kDlgGendlgSTATEMENTDIALOGCaption, kDlgGendlgSTATEMENTDIALOGWidth,
                             kDlgGendlgSTATEMENTDIALOGHeight, DlgGendlgSTATEMENTDIALOG<LDialog>,
                             false);
    return dialog.Open(parentView, gen);
}
