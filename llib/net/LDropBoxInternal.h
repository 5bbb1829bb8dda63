#pragma once
// What the cloud store client's files share: the request helpers and fixed values.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

namespace ldropbox {

inline constexpr unsigned kJSONCallTimeoutMs = 1200000;

// A POST of body (or of the file) with the answer in reply (and its HTTP status when
// asked); a refusal of the store is reported with a clear text: its error summary when it
// sent one, else by status.
LProcessResult Request(LProcessInterface& process, const char* url, const char* headerLines,
                       const char* body, const char* filePath, const char* contentType,
                       LStringLongTemplate<char>& reply, int* statusOut = nullptr);
// Sets the error text for an HTTP status outside 2xx and its reply.
void ReportStatus(LProcessInterface& process, int status, const char* reply);
// "Authorization: Bearer %s", with the argument header line when argument is given.
void BearerHeader(LStringLongTemplate<char>& out, const char* token, const char* argument);
// The last path component (260 bytes).
void LastComponent(char* out, const char* path);

} // namespace ldropbox

namespace ldropbox {
class JSONWriter;
// The "mode" member of an upload; autorenameAlways also writes "autorename" false for the
// overwrite mode (session commits).
void WriteMode(JSONWriter& json, bool overwrite, const char* revision, bool autorenameAlways);
} // namespace ldropbox

#include <cstdint>
#include <string>

namespace ldropbox {
// The header argument of an upload session part: stage 0 start, 1 append, 2 finish;
// offset is the count of bytes sent before the part.
std::string SessionArgument(int stage, const char* sessionId, uint64_t offset,
                            const char* remotePath, bool overwrite, const char* revision);
} // namespace ldropbox
