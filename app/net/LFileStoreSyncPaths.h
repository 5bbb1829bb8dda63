#pragma once
// Which files cloud sync may touch, and where their three copies lie. Only files
// directly inside a record list of a business, "Templates" or "Images" are synced
// ("List/file", or "MultiBus/<n>/List/file" for further businesses); every other path,
// from the sync pipe, the change list or the store, is refused.

#include <map>
#include <string>

// The folders below the user data folder.
struct LFileStoreSyncFolders {
    std::string shared;    // the live records
    std::string reference; // the copies agreed at the last reconciliation
    std::string cloud;     // the copies last seen in the store
    std::string conflicts; // the store's versions that lost to a local edit

    // The folders of the current user data folder (made when missing).
    static LFileStoreSyncFolders Current();
};

// Whether a list folder name is synced (exact case).
bool LFileStoreSyncIsSyncedList(const char* name);

// Checks a path relative to "Shared" (separator "/") and writes it in its one spelling:
// the list folder in its own case. False for anything that is not a synced file.
bool LFileStoreSyncCheckRelativePath(const char* relative, std::string& out);

// The relative path of an absolute local path inside "Shared", with the links of its
// folders resolved; false when it lies elsewhere or is not a synced file. checked, when
// given, keeps the verdict on each list folder for the calls that follow.
bool LFileStoreSyncRelativeFromLocal(const LFileStoreSyncFolders& folders, const char* path,
                                     std::string& relative,
                                     std::map<std::string, bool>* checked = nullptr);

// The list folder part of a relative path (everything before the last "/").
std::string LFileStoreSyncLockFolder(const std::string& relative);
