#pragma once
// Restore: after the user's confirmation, a folder the verify function accepts replaces
// the shared data folder by a verified copy exchanged in one step, with the background
// service stopped meanwhile. A failed or stopped restore leaves the data as it was.

class QWidget;

using LRestoreVerifyFunction = bool (*)(const char* folder);

// How a restore ended.
enum class LRestoreOutcome {
    kNothingRestored, // not confirmed, no folder chosen
    kRestored,
    kFailed,   // the failure alert was shown; the data is as it was
    kDeclined, // a refused folder and no other wanted
};

// Runs the whole exchange with the user; verify may be null.
LRestoreOutcome LRestoreFolderRun(QWidget* parentView, const char* startFolder,
                                  LRestoreVerifyFunction verify);

// False only when the user, after a refused folder, wants no other one.
bool LRestoreFolder(QWidget* parentView, const char* startFolder, LRestoreVerifyFunction verify);
