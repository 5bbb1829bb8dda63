#pragma once
// The period of one customer's statement, asked before the customer list outputs it:
// automatic (this month or from the oldest unpaid day) or given by two dates.

#include "llib/qt/LDialog.h"

#include <cstdint>

class LProfile;
class QWidget;

// The default given period: the 1st of this month at 00:00:00 to today at 23:59:59, local.
void LStatementDefaultPeriod(int64_t& start, int64_t& end);

class LStatementPeriodDialog : public LDialog {
public:
    // kind, start and end are the statement printer data's; OK writes them.
    LStatementPeriodDialog(LProfile& business, int& kind, int64_t& start, int64_t& end);

    void InitDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void CmHelp() override;

private:
    LProfile& m_business;
    int& m_kind;
    int64_t& m_start;
    int64_t& m_end;
};

// Runs the dialog over the view: true when it closed with OK.
bool LStatementPeriodDialogRun(QWidget* parentView, LProfile& business, int& kind, int64_t& start,
                               int64_t& end);
