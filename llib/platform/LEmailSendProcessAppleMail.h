#pragma once
// The e-mail route through the user's mail client: the message is handed to xdg-email,
// which opens it in the client, addressed and filled, with its attachments, for the user
// to send. Sending at once cannot be done here: with the send flag the message opens
// prepared all the same. The desktop sets this route as the dispatcher's at start; the
// background service never does.

#include "llib/gen/LProcessInterface.h"

// How long the route waits for xdg-email: a client that it runs in the foreground and
// that is still open by then counts as started.
inline constexpr unsigned kLMailClientWaitMs = 20000;

// 0 once the client took the message; 2 with the reason otherwise. Attachments are copied
// first into a folder of their own in the caches folder, since the caller deletes its
// files while the client may still read them; folders older than a week are removed.
LProcessResult LEmailSendProcessAppleMail(LProcessInterface& process, const char* recipients,
                                          const char* subject, const char* body,
                                          const char* const* attachments, int attachmentCount,
                                          bool sendNow);

// The program may always hand a message to the mail client here.
bool IsAccessibilityAllowed(void* parentView);
bool LTurnOnAssistiveDevices(void* parentView);

// Makes LEmailSendProcessAppleMail the dispatcher's mail-client route.
void LEmailInstallMailClientRoute();
