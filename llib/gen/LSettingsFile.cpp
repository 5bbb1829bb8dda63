/*
 * Stores each settings domain as a file of escaped key=value lines and hands it out as a shared,
 * read-only map. Reads go through a process-wide snapshot cache; inside a read scope the thread
 * also holds on to the first map it got for a domain, so repeated reads agree. An update bypasses
 * both: it parses the file again under its lock, lets the callback edit that copy, and replaces
 * the file with the formatted result.
 */
#include "llib/gen/LSettingsFile.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LFileSnapshotCache.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LLoadText.h"
#include "llib/gen/LStringFunctions.h"

#include <cstring>
#include <utility>

namespace {

constexpr const char* kDomainFileExtension = ".settings";
constexpr char kSeparator = '=';
constexpr char kEscape = '%';
const char kHexDigits[] = "0123456789ABCDEF";

// Folds ASCII letters only, whatever the locale; UTF-8 bytes pass unchanged.
unsigned char FoldCase(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// A bare "=" or newline would split an entry in the wrong place, and a bare "%" could read as an
// escape. So "a=b" is written as "a%3Db".
bool IsEscaped(unsigned char c) {
    return c == kEscape || c == kSeparator || c < 0x20 || c == 0x7F;
}

void AppendEscaped(std::string& out, const std::string& text) {
    for (unsigned char c : text) {
        if (IsEscaped(c)) {
            out += kEscape;
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

// Decodes text[0, length); an escape that is not two hex digits stays as it is, and
// an escaped NUL is dropped, since no text can hold one.
std::string Unescape(const char* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        // The bound keeps both digits inside the range, so a "%4" at its end is plain text.
        int high = i + 2 < length && text[i] == kEscape ? LHexDigitValue(text[i + 1]) : -1;
        int low = high >= 0 ? LHexDigitValue(text[i + 2]) : -1;
        // Only the current byte is copied, and the bytes after a broken escape are examined
        // afresh: "%4%41" gives "%4A".
        if (low < 0) {
            out += text[i];
            continue;
        }
        if (high || low)
            out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Keeps a domain's file directly inside the settings folder: separators are refused, and the
// leading-dot test also rules out "..".
bool IsPlainFileName(const char* name) {
    if (!name[0] || name[0] == '.')
        return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        if (*p == '/' || *p == '\\' || *p < 0x20)
            return false;
    return true;
}

std::shared_ptr<const LSettingsEntries> ParseShared(const char* text) {
    return std::make_shared<const LSettingsEntries>(LSettingsFile::Parse(text));
}

LFileSnapshotCache<LSettingsEntries> g_lastRead;

// The domains read on this thread under its read scope.
struct HeldReads {
    bool active = false;
    std::map<std::string, std::shared_ptr<const LSettingsEntries>> domains;
};
thread_local HeldReads t_held;

bool GetDomainPathIn(char* out, const char* domain, void (*getFolder)(char* out)) {
    out[0] = 0;
    if (!IsPlainFileName(domain))
        return false;
    char folder[kLFixedBufferSize];
    getFolder(folder);
    return folder[0] && LFile::MakeFilePathWhole(out, folder, domain, kDomainFileExtension);
}

} // namespace

int LSettingsCompareIgnoringCase(const char* a, const char* b) {
    // The largest size_t serves as no limit; the comparison ends at the first difference or at the
    // common NUL.
    return LSettingsCompareIgnoringCase(a, b, static_cast<size_t>(-1));
}

int LSettingsCompareIgnoringCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
    return 0;
}

// A text shorter than the prefix differs at its own NUL, so nothing beyond it is read. An empty
// prefix matches.
bool LSettingsStartsWithIgnoringCase(const char* text, const char* prefix) {
    return LSettingsCompareIgnoringCase(text, prefix, strlen(prefix)) == 0;
}

// Keys that differ only in case sort together but stay distinct: "Key" and "key" fold alike, then
// the byte order puts "Key" first.
bool LSettingsKeyLess::operator()(const std::string& a, const std::string& b) const {
    int folded = LSettingsCompareIgnoringCase(a.c_str(), b.c_str());
    return folded != 0 ? folded < 0 : a < b;
}

bool LSettingsFile::GetDomainPath(char* out, const char* domain) {
    return GetDomainPathIn(out, domain, LFile::GetUserConfigFolderApp);
}

std::shared_ptr<const LSettingsEntries> LSettingsFile::Read(const char* domain) {
    // A read makes no folder: a missing one holds no keys.
    char path[kLFixedBufferSize];
    // An unusable domain name or folder gives an empty map, not a null pointer.
    if (!GetDomainPathIn(path, domain, LFile::GetUserConfigFolderAppPath))
        return ParseShared("");
    if (!t_held.active)
        return g_lastRead.Get<ParseShared>(path);
    // The first lookup creates a null slot that is filled below; later reads in the scope return
    // that same map even if the file has changed.
    std::shared_ptr<const LSettingsEntries>& held = t_held.domains[domain];
    if (!held)
        held = g_lastRead.Get<ParseShared>(path);
    return held;
}

// m_outermost is set before the body marks the scope active, so only the first of nested scopes
// clears the state. A scope must end on the thread that began it.
LSettingsReadScope::LSettingsReadScope() : m_outermost(!t_held.active) {
    t_held.active = true;
}

bool LSettingsReadScope::IsActive() {
    return t_held.active;
}

LSettingsReadScope::~LSettingsReadScope() {
    if (!m_outermost)
        return;
    t_held.active = false;
    t_held.domains.clear();
}

bool LSettingsFile::Update(const char* domain,
                           const std::function<bool(LSettingsEntries&)>& change) {
    char path[kLFixedBufferSize];
    if (!GetDomainPath(path, domain))
        return false;
    // Drops this thread's held map so that a later read in the same scope fetches the domain
    // again. Scopes on other threads keep theirs.
    t_held.domains.erase(domain);
    LFileUpdateLock lock;
    if (!lock.Lock(path, kMode, kLFileLockTimeoutMs))
        return false;
    LStringLongTemplate<char> text;
    // Read from the locked file rather than the cache, so the change builds on the latest content.
    // A failed read returns here, before anything could overwrite the file.
    if (!LLoadTextFromDescriptor(lock.GetDescriptor(), text))
        return false;
    LSettingsEntries entries = Parse(text.c_str());
    // A callback that answers false wants nothing written; that counts as success and leaves the
    // file alone.
    if (!change(entries))
        return true;
    std::string formatted = Format(entries);
    return lock.Replace(formatted.data(), formatted.size());
}

std::string LSettingsFile::Format(const LSettingsEntries& entries) {
    std::string text;
    for (const auto& [key, value] : entries) {
        AppendEscaped(text, key);
        text += kSeparator;
        AppendEscaped(text, value);
        text += '\n';
    }
    return text;
}

// The first "=" splits a line, so "a=b=c" has the value "b=c". Of entries with the same key the
// first stays, because emplace does not overwrite. Lines without "=" are skipped, and the next
// Update that writes drops them from the file.
LSettingsEntries LSettingsFile::Parse(const char* text) {
    LSettingsEntries entries;
    while (*text) {
        const char* end = strchr(text, '\n');
        size_t length = end ? static_cast<size_t>(end - text) : strlen(text);
        const char* separator = static_cast<const char*>(memchr(text, kSeparator, length));
        if (separator) {
            size_t keyLength = static_cast<size_t>(separator - text);
            std::string key = Unescape(text, keyLength);
            // A key that decodes to nothing (empty, or only escaped NULs) is no key.
            if (!key.empty())
                entries.emplace(std::move(key), Unescape(separator + 1, length - keyLength - 1));
        }
        // Without a newline this lands on the final NUL, which ends the loop.
        text += end ? length + 1 : length;
    }
    return entries;
}
