#pragma once
// Settings records: lists kept in the user settings as key paths ("List/1/Name"). A
// record's path has parent entries ("List/" = "List", "List/1/" = "1") and its sub-keys
// under it. The walks below go over the domain's keys in the store's key order (case
// ignored first, LSettingsFile.h) and compare paths ignoring ASCII case.

#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"

// Of the keys that begin with prefix, takes the path component right after the prefix
// (up to the next "/") and gives the smallest non-empty one, in case-ignoring order,
// that is greater than after (the smallest of all when after is empty). out: 260 bytes.
// Called with its last answer as after, it lists the sub-keys in order; false at the end.
bool _LSettingPlistGetNextKey(LSettingUser user, const char* prefix, const char* after, char* out);
// From position index of the key list on, the first key that is the path (prefix and
// name joined, just prefix when name is empty), "/" and one more non-empty component,
// with at most a trailing "/". True with the component in out (260 bytes) and index on
// that key; false when none follows.
bool _LSettingFindRecord(LSettingUser user, char* out, int& index, const char* prefix,
                         const char* name);
// The last component of a key path, ignoring one trailing "/". out: 260 bytes.
void _LSettingMakePrimaryKeyFromPath(char* out, const char* path);
// Stores every parent of path that has no value yet ("a/b/c" gives "a/" = "a" and
// "a/b/" = "b"); leading slashes are skipped and a run of slashes counts as one. False
// only when the store could not be written.
bool _LSettingMakeParentKeyPath(LSettingUser user, const char* path);

// A settings record: the user it belongs to and its key path.
class LSharedSettingsRecord {
public:
    LSharedSettingsRecord(LSettingUser user, const char* keyPath);

    // Whether a sub-record called name has a sub-key.
    bool TestSubRecordExists(const char* name) const;

    LSettingUser GetUser() const { return m_user; }
    const char* GetKeyPath() const { return m_szKeyPath; }

protected:
    LSettingUser m_user;
    char m_szKeyPath[kLFixedBufferSize];
};
