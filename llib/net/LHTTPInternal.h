#pragma once
// What the request functions share: bounded line reading, header and number parsing,
// and the download target that replaces a file only when complete.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LProcessRecvLine.h"
#include "llib/gen/LString.h"
#include "llib/net/LHTTPClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace lhttp {

// One line into a buffer of size bytes (cut and terminated); 2 when the line is longer
// than kLHTTPLineLimit.
LProcessResult ReadLine(LProcessInterface& process, LRecvToCharacterSource& socket, char* line,
                        size_t size, unsigned timeoutMs);
// The text after "name" at the start of line (any case) and blanks; null when the line
// does not begin with it.
const char* HeaderValue(const char* line, const char* name);
// A decimal number with only blanks around it, within 64 bits.
bool ParseDecimal(const char* text, uint64_t& value);
// Hexadecimal digits, optionally followed by blanks or ";" and an extension.
bool ParseChunkSize(const char* text, uint64_t& value);
// The status code of "HTTP/x.y code reason"; false when the line does not read so.
bool ParseStatusLine(const char* line, int& code);

// The headers up to the blank line, with the Content-Length (the last one) into length
// and lengthKnown set when one came; every other line goes to onOther.
template <class OnOther>
LProcessResult ReadHeadersForLength(LProcessInterface& process, LRecvToCharacterSource& socket,
                                    unsigned timeoutMs, uint64_t& length, bool& lengthKnown,
                                    OnOther onOther) {
    char line[kLFixedBufferSize];
    for (;;) {
        LProcessResult result = ReadLine(process, socket, line, sizeof line, timeoutMs);
        if (result != kLProcessDone)
            return result;
        if (!line[0])
            return kLProcessDone;
        if (const char* value = HeaderValue(line, "Content-Length:")) {
            if (!ParseDecimal(value, length))
                return kLProcessFailed;
            lengthKnown = true;
        } else {
            onOther(line);
        }
    }
}

// The headers of a redirect answer up to its Location, resolved against requestURL;
// fails when the headers end without one.
LProcessResult ReadRedirectTarget(LProcessInterface& process, LRecvToCharacterSource& socket,
                                  const char* requestURL, LStringLongTemplate<char>& target);
// A redirect from HTTPS must stay on HTTPS.
bool IsRedirectDowngrade(const char* target, bool fromSecure);
// Downloads the redirect target on a new connection of its own scheme.
LProcessResult DownloadRedirectTarget(LProcessInterface& process, const char* target,
                                      const char* filePath, bool followRedirect,
                                      uint64_t maxBytes = kLHTTPNoSizeLimit);

// A file written beside the target and put in its place only by Commit; otherwise
// removed when the object goes. Writes are gathered into large blocks.
class TemporaryTarget {
public:
    explicit TemporaryTarget(const char* targetPath);
    ~TemporaryTarget();
    TemporaryTarget(const TemporaryTarget&) = delete;
    TemporaryTarget& operator=(const TemporaryTarget&) = delete;

    bool IsOpen() const { return m_descriptor >= 0; }
    // The whole of the bytes, or false.
    bool Write(const void* bytes, size_t length);
    static constexpr size_t kBlockBytes = 262144;
    // Closes and renames over the target; false (and nothing changed) on failure.
    bool Commit();

private:
    bool Flush();

    std::string m_target;
    std::string m_temporary;
    int m_descriptor = -1;
    std::string m_block;
};

} // namespace lhttp
