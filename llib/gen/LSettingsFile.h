#pragma once
// The file of one settings domain: "<domain>.settings" in the user's configuration
// folder (LFile::GetUserConfigFolderApp), mode 0600. It holds one "key=value" line per
// key, UTF-8, in the store's key order, with "%", "=" and control characters written
// as %XX. Every change rewrites it whole under its lock (LFileUpdateLock), so the
// desktop program and the service, and threads of either, never lose each other's
// changes, and a read always sees the last write that finished.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

// Compares ASCII letters without case; answers <0, 0 or >0.
int LSettingsCompareIgnoringCase(const char* a, const char* b);
// Compares at most n bytes the same way.
int LSettingsCompareIgnoringCase(const char* a, const char* b, size_t n);
bool LSettingsStartsWithIgnoringCase(const char* text, const char* prefix);

// The store's key order: case ignored first, then byte order, so that keys that differ
// only in case stay apart but list side by side.
struct LSettingsKeyLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using LSettingsEntries = std::map<std::string, std::string, LSettingsKeyLess>;

class LSettingsFile {
public:
    static constexpr mode_t kMode = 0600;

    // The domain's file; false when the domain is not one plain file name.
    static bool GetDomainPath(char* out, const char* domain);
    // The domain's keys as the last finished write left them; none when the file is
    // missing or the domain has no file.
    static std::shared_ptr<const LSettingsEntries> Read(const char* domain);
    // Runs change on the current keys under the file's lock and, when it answers true
    // (something changed), writes them back. False when the lock could not be had or the
    // file could not be written; nothing changed then.
    static bool Update(const char* domain, const std::function<bool(LSettingsEntries&)>& change);

    static std::string Format(const LSettingsEntries& entries);
    // Lines without "=" or without a key are skipped; of repeated keys the first counts.
    static LSettingsEntries Parse(const char* text);
};

// While one lives on a thread, that thread's reads of a domain answer what the first of
// them found, without looking at the file again: a printed document reads its settings
// once and sees one state of them. The thread's own updates are seen; other writers'
// after the first read are not. Scopes nest; the outermost one holds.
class LSettingsReadScope {
public:
    LSettingsReadScope();
    ~LSettingsReadScope();
    LSettingsReadScope(const LSettingsReadScope&) = delete;
    LSettingsReadScope& operator=(const LSettingsReadScope&) = delete;
    // True while one lives on this thread.
    static bool IsActive();

private:
    bool m_outermost;
};
