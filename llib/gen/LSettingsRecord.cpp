/*
 * Treats the flat keys of the settings store as a tree, finding the components below a path and
 * adding missing parent entries. Each walk reads one snapshot through LSettingsFile::Read, so
 * other writers' changes can show up only between calls. Parents are added through
 * LSettingsFile::Update, under the file's lock. The domain is the program's own, whichever user is
 * passed.
 */
#include "llib/gen/LSettingsRecord.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LSettingsFile.h"

#include <cstring>
#include <string>

namespace {

// The component of key right after prefix, up to the next "/".
std::string ComponentAfter(const std::string& key, size_t prefixLength) {
    size_t end = key.find('/', prefixLength);
    return key.substr(prefixLength,
                      end == std::string::npos ? std::string::npos : end - prefixLength);
}

void CopyOut(char* out, const std::string& text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text.c_str(), text.size());
}

// The component after base when key is base, one non-empty component and at most a
// trailing "/"; empty otherwise.
std::string RecordComponent(const std::string& key, const std::string& base) {
    if (!LSettingsStartsWithIgnoringCase(key.c_str(), base.c_str()))
        return {};
    std::string rest = key.substr(base.size());
    size_t slash = rest.find('/');
    // A "/" before the last character means a deeper key: below "List/", the rest "1/" gives "1",
    // while "1/Name" is refused.
    if (slash != std::string::npos && slash + 1 != rest.size())
        return {};
    return rest.substr(0, slash);
}

} // namespace

bool _LSettingPlistGetNextKey(LSettingUser, const char* prefix, const char* after, char* out) {
    auto entries = LSettingsFile::Read(LSettingGetProgramDomain());
    size_t prefixLength = strlen(prefix);
    bool hasAfter = after && after[0];
    std::string best;
    // The loop can't stop at the first match, because the store orders whole keys: "-" sorts
    // before "/", so "List/a-b/" comes ahead of "List/a/" although "a" is the smaller component.
    // Components that differ only in case are listed once.
    for (const auto& entry : *entries) {
        if (!LSettingsStartsWithIgnoringCase(entry.first.c_str(), prefix))
            continue;
        std::string component = ComponentAfter(entry.first, prefixLength);
        if (component.empty() ||
            (hasAfter && LSettingsCompareIgnoringCase(component.c_str(), after) <= 0))
            continue;
        if (best.empty() || LSettingsCompareIgnoringCase(component.c_str(), best.c_str()) < 0)
            best = component;
    }
    if (best.empty())
        return false;
    CopyOut(out, best);
    return true;
}

bool _LSettingFindRecord(LSettingUser, char* out, int& index, const char* prefix,
                         const char* name) {
    char joined[kLSettingFullKeySize];
    if (name && name[0])
        _LSettingGetFullKeyName(joined, prefix, name);
    else
        utf8strlcpy(joined, prefix, sizeof joined);
    std::string base = joined;
    if (base.empty() || base.back() != '/')
        base += '/';
    auto entries = LSettingsFile::Read(LSettingGetProgramDomain());
    int position = 0;
    for (const auto& entry : *entries) {
        // Positions count every key of the domain, not just matches. In a domain of "List/",
        // "List/1/", "List/1/Name" and "List/2/", index 0 finds "1" and becomes 1; the caller goes
        // on from 2, which finds "2" at 3.
        if (position >= index) {
            std::string component = RecordComponent(entry.first, base);
            if (!component.empty()) {
                CopyOut(out, component);
                index = position;
                return true;
            }
        }
        ++position;
    }
    return false;
}

void _LSettingMakePrimaryKeyFromPath(char* out, const char* path) {
    size_t end = strlen(path);
    if (end > 0 && path[end - 1] == '/')
        --end;
    size_t start = end;
    while (start > 0 && path[start - 1] != '/')
        --start;
    LCharsetsCopyCut(out, kLFixedBufferSize, path + start, end - start);
}

bool _LSettingMakeParentKeyPath(LSettingUser, const char* path) {
    return LSettingsFile::Update(LSettingGetProgramDomain(), [path](LSettingsEntries& entries) {
        bool added = false;
        size_t i = 0;
        while (path[i] == '/')
            ++i;
        size_t componentStart = i;
        while (path[i]) {
            if (path[i] != '/') {
                ++i;
                continue;
            }
            size_t runEnd = i;
            while (path[runEnd] == '/')
                ++runEnd;
            // The key is the path's own text up to the end of the slashes, so "/a//b" gives the
            // key "/a//" with the value "a". A last component with no "/" after it gets no entry.
            std::string parent(path, runEnd);
            if (!entries.contains(parent)) {
                entries.emplace(parent, std::string(path + componentStart, i - componentStart));
                added = true;
            }
            componentStart = i = runEnd;
        }
        return added;
    });
}

LSharedSettingsRecord::LSharedSettingsRecord(LSettingUser user, const char* keyPath)
    : m_user(user) {
    utf8strlcpy(m_szKeyPath, keyPath, sizeof m_szKeyPath);
}

// Searches from the first key and drops the component found. A deeper key such as "List/1/a/b"
// doesn't count by itself; the parent entry "List/1/a/" does.
bool LSharedSettingsRecord::TestSubRecordExists(const char* name) const {
    char component[kLFixedBufferSize];
    int index = 0;
    return _LSettingFindRecord(m_user, component, index, m_szKeyPath, name);
}
