#pragma once
// The one body of every document's e-mail, fax and PDF functions, driven by the
// document's row (LSendMembers.h). A null parent view (or no installed window steps)
// means no window at all: no prompt, no progress window, no alert; the result and the
// error text are the only report.
//
// Addresses and fax numbers are taken whole or not at all: a stored or given text longer
// than a fixed buffer holds, or one with a line break, counts as no recipient, so that a
// cut list never reaches another address and no text adds lines to a message's header.

#include "app/net/LSendMembers.h"

class LProfile;
class QWidget;

// Where an e-mail's recipient comes from and when the prompt asks.
struct LSendRecipient {
    const char* address = "";
    bool useGivenAddress = false;
    bool alwaysPrompt = false;
    bool promptIfInvalid = false;
};

// The send functions' four recipient arguments; a null address is empty.
inline LSendRecipient LSendRecipientOf(const char* address, bool useGivenAddress, bool alwaysPrompt,
                                       bool promptIfInvalid) {
    return {address ? address : "", useGivenAddress, alwaysPrompt, promptIfInvalid};
}

// errorText (kLFixedBufferSize bytes) may be null; body, when not empty, replaces the
// built message under the built subject. notes are the shipping instructions of a
// shipping label, ignored by the other documents.
bool LSendDocumentEmail(const LSendMember& member, LProfile& business, const char* key,
                        const LSendRecipient& recipient, QWidget* parent, const char* body,
                        char* errorText, const char* notes = "");
bool LSendDocumentFax(const LSendMember& member, LProfile& business, const char* key,
                      QWidget* parent, char* errorText, const char* notes = "");
bool LSendDocumentSaveToPDF(const LSendMember& member, LProfile& business, const char* key,
                            QWidget* parent, char* folder, const char* notes = "");
// False for a document that is never saved into a folder.
bool LSendDocumentSaveToPDFInFolder(const LSendMember& member, LProfile& business, const char* key,
                                    QWidget* parent, const char* folder, const char* notes = "");
