#pragma once
// Tells the desktop program's cloud-sync thread about every record file that changed:
// one connection to the pipe "TEVTallion" carries one 260-byte block holding the
// file's absolute path. A missing listener costs nothing.

inline constexpr const char* kLFileStoreSyncPipeName = "TEVTallion";

// Whether cloud sync is on: the shared setting Settings/SyncIsActive is set and does
// not begin with "0".
bool IsSyncToCloudActive();
// Sends the notice for path; does not test whether sync is active.
void LFileStoreSyncFileChanged(const char* path);
