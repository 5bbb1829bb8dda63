#pragma once
// The steps the e-mail and fax jobs share whatever the document: the checks of what goes
// into an envelope, and the hand-over to the e-mail dispatcher. Every refusal sets a
// Japanese error text on the process interface.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

// A recipient text is taken whole or not at all: a cut list could name a stranger.
bool LSendCheckRecipients(LProcessInterface& process, const char* recipients);

// "number@gateway" of a typed fax number (blanks, "(", ")", "," and "." dropped) and the
// Fax/Gateway setting, into out (kLFixedBufferSize bytes). Refused unless the number is
// then digits and "-" with at most a leading "+", and the whole is one valid address.
bool LFaxGatewayAddress(LProcessInterface& process, const char* faxNumber, char* out);

// "PDFファイルを作成できませんでした：" and why.
void LSendSetPDFError(LProcessInterface& process, const char* reason);

// The dispatcher's result for one mail with the user's reply-to address as its sender;
// attachment null for none.
LProcessResult LSendDispatch(LProcessInterface& process, const char* recipients,
                             const char* subject, const char* textBody, const char* htmlBody,
                             const char* attachment);
