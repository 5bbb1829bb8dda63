/*
 * Fetches a small text over HTTPS and reads the newest version, an information page and a download
 * address from it. Process receives the whole answer into one buffer, checks its status and
 * length, then hands the part after the headers to LVersionFileParse. The parser moves one pointer
 * forward through TakeValue, so the keys must come in the order it asks for them.
 * LVersionTextToHundredths turns the version into a whole number, and a failed parse resets the
 * result.
 */
#include "llib/platform/LVersionCheck.h"

#include "llib/net/LHTTPClient.h"
#include "llib/platform/LMakerServices.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// The value after key, searched from *from; *from moves past it.
bool TakeValue(const char*& from, const char* key, char* out) {
    const char* start = strstr(from, key);
    if (!start)
        return false;
    start += strlen(key);
    const char* end = strchr(start, '&');
    if (!end)
        end = start + strlen(start);
    // from moves on before the value is checked, so it has passed a value that is then refused as
    // empty or too long.
    from = end;
    while (start < end && IsLineEnd(*start))
        ++start;
    while (end > start && IsLineEnd(end[-1]))
        --end;
    const size_t length = size_t(end - start);
    // The limit is strict because the closing zero must fit in out as well; out is not touched on
    // failure.
    if (length == 0 || length >= kLFixedBufferSize)
        return false;
    memcpy(out, start, length);
    out[length] = 0;
    return true;
}

// An answer whose body is shorter than its Content-Length ended early.
bool IsCutShort(const char* head, const char* body) {
    // The leading line break ties the match to the start of a header line, and case is ignored as
    // HTTP field names require. A hit beyond body belongs to the text and does not count.
    const char* field = strcasestr(head, "\r\nContent-Length:");
    if (!field || field > body)
        return false;
    // 17 is the length of the text searched for, line break included; atoll skips the blanks
    // before the number.
    const long long declared = atoll(field + 17);
    return declared > (long long)strlen(body);
}

} // namespace

bool LVersionTextToHundredths(const char* text, int& hundredths) {
    hundredths = 0;
    long long whole = 0;
    const char* p = text;
    if (*p < '0' || *p > '9')
        return false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        whole = whole * 10 + (*p - '0');
        if (whole > INT_MAX / 100)
            return false;
    }
    int fraction = 0;
    if (*p == '.') {
        ++p;
        if (*p < '0' || *p > '9')
            return false;
        // "10.3" gives 30 and "10.29" gives 29; "10.299" also gives 29, since later digits are
        // passed over.
        for (int digit = 0; *p >= '0' && *p <= '9'; ++p, ++digit) {
            if (digit == 0)
                fraction += (*p - '0') * 10;
            else if (digit == 1)
                fraction += *p - '0';
        }
    }
    if (*p)
        return false;
    hundredths = int(whole * 100 + fraction);
    return true;
}

bool LVersionFileParse(const char* text, LProcessCheckForVersionUpdates& data) {
    data = LProcessCheckForVersionUpdates();
    const char* from = text;
    char version[kLFixedBufferSize];
    if (!TakeValue(from, "version=", version) || !TakeValue(from, "info=", data.info) ||
        !TakeValue(from, "download=", data.download) ||
        !LVersionTextToHundredths(version, data.versionHundredths)) {
        data = LProcessCheckForVersionUpdates();
        return false;
    }
    data.version = data.versionHundredths / 100.0;
    return true;
}

LProcessResult Process(LProcessInterface& process, LProcessCheckForVersionUpdates& data) {
    data = LProcessCheckForVersionUpdates();
    process.SetStatus("アップデート版を調べています...", 0);
    process.SetStatus("作業はすぐに完了します。今しばらくお待ちください...", 1);
    process.SetProgress(0);
    if (process.IsToStop())
        return kLProcessStopped;
    char host[kLFixedBufferSize];
    if (!LMakerGetHost(LMakerHost::kVersionFiles, host))
        return kLProcessFailed;
    const std::string url = std::string("https://") + host + "/" + kLVersionFilePath;
    std::string answer(kLVersionFileBufferSize, '\0');
    const LProcessResult result =
        ProcessHTTPSGet(process, url.c_str(), answer.data(), answer.size(), kLVersionFileTimeoutMs);
    if (result != kLProcessDone)
        return result;
    const char* body = strstr(answer.c_str(), "\r\n\r\n");
    if (LHTTPGetReturnCode(answer.c_str()) != 200 || !body || IsCutShort(answer.c_str(), body + 4))
        return kLProcessFailed;
    if (!LVersionFileParse(body + 4, data))
        return kLProcessFailed;
    process.SetProgress(1);
    return kLProcessDone;
}
