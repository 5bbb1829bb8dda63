#pragma once
// The application's log-on ("logon") and company choice ("chooseprofile"): who signs in,
// and which business the session works in. The session is made only once the answer is
// settled, so a refused log-on leaves none behind.

#include "llib/web/LWebAccountPages.h"
#include "llib/web/LWebDialog.h"

#include <string>

class LAppWebAccountLogonPage : public LWebAccountLogonPage {
public:
    using LWebAccountLogonPage::LWebAccountLogonPage;
    bool CmOk() override;
    // The business's name ("" without a "Company" record; looking creates nothing).
    static std::string GetCompanyName(const char* folder);
};

class LWebSelectProfileDialog : public LWebDialog {
public:
    explicit LWebSelectProfileDialog(LWebletForm& form);
    void Generate() override;
    bool CmOk() override;
};

// "logon": a GET with a session goes on to "onok"; otherwise the dialog.
void WLAppLogon(LWebletForm& form);
void WLSelectProfile(LWebletForm& form);
