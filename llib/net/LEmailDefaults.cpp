#include "llib/net/LEmail.h"

#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmailSMTP.h"

void LEmail::CheckInstallDefaults() {
    // Once per user.
    char done[kLFixedBufferSize];
    LUserSettingGetString("Email", "DefaultsSet", "", done);
    if (done[0] && done[0] != '0')
        return;
    // Marked first, so that a failing test is not repeated before every mail.
    LUserSettingSetString("Email", "DefaultsSet", "1");
    // The mail client's server and address.
    char host[kLFixedBufferSize];
    char account[kLFixedBufferSize];
    LEmailGetDefaultSettingsAppleMail(host, account);
    LUserSettingSetString("Email", "MailSMTPHost", host);
    LUserSettingSetString("Email", "ReplyToEmail", account);
    // A silent test of the server; no server fails at once.
    bool passed = false;
    if (host[0]) {
        EmailSMTPVerifyProcess verify;
        verify.smtpHost = host;
        LProcessInterfaceVoid silent;
        passed = Process(silent, verify) == kLProcessDone;
    }
    // The route it leaves.
    LUserSettingSetString("Email", "UseSMTPHost", passed ? "1" : "0");
}
