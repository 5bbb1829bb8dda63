#pragma once
// The schedule dialogs of recurring templates: the first due date, the interval, what a
// run does with each generated document and the two options. The invoice dialog asks
// before a new start date resets a schedule that has run; the order dialog keeps the
// last run as it is.

#include "llib/qt/LDialog.h"

#include <string>

class LProfile;
class LQVItemCollectionRecord;

class LRecurringScheduleDialog : public LDialog {
public:
    // startDate ("%.4d-%.2d-%.2d") may be null or empty: the stored start, else today.
    LRecurringScheduleDialog(LProfile& business, const char* key, const char* startDate);

protected:
    // Shows the schedule of the template (defaults when it has none).
    void ShowSchedule(const LQVItemCollectionRecord& recurring);
    // The picker's day as "%.4d-%.2d-%.2d".
    std::string PickedStart();
    // Writes the shown schedule into the template.
    void WriteSchedule(LQVItemCollectionRecord& recurring, const std::string& start);
    // Tells the operator the template could not be saved; the dialog stays open.
    void RefuseSaveFailed();

    LProfile& m_business;
    std::string m_key;
    std::string m_startDate;
};

class LRecurringDialog : public LRecurringScheduleDialog {
public:
    using LRecurringScheduleDialog::LRecurringScheduleDialog;

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;
};

class LRecurringOrderDialog : public LRecurringScheduleDialog {
public:
    using LRecurringScheduleDialog::LRecurringScheduleDialog;

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;
};
