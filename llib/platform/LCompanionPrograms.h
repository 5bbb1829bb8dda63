#pragma once
// The maker's companion programs and the jobs that start them. A companion is installed
// when the user setting "Companions"/<application key> holds the absolute path of a
// runnable regular file; nothing is ever downloaded or installed by the program.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

#include <cstddef>

// The build keys (the names other tables and the windows use) of the companions.
inline constexpr const char* kLCompanionAccounting = "Tallion 会計ソフト";
inline constexpr const char* kLCompanionFinance = "Tallion 家計簿";
inline constexpr const char* kLCompanionInventory = "Tallion 在庫管理";
inline constexpr const char* kLCompanionDiscBurner = "Tallion ディスク作成";

struct LApplicationProperties {
    const char* buildKey;
    const char* applicationKey;
};
extern const LApplicationProperties applicationProperties[];
extern const size_t kLApplicationPropertiesCount;

// The application key of the row with that build key (compared exactly); the build key
// itself when no row has it.
const char* LLaunchGetApplicationKeyFromBuildKey(const char* buildKey);
// Whether the companion of that build key is installed (the web flag changes nothing).
bool LIsProgramInstalled(const char* buildKey, bool web = false);

// A launch of a companion program.
struct LLaunchApplication {
    LLaunchApplication() = default;
    LLaunchApplication(bool wait, const char* buildKey, const char* arguments,
                       const char* installedBy);

    bool bWaitForExit = false;
    char szBuildKey[kLFixedBufferSize] = {};
    LStringLongTemplate<char> arguments;
    // Who asked for it: "co" the main window's commands, "rp" the related-program
    // installer, "pn" notices, "su" the catalogue.
    char szInstalledBy[8] = {};
};

// "Installs" a missing companion: 0 when it is installed, else 2 with
// "%sがインストールされていません。".
LProcessResult ProcessDownloadAndInstallApplication(LProcessInterface& process,
                                                    LLaunchApplication& job);

// Starts the installed companion: its path, then the arguments (split by the command-line
// splitter). With the wait flag it waits for its end (up to two hours) and exitCode (may be
// null) receives its exit status. 2 when it is not installed or could not be started.
LProcessResult ProcessLaunchAppleApplication(LProcessInterface& process,
                                             const LLaunchApplication& job,
                                             int* exitCode = nullptr);

// The launch job: installed or failed, then started. It answers the start's result; with
// the wait flag a non-zero exit status fails the job too.
LProcessResult Process(LProcessInterface& process, LLaunchApplication& job);
