#pragma once
// The MIME form of one outgoing mail, shared by the SMTP and the sendmail routes: the
// header block (a Message-ID, the subject in RFC 2047 words, header lines folded at 78
// characters), the text and HTML parts in Base64 and the attachments streamed from
// their files in Base64, each named in RFC 2231 form and, for older readers, in RFC 2047
// words. Lines end in CR LF; a route that needs other line ends converts in its sink.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

#include <cstddef>
#include <ctime>

// Where the message text goes: the SMTP socket, the sendmail pipe, a buffer.
class LEmailMessageSink {
public:
    virtual ~LEmailMessageSink() = default;
    virtual LProcessResult Write(LProcessInterface& process, const char* bytes, size_t length) = 0;
};

// One message; the texts are not owned.
struct LEmailMessage {
    const char* from = "";
    const char* recipients = "";
    const char* subject = "";
    const char* textBody = "";
    const char* htmlBody = "";
    const char* const* attachments = nullptr;
    int attachmentCount = 0;
};

inline constexpr const char* kLEmailMixedBoundaryFormat = "gc0p4Jq0M2Yt08jU534c%d";
inline constexpr const char* kLEmailAlternativeBoundaryFormat = "Bses3vkCxNEHyKdL6vcw%d";

// The recipients and the from address are valid addresses, and no header text holds a
// line break or control character; otherwise the error is set and the answer is false.
bool LEmailCheckMessageHeaders(LProcessInterface& process, const LEmailMessage& message);
// Every attachment can be opened for reading; otherwise the error names the file.
bool LEmailCheckAttachments(LProcessInterface& process, const LEmailMessage& message);

// The header text as RFC 2047 encoded words of at most 75 characters, split between
// whole UTF-8 characters and folded with CR LF and a blank; a text without bytes of
// 0x80 or above is copied unchanged.
void LRFC2047Encode(LStringLongTemplate<char>& out, const char* text);
// The boundary format with the first number from 0 to 99 whose text does not occur in
// the body (99 when all do); out: 260 bytes.
void LEmailChooseBoundary(char* out, const char* format, const char* body);
// "Sun, 03 Mar 2024 09:05:00 +0900" in local time; out: 260 bytes.
void LEmailFormatDate(char* out, time_t t);

// Writes the whole message; progress runs from 0.2 to 0.9 with status line 1. A stop
// during an attachment answers 1 with the message incomplete.
LProcessResult LEmailWriteMessage(LProcessInterface& process, LEmailMessageSink& sink,
                                  const LEmailMessage& message);
// The Base64 lines of a file, encoded in large blocks; progress from start over span.
LProcessResult LEmailWriteFileBase64(LProcessInterface& process, LEmailMessageSink& sink,
                                     const char* path, double progressStart, double progressSpan);
