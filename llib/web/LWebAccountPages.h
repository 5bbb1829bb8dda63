#pragma once
// The library's own pages of the web access: log-on, log-off, change password, lost
// password with its one-time reset link, and the language map download. The forms that
// run without a session carry the double-submit token.

#include "llib/web/LWebDialog.h"
#include "llib/web/LWebPage.h"

#include <string>

// The control ids of the log-on dialog.
inline constexpr int kLWebLogonEmailId = 101;
inline constexpr int kLWebLogonPasswordId = 102;
inline constexpr int kLWebLogonRememberId = 103;
inline constexpr const char* kLWebLogonFailedMessage =
    "ログインに失敗しました。パスワードが正しいかどうか、確認してください。";

// True when the client address is over the log-on limits (5 in the short window, 25 in
// the long); the attempt is then counted, logged at most every 30 s, and delayed 20 ms.
bool LWebletLoginIPRateLimitTest(LWebletForm& form);

// The log-on dialog that the library and the application share; Validate decides.
class LWebLogon : public LWebDialog {
public:
    explicit LWebLogon(LWebletForm& form);
    bool Authenticate() override { return true; }
    void Generate() override;
    void InitDialog() override;
    bool CmOk() override;
    virtual bool Validate(const char* email, const char* password) = 0;

protected:
    bool UsesFormToken() const override { return true; }
    // The typed address (trimmed, lower-cased, one address) and the password, checked by
    // Validate; false, with the message beside the address, when they are refused.
    bool CheckLogonFields(std::string& email);
};

class LWebAccountLogonPage : public LWebLogon {
public:
    using LWebLogon::LWebLogon;
    bool Validate(const char* email, const char* password) override;
};

class LWebAccountChangePasswordPage : public LWebDialog {
public:
    explicit LWebAccountChangePasswordPage(LWebletForm& form);
    void Generate() override;
    bool CmOk() override;
};

class LWebAccountChangePasswordChangedPage : public LWebPage {
public:
    using LWebPage::LWebPage;
    void Generate() override;
};

class LWebAccountLostPasswordPage : public LWebDialog {
public:
    explicit LWebAccountLostPasswordPage(LWebletForm& form);
    bool Authenticate() override { return true; }
    void Generate() override;
    bool CmOk() override;

protected:
    bool UsesFormToken() const override { return true; }
};

class LWebAccountLostPasswordSentPage : public LWebPage {
public:
    using LWebPage::LWebPage;
    bool Authenticate() override { return true; }
    void Generate() override;
};

// Opened from the mailed link: sets a new password once.
class LWebAccountResetPasswordPage : public LWebDialog {
public:
    explicit LWebAccountResetPasswordPage(LWebletForm& form);
    bool Authenticate() override { return true; }
    void Generate() override;
    bool CmOk() override;

protected:
    bool UsesFormToken() const override { return true; }
};

// A GET shows a small form whose POST (with the session's token) ends the session.
class LWebLogOff : public LWebPage {
public:
    explicit LWebLogOff(LWebletForm& form);
    bool Authenticate() override { return true; }
    void Generate() override;

private:
    bool m_bLoggedOff = false;
};

void WLLogon(LWebletForm& form);
void LWebletScriptDizUdaDownload(LWebletForm& form);

// Registers the library's pages (once per process).
void LWebAccountInstallScripts();
