#pragma once
// How e-mail leaves the program: the mail application, the system's sendmail, direct
// delivery to the recipients' servers, or an SMTP server with user name, password and
// TLS, plus the default reply address. The settings are the user's (section "Email"),
// the same for every business; an SMTP server is proved by a test dialogue with it before
// it is kept, and its password is only ever shown masked and stored encrypted.

#include "llib/qt/LEmbeddedWindow.h"

class QWidget;

inline constexpr int kIdEmailRouteMailApp = 10004;
inline constexpr int kIdEmailRouteSendMail = 10005;
inline constexpr int kIdEmailRouteDirect = 10007;
inline constexpr int kIdEmailRouteSMTP = 10008;
inline constexpr int kIdEmailRouteGroup = 10001;
inline constexpr int kIdEmailHost = 10010;
inline constexpr int kIdEmailHostLabel = 10011;
inline constexpr int kIdEmailUserName = 10013;
inline constexpr int kIdEmailUserNameLabel = 10014;
inline constexpr int kIdEmailPassword = 10015;
inline constexpr int kIdEmailPasswordLabel = 10016;
inline constexpr int kIdEmailUseSSL = 10017;
inline constexpr int kIdEmailDownSend = 10018;
inline constexpr int kIdEmailReplyGroup = 10022;
inline constexpr int kIdEmailReplyTo = 10023;
inline constexpr int kIdEmailReplyToLabel = 10024;
// The host list's selection change, registered twice.
inline constexpr int kCmEmailHostChosen = 9000;
inline constexpr int kCmEmailHostChosenAgain = 9001;

inline constexpr const char* kEmailVerifyCaption = "電子メール送信テスト";
inline constexpr const char* kEmailVerifyFailedButton = "設定に戻る";
inline constexpr const char* kEmailSendSettingsWindowName = "EmailSendSettingsPage";

class LEmailSendSettingsDlg : public LEmbeddedPage {
public:
    LEmailSendSettingsDlg();
    ~LEmailSendSettingsDlg() override;

    void InitDialog() override;
    bool CmCheck() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    // True when the SMTP settings need no test or the test with the server passed.
    bool VerifyConnection(const char* host, const char* userName, const char* password,
                          const char* replyAddress);

private:
    struct Form;
    void ReadForm(Form& form);
    void FillHostList();
    // The page's rows for the window's width: side by side where they fit, each label
    // above its field where they do not.
    void SetupResponsiveLayout();
    // Set by a check that passed, taken by the save that follows it.
    bool m_bChecked = false;
    // The host to store from the combo box (260 bytes).
    void ChosenHost(char* host);
};

// The same page in the settings sheet.
class LEmailSettingsDlg : public LEmailSendSettingsDlg {
public:
    LEmailSettingsDlg();
    ~LEmailSettingsDlg() override;

    void InitDialog() override;
    void Activate() override;
    void Deactivate() override;
};

// The page alone in its own dialog; true when it was closed with OK.
bool LEmailSendSettingsDialogOpen(QWidget* parentView);
