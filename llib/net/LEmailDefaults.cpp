#include "llib/net/LEmail.h"

#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmailSMTP.h"

void LEmail::CheckInstallDefaults() {
    // 1. Once per user.
    char done[kLFixedBufferSize];
    LUserSettingGetString("Email", "DefaultsSet", "", done);
    if (done[0] && done[0] != '0')
        return;
    // 2. Marked first, so that a failing test is not repeated before every mail.
    LUserSettingSetString("Email", "DefaultsSet", "1");
    // 3. The mail client's server and address.
    char host[kLFixedBufferSize];
    char account[kLFixedBufferSize];
    LEmailGetDefaultSettingsAppleMail(host, account);
    LUserSettingSetString("Email", "MailSMTPHost", host);
    LUserSettingSetString("Email", "ReplyToEmail", account);
    // 4. A silent test of the server; no server fails at once.
    bool passed = false;
    if (host[0]) {
        EmailSMTPVerifyProcess verify;
        verify.smtpHost = host;
        LProcessInterfaceVoid silent;
        passed = Process(silent, verify) == kLProcessDone;
    }
    // 5. The route it leaves.
    LUserSettingSetString("Email", "UseSMTPHost", passed ? "1" : "0");
}
