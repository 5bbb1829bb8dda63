/*
 * Bounds and parses what a server sends, and stages a download beside its target before the
 * rename. Text comes in one line at a time and goes to small parsers that report failure instead
 * of guessing a number. A redirect runs from ReadRedirectTarget to DownloadRedirectTarget, which
 * picks the transfer by scheme; neither calls IsRedirectDowngrade, so that test is left to the
 * caller. TemporaryTarget is used in the order construct, Write, Commit, and its destructor cleans
 * up when the commit did not happen.
 */
#include "llib/net/LHTTPInternal.h"

#include "llib/gen/LPrintf.h"
#include "llib/net/LHTTPClient.h"

#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lhttp {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p))
        ++p;
    return p;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Handed to ReadLine afresh for each header line, so it does not bound the header block as a
// whole.
constexpr unsigned kRedirectHeaderTimeoutMs = 10000;

bool IsSecureURL(const char* url) {
    return strncmp(url, "https:", 6) == 0;
}

} // namespace

LProcessResult ReadLine(LProcessInterface& process, LRecvToCharacterSource& socket, char* line,
                        size_t size, unsigned timeoutMs) {
    LFixedLengthStringWriterTemplate<char> writer(line, size - 1);
    return ProcessRecvLineToWriter(process, socket, writer, timeoutMs, kLHTTPLineLimit);
}

const char* HeaderValue(const char* line, const char* name) {
    size_t length = strlen(name);
    if (strncasecmp(line, name, length) != 0)
        return nullptr;
    return SkipBlanks(line + length);
}

bool ParseDecimal(const char* text, uint64_t& value) {
    const char* p = SkipBlanks(text);
    if (*p < '0' || *p > '9')
        return false;
    value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        uint64_t digit = static_cast<uint64_t>(*p - '0');
        // Tests before multiplying, so the value cannot wrap: 18446744073709551615 still passes,
        // while the same number ending in 6 is refused at its last digit.
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return *SkipBlanks(p) == 0;
}

bool ParseChunkSize(const char* text, uint64_t& value) {
    const char* p = SkipBlanks(text);
    if (HexDigit(*p) < 0)
        return false;
    value = 0;
    for (; HexDigit(*p) >= 0; ++p) {
        // One more digit shifts the value left by four bits, so the top four must still be clear.
        // "1A;x" gives 1 * 16 + 10 = 26.
        if (value > (UINT64_MAX >> 4))
            return false;
        value = value << 4 | static_cast<uint64_t>(HexDigit(*p));
    }
    p = SkipBlanks(p);
    return *p == 0 || *p == ';';
}

bool ParseStatusLine(const char* line, int& code) {
    int major = 0, minor = 0, consumed = 0;
    if (sscanf(line, "HTTP/%d.%d %3d%n", &major, &minor, &code, &consumed) != 3)
        return false;
    // %3d stops after three digits, so "HTTP/1.1 2000" reads as 200 with a "0" left over; checking
    // the next character refuses it.
    char after = line[consumed];
    return code >= 100 && code <= 999 && (after == 0 || IsBlank(after));
}

LProcessResult ReadRedirectTarget(LProcessInterface& process, LRecvToCharacterSource& socket,
                                  const char* requestURL, LStringLongTemplate<char>& target) {
    char line[kLFixedBufferSize];
    const char* location = nullptr;
    while (!location) {
        LProcessResult result =
            ReadLine(process, socket, line, sizeof line, kRedirectHeaderTimeoutMs);
        if (result != kLProcessDone)
            return result;
        if (!line[0])
            return kLProcessFailed;
        // Points into line, so the loop must end here: another ReadLine would overwrite the text.
        location = HeaderValue(line, "Location:");
    }
    return LHTTPResolveRedirection(target, requestURL, location) == kLProcessDone ? kLProcessDone
                                                                                  : kLProcessFailed;
}

bool IsRedirectDowngrade(const char* target, bool fromSecure) {
    return fromSecure && !IsSecureURL(target);
}

LProcessResult DownloadRedirectTarget(LProcessInterface& process, const char* target,
                                      const char* filePath, bool followRedirect,
                                      uint64_t maxBytes) {
    if (IsSecureURL(target))
        return ProcessHTTPSDownloadFile(process, target, filePath, followRedirect, maxBytes);
    return ProcessHTTPDownloadFile(process, target, filePath, followRedirect, maxBytes);
}

TemporaryTarget::TemporaryTarget(const char* targetPath) : m_target(targetPath) {
    // Same folder as the target, so the rename in Commit stays within one file system. mkostemp
    // replaces the X characters in place, which is why it gets the string's own buffer.
    m_temporary = m_target + ".partial-XXXXXX";
    m_descriptor = mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_descriptor < 0)
        m_temporary.clear();
}

TemporaryTarget::~TemporaryTarget() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    if (!m_temporary.empty())
        unlink(m_temporary.c_str());
}

bool TemporaryTarget::Write(const void* bytes, size_t length) {
    // With 200000 bytes held, 100000 more would pass 262144, so the held bytes go out first and
    // the order in the file is kept.
    if (m_block.size() + length > kBlockBytes && !Flush())
        return false;
    if (length >= kBlockBytes) {
        // Nothing is pending here: a piece this large has already forced out a block that held
        // bytes, so assign loses nothing.
        m_block.assign(static_cast<const char*>(bytes), length);
        return Flush();
    }
    m_block.append(static_cast<const char*>(bytes), length);
    return true;
}

bool TemporaryTarget::Flush() {
    const char* next = m_block.data();
    size_t length = m_block.size();
    while (length > 0) {
        ssize_t written = write(m_descriptor, next, length);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too; going on without progress could loop forever.
        if (written <= 0)
            return false;
        next += written;
        length -= static_cast<size_t>(written);
    }
    m_block.clear();
    return true;
}

bool TemporaryTarget::Commit() {
    if (m_descriptor < 0)
        return false;
    bool flushed = Flush();
    // Closes even after a failed flush, and checks the result because close can report a late
    // write error.
    bool closed = close(m_descriptor) == 0 && flushed;
    m_descriptor = -1;
    if (!closed || rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return false;
    // The name has moved to the target; clearing it keeps the destructor from unlinking. After a
    // failed rename it stays set, so the destructor removes the file.
    m_temporary.clear();
    return true;
}

} // namespace lhttp
