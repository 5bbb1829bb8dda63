#pragma once
// Starting the program when the user logs in: an XDG autostart entry
// "$XDG_CONFIG_HOME/autostart/<bundle identifier>.desktop" whose Exec names this program
// (its absolute path, quoted as desktop entries quote). The user setting
// Settings/DisableLaunchAtLogin remembers that the entry was removed.

// The entry's folder and file (260 bytes each); false when the path would not fit.
bool LLaunchAtLoginGetEntryPath(char* folder, char* filePath);

// Writes the entry for this program, making the folder (0700) when it is missing; false
// when this program's path cannot be written into an entry or the file cannot be written.
bool LCreateLaunchAtLoginPlist(const char* folder, const char* filePath);
// Registers the program: the setting deleted, the entry written.
bool LLaunchAtLoginUser();
// Whether the entry at filePath starts this program at log-in: an application whose Exec
// names this program, neither hidden nor switched off.
bool LIsLaunchAtLogin(const char* filePath);
// Whether the program is registered; an entry whose program is gone is removed.
bool LIsLaunchAtLoginUser();
// Deletes the entry; false when there was none to delete. Sets the setting.
bool LLaunchAtLoginUserRemove();
// At exit, after a removal: the entry is removed when it is still there.
void LLaunchAtLoginRemoveAtExit();
