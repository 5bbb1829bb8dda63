/*
 * Sets the program up for one user and keeps the record by which later starts know that this was
 * done. LInstallerMain works out the install folder, stores the referral code, copies the shipped
 * tree and writes the bookkeeping last. The state shared between calls is in the user settings:
 * LUnixInstallShouldInstall compares the InstallDate and CurrentVersion that LUnixInstallCommon
 * wrote with the running program. The functions for the end of a run add up running time and show
 * the thank-you page, whose "Thanks" mark the bookkeeping clears again.
 */
#include "llib/platform/LInstaller.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LReadFile.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "llib/platform/LUsageStats.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kSettings = "Settings";
constexpr mode_t kFolderMode = 0777;
// Deeper trees are not copied: the shipped one is two levels deep.
constexpr int kMaxDepth = 16;

// lstat makes a link to a folder count as no folder, so the copy neither starts from a linked tree
// nor writes through a linked folder at the destination.
bool IsRealFolder(const char* path) {
    struct stat status;
    return lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// The whole listing is taken and the folder closed before the caller recurses, so a deep tree does
// not hold one open descriptor per level. A folder that cannot be opened looks like an empty one.
std::vector<std::string> FolderNames(const char* folder) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder);
    if (!directory)
        return names;
    while (dirent* entry = readdir(directory)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    closedir(directory);
    return names;
}

// An entry that cannot be examined, created or descended into is skipped and the rest goes on.
// root stays the same through the recursion while source grows, since the overwrite table is keyed
// by the path below root.
void CopyTree(const std::string& root, const std::string& source, const std::string& destination,
              int depth) {
    for (const std::string& name : FolderNames(source.c_str())) {
        const std::string from = source + "/" + name;
        const std::string to = destination + "/" + name;
        if (to.size() >= kLFixedBufferSize)
            continue;
        struct stat status;
        if (lstat(from.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            // A file or link already standing at the folder's destination makes mkdir fail, and
            // the whole subtree is left out.
            if (depth < kMaxDepth &&
                (IsRealFolder(to.c_str()) || mkdir(to.c_str(), kFolderMode) == 0))
                CopyTree(root, from, to, depth + 1);
            continue;
        }
        // Only regular files: a link or a FIFO in the tree is nothing the program ships.
        if (!S_ISREG(status.st_mode))
            continue;
        // The 1 takes off the slash: with root "/r/install" (10 characters), "/r/install/a/b.txt"
        // gives "a/b.txt".
        const std::string relative = from.substr(root.size() + 1);
        struct stat existing;
        // Only ENOENT counts as a gap. A dangling link is present to lstat, and after another
        // error the file is treated as present too, so that just the table's rows are written over
        // it.
        const bool missing = lstat(to.c_str(), &existing) != 0 && errno == ENOENT;
        if (missing || LInstallIsNormalOverwrite(relative.c_str()))
            LFile::CopyFile(from.c_str(), to.c_str());
    }
}

void DeleteSetting(const char* key) {
    LUserSettingDeleteItem(kSettings, key);
}

// An empty value and "0" both count as not set.
bool IsTextSet(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    _LUserSettingGetString(section, key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

} // namespace

void LInstaller::GetApplicationBundleInstallFolder(char* out) {
    char resources[kLFixedBufferSize];
    LFile::GetResourcesFolder(resources);
    if (!LFile::MakeFilePathWhole(out, resources, kLInstallTreeFolder, ""))
        out[0] = 0;
}

void LApplicationGetRefFromBundleRefTxt(char* out) {
    out[0] = 0;
    char resources[kLFixedBufferSize], path[kLFixedBufferSize];
    LFile::GetResourcesFolder(resources);
    if (!LFile::MakeFilePathWhole(path, resources, kLReferralFileName, ""))
        return;
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO. The type is then
    // checked on the open descriptor, so the file checked is the file read.
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return;
    struct stat status;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        LReadFileBuffered reader(descriptor);
        if (!reader.ReadLine(out, kLFixedBufferSize))
            out[0] = 0;
    }
    close(descriptor);
}

// Without a referral file ref is "", and that is what both settings are given.
void LInstaller::SetRefString() {
    char ref[kLFixedBufferSize];
    LApplicationGetRefFromBundleRefTxt(ref);
    LUserSettingSetString("Software", "Ref", ref);
    LSharedSettingSetString("Software", "Ref", ref);
}

void LInstaller::_InstallFilesFromBundleInstallFolder() {
    char tree[kLFixedBufferSize];
    GetApplicationBundleInstallFolder(tree);
    if (tree[0] && IsRealFolder(tree))
        LInstallCopyFolderFiles(tree, tree, szInstallFolder);
}

void LInstallCopyFolderFiles(const char* root, const char* source, const char* destination) {
    if (!IsRealFolder(source))
        return;
    if (!LFile::IsFolder(destination) && !LFile::CreateFolderTree(destination))
        return;
    const size_t rootLength = strlen(root);
    // source must be root itself or lie below it, or the relative paths would be cut at the wrong
    // place. The character after the prefix decides: root "/a/b" admits "/a/b" and "/a/b/c" but
    // not "/a/bc".
    if (strncmp(source, root, rootLength) != 0 || (source[rootLength] && source[rootLength] != '/'))
        return;
    std::string rootText(root);
    while (rootText.size() > 1 && rootText.back() == '/')
        rootText.pop_back();
    CopyTree(rootText, source, destination, 0);
}

bool LUnixInstallShouldInstall() {
    const long installDate = LUserSettingGet<long>(kSettings, "InstallDate", -1);
    if (installDate == -1)
        return true;
    char version[kLFixedBufferSize];
    _LUserSettingGetString(kSettings, "CurrentVersion", "", version);
    if (strcmp(version, kLProductVersion) != 0)
        return true;
    struct stat executable;
    // stat follows the link to the executable itself. The comparison is strict: with an install
    // date of 1000, a modification time of 1000 asks for nothing and 1001 asks for an
    // installation.
    return stat("/proc/self/exe", &executable) == 0 && installDate < executable.st_mtime;
}

bool LUnixInstallIsWebletInstalled() {
    char resources[kLFixedBufferSize], web[kLFixedBufferSize];
    LFile::GetResourcesFolder(resources);
    return LFile::MakeFilePathWhole(web, resources, "web", "") && LFile::IsFolder(web);
}

void LUnixInstallCommon(time_t now) {
    // 1.
    char previous[kLFixedBufferSize];
    // Has to be read before CurrentVersion is overwritten below; empty means that no version was
    // recorded for this user.
    _LUserSettingGetString(kSettings, "CurrentVersion", "", previous);
    // 2.
    for (const char* key :
         {"VersionCheckAfterCrash", "LastCrashCheck", "OSCheck", "NewerVersion", "Thanks"})
        DeleteSetting(key);
    // 4.
    if (!previous[0])
        LUserSettingSetString(kSettings, "OSCheckRequired", "1");
    // 5.
    const std::string nowText = std::to_string(long(now));
    LUserSettingSetString(kSettings, "InstallDate", nowText.c_str());
    // 0 stands for a date never written, so later installations keep the first one.
    if (LUserSettingGet<long>(kSettings, "InstallDateFirst", 0) == 0)
        LUserSettingSetString(kSettings, "InstallDateFirst", nowText.c_str());
    LUserSettingSetString(kSettings, "RunsSinceLastInstall", "0");
    // 6.-7.
    if (previous[0] && strcmp(previous, kLProductVersion) != 0)
        LUserSettingSetString(kSettings, "PreviousVersion", previous);
    // Comes after the other entries: if a change of version is cut short before this line, the old
    // version still stands and LUnixInstallShouldInstall answers true again.
    LUserSettingSetString(kSettings, "CurrentVersion", kLProductVersion);
}

void LInstallCommon() {
    LUserSettingDeleteItem("Software", "SVar");
    unlink(LOptionsCountPath().c_str());
}

// szInstallFolder must be filled before the copy, which takes its destination from it. The copy
// reports no result, so true says that the steps have run, not that each file arrived.
bool LInstallerMain() {
    LInstaller installer;
    LFile::GetSharedDataFolderApp(installer.szInstallFolder);
    LInstaller::SetRefString();
    installer._InstallFilesFromBundleInstallFolder();
    LUnixInstallCommon(LClockGetTime());
    return true;
}

void LInstallBackgroundThread::ThreadFunction() {
    LInstallerMain();
}

void LInstallRecordRunTime(time_t startSeconds, time_t now) {
    // An unknown start or a clock set back during the run would give a meaningless length, so
    // nothing is recorded.
    if (startSeconds <= 0 || now < startSeconds)
        return;
    const long seconds = long(now - startSeconds);
    if (LUserSettingGet<long>(kSettings, "FirstRunDurationSeconds", 0) == 0)
        LUserSettingSetString(kSettings, "FirstRunDurationSeconds",
                              std::to_string(seconds).c_str());
    // Each run is rounded on its own: 29 seconds add 0 minutes, 30 add 1, 89 add 1 and 90 add 2.
    const long minutes = LUserSettingGet<long>(kSettings, "MinutesRunSinceLastInstall", 0);
    LUserSettingSetString(kSettings, "MinutesRunSinceLastInstall",
                          std::to_string(minutes + (seconds + 30) / 60).c_str());
}

void LFirstExitAfterInstallCheck() {
    if (IsTextSet(kSettings, "Thanks"))
        return;
    // A page that opens without the user's action opens only with the user's agreement;
    // "Thanks" says that it was shown.
    char page[kLFixedBufferSize];
    if (!LUsageDataAgreed() || !LGetTEVWebPageURL(page, "software/jp/thanks"))
        return;
    LTrackingURL url(page);
    LTrackingParametersAppendCommon(url);
    LTrackingParametersAppendUsage(url);
    LTrackingParametersAppendRefData(url);
    // The mark is set only when the opening is reported as done; otherwise a later exit tries
    // again.
    if (LMakerOpenWebAddress(url.Text().c_str()))
        LUserSettingSetString(kSettings, "Thanks", "1");
}
