/*
 * Finds a companion program by its build key and runs it. Process drives a job: it checks for the
 * program, lets ProcessDownloadAndInstallApplication report a missing one, then has
 * ProcessLaunchAppleApplication resolve the path and start it. The table translates build keys,
 * which messages show, into the application keys that settings and paths are looked up by.
 */
#include "llib/platform/LCompanionPrograms.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LProcessLaunch.h"

#include <cstring>

const LApplicationProperties applicationProperties[] = {
    {kLCompanionAccounting, "TallionAccounting"},
    {kLCompanionInventory, "TallionInventory"},
    {kLCompanionFinance, "TallionFinance"},
    {kLCompanionDiscBurner, "TallionDiscBurner"},
};
// Has to stand beside the table: the header declares the array without a size, so sizeof works
// only after this definition.
const size_t kLApplicationPropertiesCount =
    sizeof applicationProperties / sizeof applicationProperties[0];

// An unknown key comes back as the caller's own pointer, valid only as long as that string; null
// gives an empty string.
const char* LLaunchGetApplicationKeyFromBuildKey(const char* buildKey) {
    for (const LApplicationProperties& row : applicationProperties)
        if (buildKey && strcmp(row.buildKey, buildKey) == 0)
            return row.applicationKey;
    return buildKey ? buildKey : "";
}

bool LIsProgramInstalled(const char* buildKey, bool web) {
    (void)web;
    char path[kLFixedBufferSize];
    return LFile::GetInstalledApplicationExePath(path,
                                                 LLaunchGetApplicationKeyFromBuildKey(buildKey));
}

// Null strings become empty ones. szInstalledBy has room for seven bytes and the terminator.
LLaunchApplication::LLaunchApplication(bool wait, const char* buildKey, const char* extra,
                                       const char* installedBy)
    : bWaitForExit(wait), arguments(extra ? extra : "") {
    utf8strlcpy(szBuildKey, buildKey ? buildKey : "", sizeof szBuildKey);
    utf8strlcpy(szInstalledBy, installedBy ? installedBy : "", sizeof szInstalledBy);
}

LProcessResult ProcessDownloadAndInstallApplication(LProcessInterface& process,
                                                    LLaunchApplication& job) {
    process.SetStatus("インストール オンデマンドをダウンロード", 0);
    process.SetStatus(job.szBuildKey, 1);
    // Looks again, so a companion that appeared since the caller's check still counts as
    // installed.
    if (LIsProgramInstalled(job.szBuildKey, false))
        return kLProcessDone;
    process.SetErrorF("%sがインストールされていません。", job.szBuildKey);
    return kLProcessFailed;
}

LProcessResult ProcessLaunchAppleApplication(LProcessInterface& process,
                                             const LLaunchApplication& job, int* exitCode) {
    // Set before the first return, so the caller reads -1 when the program is not found.
    if (exitCode)
        *exitCode = -1;
    const char* applicationKey = LLaunchGetApplicationKeyFromBuildKey(job.szBuildKey);
    char path[kLFixedBufferSize];
    if (!LFile::GetInstalledApplicationExePath(path, applicationKey))
        return kLProcessFailed;
    // Written before the start, so the mark stays even if the launch then fails.
    LSettingForApplicationSetString(applicationKey, "Settings", "RelatedProgramsInstalled", "1");
    if (job.bWaitForExit) {
        process.SetStatusF(0, "%sを待っています", job.szBuildKey);
        process.SetStatusF(1, "%sを再開します（%sが終了次第）。", kLProductName, job.szBuildKey);
    }
    // The path is taken as it is, whatever blanks or quotes it holds.
    int status = -1;
    const LProcessResult result =
        LRunExternalExecutable(process, path, job.arguments.c_str(), job.bWaitForExit, status);
    if (exitCode)
        *exitCode = status;
    return result;
}

LProcessResult Process(LProcessInterface& process, LLaunchApplication& job) {
    if (!LIsProgramInstalled(job.szBuildKey, false)) {
        const LProcessResult installed = ProcessDownloadAndInstallApplication(process, job);
        if (installed != kLProcessDone)
            return installed;
    }
    int exitCode = -1;
    const LProcessResult started = ProcessLaunchAppleApplication(process, job, &exitCode);
    // Without the wait flag the exit code is not judged. With it, a companion that started
    // properly but ended with 3 passes this test and fails the job below.
    if (started != kLProcessDone || !job.bWaitForExit || exitCode == 0)
        return started;
    process.SetErrorF("%sがエラーで終了しました（終了コード %d）。", job.szBuildKey, exitCode);
    return kLProcessFailed;
}
