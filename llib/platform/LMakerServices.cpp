/*
 * Turns host names from the user settings into https addresses and hands them to the browser.
 * LMakerGetHost is the gate: the page and feedback addresses are built on its result, and without
 * a usable host they come back empty and nothing is opened. LMakerOpenWebAddress stands apart,
 * since it takes a finished address and checks only its form.
 */
#include "llib/platform/LMakerServices.h"

#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

const char* HostKey(LMakerHost host) {
    switch (host) {
    case LMakerHost::kVersionFiles:
        return "VersionHost";
    case LMakerHost::kFirstSite:
        return "FirstSite";
    case LMakerHost::kSecondSite:
        return "SecondSite";
    case LMakerHost::kHelpSite:
        return "HelpSite";
    case LMakerHost::kCrashUpload:
        return "CrashUploadHost";
    }
    return "";
}

// Letters, digits, "-", ".", ":" (a port) and "[", "]" (an IPv6 literal): a host text
// that cannot carry a path, a query or credentials into the addresses built on it.
bool IsHostText(const char* text) {
    // An unset host reads as "" and is refused here, so callers cannot tell it from a malformed
    // one.
    if (!text[0])
        return false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' || c == '[' ||
                        c == ']';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool LMakerGetHost(LMakerHost host, char* out) {
    out[0] = 0;
    LStringLongTemplate<char> value;
    _LSettingGetString(kLSettingCurrentUser, kLMakerServicesSection, HostKey(host), "", value);
    // The length is checked before the copy, because strcpy needs room for the terminator in the
    // caller's fixed buffer.
    if (strlen(value.c_str()) >= kLFixedBufferSize || !IsHostText(value.c_str()))
        return false;
    strcpy(out, value.c_str());
    return true;
}

bool LGetTEVWebPageURL(char* out, const char* pageKey) {
    out[0] = 0;
    // "+about" becomes "about" on the second site; "jp/index" goes there without the prefix.
    const bool second = pageKey[0] == '+' || strcmp(pageKey, "jp/index") == 0;
    const char* page = pageKey[0] == '+' ? pageKey + 1 : pageKey;
    char host[kLFixedBufferSize];
    if (!LMakerGetHost(second ? LMakerHost::kSecondSite : LMakerHost::kFirstSite, host))
        return false;
    const int n = snprintf(out, kLFixedBufferSize, "https://%s/%s.html", host, page);
    // snprintf returns the length it needed, so a value of the buffer's size or more means a cut
    // address, which is emptied rather than used.
    if (n < 0 || size_t(n) >= kLFixedBufferSize) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool LOpenTEVWebPage(const char* pageKey) {
    char address[kLFixedBufferSize];
    return LGetTEVWebPageURL(address, pageKey) && LOpenWebPage(address);
}

bool LMakerIsWebAddress(const char* address) {
    const char* rest = nullptr;
    if (strncasecmp(address, "https://", 8) == 0)
        rest = address + 8;
    else if (strncasecmp(address, "http://", 7) == 0)
        rest = address + 7;
    return rest && rest[0] && rest[0] != '/';
}

bool LMakerOpenWebAddress(const char* address) {
    return LMakerIsWebAddress(address) && LOpenWebPage(address);
}

std::string LHelpFeedbackAddress(const char* text) {
    char page[kLFixedBufferSize];
    // This key is not "jp/index" itself, so it leads to the first site.
    if (!LGetTEVWebPageURL(page, "suggestions/jp/index"))
        return "";
    std::string address = std::string(page) + "?software=Tallion&version=10.24MAC&lang=ja";
    if (text[0]) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string encoded;
        // Unsigned bytes keep the shift within kHex's 16 entries for values above 0x7F.
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            const bool plain = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') ||
                               (*p >= '0' && *p <= '9') || *p == '-' || *p == '.' || *p == '_' ||
                               *p == '~';
            const std::string piece =
                plain ? std::string(1, char(*p)) : std::string{'%', kHex[*p >> 4], kHex[*p & 15]};
            if (encoded.size() + piece.size() > kLFixedBufferSize - 1)
                break;
            encoded += piece;
        }
        address += "&suggestion=" + encoded;
    }
    // Cut back to a whole escape when the address is too long.
    size_t keep = address.size() < kLFixedBufferSize ? address.size() : kLFixedBufferSize - 1;
    // Runs only when the address was cut. An end of "%E" loses the "E" and then the "%", while a
    // complete "%E3" stays.
    while (keep > 0 && keep < address.size() &&
           (address[keep - 1] == '%' || (keep > 1 && address[keep - 2] == '%')))
        --keep;
    address.resize(keep);
    return address;
}

bool CmHelpSendFeedback(const char* text) {
    const std::string address = LHelpFeedbackAddress(text);
    return !address.empty() && LOpenWebPage(address.c_str());
}
