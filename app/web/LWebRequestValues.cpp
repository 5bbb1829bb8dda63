/*
 * Turns request parameters and session strings into checked values, and writes the short HTML
 * pages that answer a request which fails. The parsers that fill an output argument touch it only
 * on success, so a caller can preset it. Values of several fields travel through the session as
 * one encoded string that the store function writes and the read function checks and parses. Form
 * ids are appended to a session list when issued and searched for there when a form comes back.
 * Code that uses form.pSession tests LWebletHasSession first.
 */
#include "app/web/LWebRequestValues.h"

#include "app/data/LPaymentForms.h"
#include "llib/gen/LDateTime.h"
#include "llib/web/LWebPage.h"
#include "llib/web/LWebletSession.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

bool WLIsValidPercentEncoding(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p != '%')
            continue;
        // Reading p[2] is within bounds because it is looked at only when p[1] is a hex digit,
        // hence not the terminator. "50%" fails on p[1], "50%2" on p[2].
        if (!isxdigit(static_cast<unsigned char>(p[1])) ||
            !isxdigit(static_cast<unsigned char>(p[2])))
            return false;
        p += 2;
    }
    return true;
}

bool WLReadSessionValues(const LWebletForm& form, const char* name,
                         LHashTableTemplate<char>& values) {
    if (!LWebletHasSession(form))
        return false;
    const char* text = form.pSession->GetParm(name, nullptr);
    if (!text || !WLIsValidPercentEncoding(text))
        return false;
    // Nothing reaches values unless the whole text passed the check. Entries already in values
    // that the text does not name stay, as the table is not cleared first.
    LHashTableTemplate<char> parsed;
    parsed.LoadHTTPString(text);
    for (auto* node = parsed.GetFirstNode(); node; node = parsed.GetNextNode(node))
        if (strcmp(node->key.c_str(), "profile") != 0)
            values.SetString(node->key.c_str(), node->pValue ? node->pValue->c_str() : "");
    return true;
}

void WLStoreSessionValues(LWebletForm& form, const char* name,
                          const LHashTableTemplate<char>& values) {
    if (!LWebletHasSession(form))
        return;
    LStringLongTemplate<char> text;
    values.SaveHTTPString(text);
    form.pSession->SetString(name, text.c_str());
}

namespace {

// The ids a session was issued, newest last, separated by spaces.
constexpr const char* kIssuedFormIdsValue = "formids";

} // namespace

std::string WLIssueFormId(LWebletForm& form) {
    if (!LWebletHasSession(form))
        return "";
    const std::string id = LPaymentNewFormId();
    // Joined to the list as stored when the session is written, so that pages of one
    // session opened at once each keep theirs.
    form.pSession->AppendToList(kIssuedFormIdsValue, id, kWLIssuedFormIds);
    return id;
}

bool WLFormShowedInvoice(const LWebletForm& form, const std::string& key) {
    const std::string shown = form.GetParm(kWLShownInvoicesField);
    // The bound is "<=" so that the entry after the last comma is looked at as well. With "A1, B2"
    // the entries start at 0 and 3, then from becomes 7, past the size of 6, and the loop ends.
    for (size_t from = 0; from <= shown.size();) {
        size_t comma = shown.find(',', from);
        if (comma == std::string::npos)
            comma = shown.size();
        std::string entry = shown.substr(from, comma - from);
        // For a blank entry the search gives npos and the whole entry is erased; the next line
        // then computes npos + 1, which is 0, and erases nothing more.
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        if (!key.empty() && entry == key)
            return true;
        from = comma + 1;
    }
    return false;
}

bool WLFormIdIssued(const LWebletForm& form, const std::string& id) {
    if (!LWebletHasSession(form) || !LPaymentFormIdIsValid(id))
        return false;
    const std::string issued = form.pSession->GetParm(kIssuedFormIdsValue, "");
    // A hit counts only when a space or an end of the list stands on both sides, so an id that is
    // merely part of a longer entry is passed over and the search goes on one character later.
    for (size_t at = issued.find(id); at != std::string::npos; at = issued.find(id, at + 1))
        if ((at == 0 || issued[at - 1] == ' ') &&
            (at + id.size() == issued.size() || issued[at + id.size()] == ' '))
            return true;
    return false;
}

bool WLIsRequestKey(const char* key) {
    return key && *key && strlen(key) <= kWLMaxKeyBytes;
}

bool WLRequestKey(const LWebletForm& form, const char* name, const char** key) {
    const char* value = form.GetParm(name);
    if (form.bParameterHadNul || !WLIsRequestKey(value))
        return false;
    *key = value;
    return true;
}

bool WLParseNumberInRange(const char* text, long long low, long long high, long long& value) {
    // strtoll would skip leading white space, so it is refused here. A leading sign is taken: "-5"
    // is refused only when low is above it.
    if (!text || !*text || isspace(static_cast<unsigned char>(*text)))
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number fail.
    errno = 0;
    const long long parsed = strtoll(text, &end, 10);
    if (errno || !end || *end || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

int WLPullDownIndex(const char* value, int count, int fallback) {
    char* end = nullptr;
    const long index = strtol(value ? value : "", &end, 10);
    // "3$Cash" gives 3 when count is above 3. A null value is parsed as "", where *end is the
    // terminator, and "$Cash" has no digits, so both give the fallback.
    if (end == value || !end || *end != '$' || index < 0 || index >= count)
        return fallback;
    return static_cast<int>(index);
}

int WLPullDownEntry(const char* value, const std::vector<std::string>& entries) {
    const char* dollar = value ? strchr(value, '$') : nullptr;
    if (!dollar)
        return -1;
    // The text begins after the first "$", so an entry may itself hold one: "2$A$B" looks for
    // "A$B". Of equal entries the first is given.
    const auto found = std::find(entries.begin(), entries.end(), dollar + 1);
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

bool WLIsRealDate(const char* text) {
    // atoi stops at the first character that is no digit, so it reads the year alone: "1969-12-31"
    // gives 1969 and is refused.
    return text && CheckDate(text) && atoi(text) >= 1970;
}

void WLAnswerMessagePage(LWebletForm& form, const char* status, const char* message) {
    LStringLongTemplate<char> page;
    page.sprintf("<!DOCTYPE html><html><head><meta charset=utf-8>%s<title>Tallion</title>"
                 "<link href=s.css type='text/css' rel=stylesheet></head><body><div "
                 "class=messagepage><p id=message>%H</p><p><a href=\"main\">メインページに戻る"
                 "</a></p></div></body></html>",
                 kWLViewportMeta, message);
    // The head carries the length of the body, so the page is built whole before anything is
    // written.
    WLWriteAnswerHead(form, status, "text/html; charset=utf-8",
                      static_cast<long long>(page.GetLength()));
    form.Write(page.c_str(), page.GetLength());
}

void WLAnswerNotFound(LWebletForm& form) {
    WLAnswerMessagePage(form, "404 Not Found", "お探しの情報は見つかりませんでした。");
}

void WLAnswerServerError(LWebletForm& form, const char* message) {
    WLAnswerMessagePage(form, "500 Internal Server Error", message);
}
