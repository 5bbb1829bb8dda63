#pragma once
// The web users, for administrators: the list ("userlist") and the dialog that adds or
// edits an account ("userprop"): its name, password, whether it is enabled, its rights
// and the businesses it may use. The account rules (keys, passwords, the last enabled
// administrator) are the account store's own.

#include "app/web/LAppWebPages.h"
#include "app/web/LWebBusinessChoice.h"

#include <string>
#include <vector>

class LAppWebAccountsPage : public LWebPageEx {
public:
    explicit LAppWebAccountsPage(LWebletForm& form);
    void Generate() override;
};

class LAppWebAccountDialog : public LWebDialogEx {
public:
    explicit LAppWebAccountDialog(LWebletForm& form);
    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;

    // The businesses' boxes: ticked by "Profiles" (all and fixed for an administrator);
    // a new account (profiles null) starts with the default business.
    void AddOrganizations(const char* profiles, int privileges);
    static bool IsProfileEnabled(const char* profiles, const char* name);

private:
    // The stored key of the account edited; empty for a new account.
    std::string m_key;
    // The version of the account the page opened, for its form.
    std::string m_version;
    std::vector<LWebBusiness> m_businesses;
    LHtmlList m_businessList;
};

void WLUserList(LWebletForm& form);
void WLUserProp(LWebletForm& form);
