#pragma once
// The schedule of a recurring invoice or order in the browser: the edit dialog
// ("invoiceschedule", "orderschedule") changes the schedule of a template; the save
// dialog ("invoiceschedulesave", "orderschedulesave") turns the editor's working copy into
// a template, new or the one it came from, and makes the first document when it is due.
// The invoice and order members differ only as their table says (LWebRecurringMember).

#include "app/web/LAppWebPages.h"

#include <string>

struct LWebRecurringMember;

class LWebRecurringBaseDialog : public LWebDialogEx {
public:
    LWebRecurringBaseDialog(LWebletForm& form, const LWebRecurringMember& member);
    void Generate() override;
    // The edit dialogs: the template's schedule.
    void InitDialog() override;

protected:
    // The typed start date as "YYYY-MM-DD" and the interval; false, with the control's
    // message, when either is not valid.
    bool ReadSchedule(char* start, int& interval);
    bool RefuseViewOnly();

    const LWebRecurringMember& m_member;
    // The edit dialogs: the version of the template the page opened, for its form.
    std::string m_version;
};

class LWebInvoiceRecurringBaseDialog : public LWebRecurringBaseDialog {
public:
    explicit LWebInvoiceRecurringBaseDialog(LWebletForm& form);
};
class LWebOrderRecurringBaseDialog : public LWebRecurringBaseDialog {
public:
    explicit LWebOrderRecurringBaseDialog(LWebletForm& form);
};

class LWebInvoiceRecurringEditDialog : public LWebInvoiceRecurringBaseDialog {
public:
    using LWebInvoiceRecurringBaseDialog::LWebInvoiceRecurringBaseDialog;
    bool CmOk() override;
};
class LWebOrderRecurringEditDialog : public LWebOrderRecurringBaseDialog {
public:
    using LWebOrderRecurringBaseDialog::LWebOrderRecurringBaseDialog;
    bool CmOk() override;
};

class LWebInvoiceRecurringSaveDialog : public LWebInvoiceRecurringBaseDialog {
public:
    explicit LWebInvoiceRecurringSaveDialog(LWebletForm& form);
    void InitDialog() override;
    bool CmOk() override;
    void CmCancel() override {}
};
class LWebOrderRecurringSaveDialog : public LWebOrderRecurringBaseDialog {
public:
    explicit LWebOrderRecurringSaveDialog(LWebletForm& form);
    void InitDialog() override;
    bool CmOk() override;
    void CmCancel() override;
};
