#pragma once
// The schedule dialogs of recurring templates: the first due date, the interval, what a
// run does with each generated document and the two options. The invoice dialog asks
// before a new start date resets a schedule that has run; the order dialog keeps the
// last run as it is.

#include "app/desktop/LRecordSheetSave.h"
#include "llib/qt/LDialog.h"

#include <optional>
#include <string>

class LProfile;
class LQVItemCollectionRecord;

class LRecurringScheduleDialog : public LDialog {
public:
    // startDate ("%.4d-%.2d-%.2d") may be null or empty: the stored start, else today.
    LRecurringScheduleDialog(LProfile& business, const char* key, const char* startDate);
    // The dialog edits the template of list on its own (not within an editor's save, whose
    // claim covers it): its save goes on only while the template is as the dialog showed it.
    void SaveOnlyAsShown(const char* list) { m_templateList = list; }

protected:
    // Shows the schedule of the template (defaults when it has none).
    void ShowSchedule(const LQVItemCollectionRecord& recurring);
    // The picker's day as "%.4d-%.2d-%.2d".
    std::string PickedStart();
    // Writes the shown schedule into the template.
    void WriteSchedule(LQVItemCollectionRecord& recurring, const std::string& start);
    // Tells the operator the template could not be saved; the dialog stays open.
    void RefuseSaveFailed();
    // The save's claim of a template edited on its own; false when it may not write (the
    // operator told).
    bool ClaimTemplate(std::optional<LRecordSheetSave>& save, const char* kindName);

    LProfile& m_business;
    std::string m_key;
    std::string m_startDate;
    const char* m_templateList = nullptr;
    LDocumentVersion m_version;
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
