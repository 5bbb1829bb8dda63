#pragma once
// The program's own part of an installation. The package manager puts the program and
// its resources in place; at each start the program checks whether this user has run
// this build before and, when not, copies the shipped tree ("install" in the resources
// folder) into the user's shared data folder, records the referral code and the install
// in the user settings, and forgets what belonged to the previous version. Nothing here
// downloads, runs or reports anything.

#include "llib/gen/LString.h"
#include "llib/gen/LThread.h"

#include <cstddef>
#include <ctime>

inline constexpr const char* kLInstallTreeFolder = "install";
inline constexpr const char* kLReferralFileName = "ref.txt";

class LInstaller {
public:
    // The shipped tree: "install" in the resources folder (260 bytes).
    static void GetApplicationBundleInstallFolder(char* out);
    // Copies the referral file's first line to Software/Ref (user and shared settings).
    static void SetRefString();
    // Copies the shipped tree, when there is one, into the install folder.
    void _InstallFilesFromBundleInstallFolder();

    // The "Shared" folder of the user data folder.
    char szInstallFolder[kLFixedBufferSize] = {};
};

// The first line of the referral file (260 bytes), "" when there is none.
void LApplicationGetRefFromBundleRefTxt(char* out);

// Whether this user's installation is missing or older than the running program: no
// install date, another version recorded, or an executable newer than the install date
// (its modification time stands for the creation time Linux does not keep).
bool LUnixInstallShouldInstall();
// The web access's files are served where they were installed.
bool LUnixInstallIsWebletInstalled();

// Copies the folders and regular files of source below destination: a file whose path
// relative to root is in the overwrite table replaces the copy there, any other only
// fills a gap. Links, FIFOs and devices are not copied; a file is written beside its
// target and renamed over it, so a reader never sees half a file.
void LInstallCopyFolderFiles(const char* root, const char* source, const char* destination);
// The overwrite table: "folder/name" exactly as one of its rows.
bool LInstallIsNormalOverwrite(const char* relativePath);

// The bookkeeping of an installation in the user settings, at time now.
void LUnixInstallCommon(time_t now);
// Forgets the variant record and the command counts of the previous version.
void LInstallCommon();
// The background part: the install folder, the referral code, the shipped tree and the
// bookkeeping.
bool LInstallerMain();

// The installation thread, which the start waits for.
class LInstallBackgroundThread : public LThread {
public:
    ~LInstallBackgroundThread() override { StopThreadNow(); }
    void ThreadFunction() override;
};

// The run-time bookkeeping when the main window ends: seconds of the first run (once),
// minutes of running since the installation, rounded to the nearest minute.
void LInstallRecordRunTime(time_t startSeconds, time_t now);
// The thank-you page after the first run of an installation, once: it opens only when the
// user agreed to usage data and the site is set, and then Settings/Thanks becomes "1".
void LFirstExitAfterInstallCheck();
