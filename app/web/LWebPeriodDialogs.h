#pragma once
// The period dialogs in front of the record lists ("invoicelistperiod" and its four kin):
// one body over a table of members that differ in their texts, kinds, customer list and
// target list; OK sends the browser to the list with the choice in the query.

#include "app/web/LAppWebPages.h"

#include <cstddef>

struct LWebPeriodMember;

class LWebPeriodDialog : public LWebDialogEx {
public:
    LWebPeriodDialog(LWebletForm& form, const LWebPeriodMember& member);
    void Generate() override;
    void InitDialog() override;
    bool CmOk() override;
    void EnableControls() override;

    // A pull-down of entries whose value is the index and the entry's text (or the value
    // table's, when given), the selected one by the control's value.
    void AddPullDownListWithAdditionalInfo(int id, const char* label, const char* const* texts,
                                           size_t count, const char* const* values,
                                           const char* attributes);

private:
    const LWebPeriodMember& m_member;
};

class LWebInvoicePeriodDialog : public LWebPeriodDialog {
public:
    explicit LWebInvoicePeriodDialog(LWebletForm& form);
};
class LWebOrderPeriodDialog : public LWebPeriodDialog {
public:
    explicit LWebOrderPeriodDialog(LWebletForm& form);
};
class LWebQuotePeriodDialog : public LWebPeriodDialog {
public:
    explicit LWebQuotePeriodDialog(LWebletForm& form);
};
class LWebCreditNotePeriodDialog : public LWebPeriodDialog {
public:
    explicit LWebCreditNotePeriodDialog(LWebletForm& form);
};
class LWebPaymentPeriodDialog : public LWebPeriodDialog {
public:
    explicit LWebPaymentPeriodDialog(LWebletForm& form);
};
