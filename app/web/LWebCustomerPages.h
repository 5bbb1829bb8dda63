#pragma once
// The customers in the browser: the list ("customerlist") with its statement, edit and
// delete links, and the customer dialog ("customerprop") in three panels. The rows come
// from the customer list's query and every check and save from the customer sheet's rules
// in app/data; these pages only write and read the forms.

#include "app/web/LWebDialogQV.h"

class LWebCustomersPage : public LWebPageEx {
public:
    explicit LWebCustomersPage(LWebletForm& form);
    void Generate() override;
};

class LWebCustomerDialog : public LWebDialogQV {
public:
    explicit LWebCustomerDialog(LWebletForm& form);
    void Generate() override;
    void InitDialog() override;
    bool CmOk() override;
    void EnableControls() override;

    // A labelled phone input whose change points the "TEL<id>" link at "tel:" and the number
    // (the link with the call picture on small screens).
    void AddPhoneInput(int id, const char* label, int size);

private:
    // The editable pull-down of 4005 and 4007: its choices in "selectBoxOptions".
    void AddEditablePullDown(int id, const char* label, const std::vector<std::string>& choices);

    std::string m_key;
    // The version of the customer the page opened, for its form.
    std::string m_version;
    // The request's id may name a record (or is empty, for a new one).
    bool m_keyValid = true;
};
