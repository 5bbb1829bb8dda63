#pragma once
// The one way the program sends a mail on its own: the route comes from the "Email"
// user settings (the desktop mail client, the sendmail tool, or SMTP) and each call
// reads them anew.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

#include <string>
#include <vector>

struct LEmailSendProcess {
    const char* recipients = "";
    const char* subject = "";
    const char* textBody = "";
    const char* htmlBody = "";
    const char* const* attachments = nullptr;
    int attachmentCount = 0;
    char fromAddress[kLFixedBufferSize] = {};
    // Out, on the SMTP route: the addresses that took the message, and those refused
    // for good; other routes deliver to all or none and leave them empty.
    std::vector<std::string> delivered;
    std::vector<std::string> refusedForGood;

    void SetFromAddress(const char* from);
};

struct LEmailSendProcessSendMail {
    const char* recipients = "";
    const char* fromAddress = "";
    const char* subject = "";
    const char* textBody = "";
    const char* const* attachments = nullptr;
    int attachmentCount = 0;
};

LProcessResult Process(LProcessInterface& process, LEmailSendProcess& job);
LProcessResult Process(LProcessInterface& process, LEmailSendProcessSendMail& job);

// The desktop mail client route, filled in by the platform layer; until then choosing
// that route fails with a clear error.
using LEmailSendProcessAppleMailHook = LProcessResult (*)(LProcessInterface& process,
                                                          const char* recipients,
                                                          const char* subject, const char* textBody,
                                                          const char* const* attachments,
                                                          int attachmentCount, bool sendNow);
void LEmailSetSendProcessAppleMail(LEmailSendProcessAppleMailHook hook);
// Whether the settings choose the mail client: a message "sent" that way was handed over to
// the user, who sends it.
bool LEmailIsMailClientRoute();

// The sendmail tool: "sendmail" found on PATH, else /usr/sbin/sendmail (260 bytes).
void LEmailFindSendMailTool(char* out);
