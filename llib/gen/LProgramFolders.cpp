// Where the program keeps its data, on the XDG folders: the user data folder
// "$XDG_DATA_HOME/Tallion" with its "Shared" folder, the caches folder
// "$XDG_CACHE_HOME/Tallion", the user's documents, pictures and downloads from
// "user-dirs.dirs", and the installed resources.
#include "llib/gen/LFile.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LReadFile.h"
#include "llib/gen/LUserSettings.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TALLION_SOURCE_RESOURCES_DIR
#error "TALLION_SOURCE_RESOURCES_DIR names the source tree's resources folder"
#endif

namespace {

constexpr const char* kProductFolderName = "Tallion";
constexpr const char* kSharedFolderName = "Shared";
constexpr const char* kInstalledResourcesFolder = "share/tallion";
constexpr const char* kHelpFolder = "/help";
constexpr const char* kUserDirsFile = "user-dirs.dirs";
constexpr const char* kApplicationBundleExtension = ".app";
constexpr const char* kDefaultSystemDataFolders = "/usr/local/share:/usr/share";
constexpr const char* kDefaultApplicationsFolder = "/usr/share/applications";
constexpr mode_t kFolderMode = 0777;
constexpr mode_t kPrivateFolderMode = 0700;

void GetHomeFolder(char* out) {
    const char* home = getenv("HOME");
    if (home && home[0] == '/') {
        utf8strlcpy(out, home, kLFixedBufferSize);
        return;
    }
    passwd entry, *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        utf8strlcpy(out, found->pw_dir, kLFixedBufferSize);
    else
        out[0] = 0;
}

// An XDG base folder variable counts only when it holds an absolute path.
bool GetBaseFolderVariable(char* out, const char* variable) {
    const char* value = getenv(variable);
    if (!value || value[0] != '/')
        return false;
    utf8strlcpy(out, value, kLFixedBufferSize);
    return true;
}

// One line of user-dirs.dirs: NAME="$HOME/relative" or NAME="/absolute".
bool ParseUserDirsLine(char* out, const char* line, const char* variable) {
    while (*line == ' ' || *line == '\t')
        ++line;
    size_t nameLength = strlen(variable);
    if (strncmp(line, variable, nameLength) != 0 || line[nameLength] != '=')
        return false;
    char value[kLFixedBufferSize];
    utf8strlcpy(value, line + nameLength + 1, sizeof value);
    size_t length = strlen(value);
    char* text = value;
    if (length >= 2 && value[0] == '"' && value[length - 1] == '"') {
        value[length - 1] = 0;
        ++text;
    }
    const char* homePrefix = "$HOME";
    if (strncmp(text, homePrefix, strlen(homePrefix)) == 0) {
        const char* rest = text + strlen(homePrefix);
        if (*rest && *rest != '/')
            return false;
        char home[kLFixedBufferSize];
        GetHomeFolder(home);
        tplsnprintf(out, kLFixedBufferSize, "%s%s", home, rest);
        return home[0] != 0;
    }
    if (text[0] != '/')
        return false;
    utf8strlcpy(out, text, kLFixedBufferSize);
    return true;
}

void GetConfigBaseFolder(char* out) {
    if (!GetBaseFolderVariable(out, "XDG_CONFIG_HOME")) {
        char home[kLFixedBufferSize];
        GetHomeFolder(home);
        LFile::_MakeFilePath(out, home, ".config", "");
    }
}

bool GetUserDirsFolder(char* out, const char* variable) {
    char config[kLFixedBufferSize], path[kLFixedBufferSize];
    GetConfigBaseFolder(config);
    LFile::_MakeFilePath(path, config, kUserDirsFile, "");
    LFileDescriptor file(LFileOpenForReading(path, kLFileLockTimeoutMs));
    if (!file.IsOpen())
        return false;
    LReadFileBuffered reader(file.Get());
    char line[kLFixedBufferSize];
    while (reader.ReadLine(line, sizeof line))
        if (ParseUserDirsLine(out, line, variable))
            return true;
    return false;
}

// The platform's search for a kind of folder; false when it finds none.
bool FindSpecialFolder(char* out, int kind) {
    char base[kLFixedBufferSize];
    switch (kind) {
    case kLFolderCaches:
        return GetBaseFolderVariable(out, "XDG_CACHE_HOME");
    case kLFolderApplicationSupport:
        return GetBaseFolderVariable(out, "XDG_DATA_HOME");
    case kLFolderApplications:
        if (!GetBaseFolderVariable(base, "XDG_DATA_HOME"))
            return false;
        LFile::_MakeFilePath(out, base, "applications", "");
        return true;
    case kLFolderDocuments:
        return GetUserDirsFolder(out, "XDG_DOCUMENTS_DIR");
    case kLFolderPictures:
        return GetUserDirsFolder(out, "XDG_PICTURES_DIR");
    case kLFolderDownloads:
        return GetUserDirsFolder(out, "XDG_DOWNLOAD_DIR");
    default:
        return false;
    }
}

bool IsBaseFolderKind(int kind) {
    return kind == kLFolderCaches || kind == kLFolderApplicationSupport ||
           kind == kLFolderApplications;
}

// The application key that an application bundle name stands for: the name without ".app".
void GetApplicationKeyOfBundle(char* out, const char* bundleName) {
    utf8strlcpy(out, bundleName ? bundleName : "", kLFixedBufferSize);
    size_t length = strlen(out);
    size_t extension = strlen(kApplicationBundleExtension);
    if (length >= extension && strcmp(out + length - extension, kApplicationBundleExtension) == 0)
        out[length - extension] = 0;
}

// The folder of that kind, or fallbackName in the home folder, without making it; true
// when the platform named it.
bool GetUserSpecialFolderPath(char* out, int kind, const char* fallbackName) {
    if (FindSpecialFolder(out, kind))
        return true;
    char home[kLFixedBufferSize];
    GetHomeFolder(home);
    LFile::_MakeFilePath(out, home, fallbackName, "");
    return false;
}

constexpr const char* kUserDataFallbackName = ".local/share";

// A folder asked for on every request is looked at, not made again: making one that
// exists takes its parent's lock for writing, which every other thread then waits on.
void MakeFolderIfMissing(const char* path, mode_t mode) {
    if (!LFile::TestFileExists(path))
        mkdir(path, mode);
}

} // namespace

void GetUserSpecialFolder(char* out, int kind, const char* fallbackName) {
    // The XDG base folders are made when they are missing, and so is a fallback.
    bool found = GetUserSpecialFolderPath(out, kind, fallbackName);
    if ((!found || IsBaseFolderKind(kind)) && !LFile::TestFileExists(out))
        LFile::CreateFolderTree(out);
}

void LFile::GetUserPicturesFolder(char* out) {
    GetUserSpecialFolder(out, kLFolderPictures, "Pictures");
}

void LFile::GetUserDocumentsFolder(char* out) {
    GetUserSpecialFolder(out, kLFolderDocuments, "Documents");
}

void LFile::GetUserDownloadFolder(char* out) {
    GetUserSpecialFolder(out, kLFolderDownloads, "Downloads");
}

void LFile::GetTempFolder(char* out) {
    char caches[kLFixedBufferSize];
    GetUserSpecialFolder(caches, kLFolderCaches, ".cache");
    _MakeFilePath(out, caches, kProductFolderName, "");
    if (!TestFileExists(out))
        CreateFolderTree(out);
}

void LFile::GetUserDataFolderApp(char* out, const char*) {
    char base[kLFixedBufferSize];
    // The folders above one that exists exist: a folder asked for often costs one look.
    GetUserSpecialFolderPath(base, kLFolderApplicationSupport, kUserDataFallbackName);
    _MakeFilePath(out, base, kProductFolderName, "");
    if (TestFileExists(out))
        return;
    GetUserSpecialFolder(base, kLFolderApplicationSupport, kUserDataFallbackName);
    _MakeFilePath(out, base, kProductFolderName, "");
    MakeFolderIfMissing(out, kFolderMode);
}

void LFile::GetUserDataFolderAppSubFolder(const char* name, char* out) {
    char base[kLFixedBufferSize];
    GetUserSpecialFolderPath(base, kLFolderApplicationSupport, kUserDataFallbackName);
    char product[kLFixedBufferSize];
    _MakeFilePath(product, base, kProductFolderName, "");
    _MakeFilePath(out, product, name, "");
    if (TestFileExists(out))
        return;
    GetUserDataFolderApp(base);
    _MakeFilePath(out, base, name, "");
    MakeFolderIfMissing(out, kFolderMode);
}

void LFile::GetSharedDataFolderApp(char* out) {
    GetUserDataFolderAppSubFolder(kSharedFolderName, out);
}

void LFile::GetSharedDataFolderAppSubFolder(const char* name, char* out) {
    // The folders above one that exists exist: a folder asked for often costs one look.
    char base[kLFixedBufferSize], product[kLFixedBufferSize], shared[kLFixedBufferSize];
    GetUserSpecialFolderPath(base, kLFolderApplicationSupport, kUserDataFallbackName);
    _MakeFilePath(product, base, kProductFolderName, "");
    _MakeFilePath(shared, product, kSharedFolderName, "");
    _MakeFilePath(out, shared, name, "");
    if (TestFileExists(out))
        return;
    GetSharedDataFolderApp(shared);
    _MakeFilePath(out, shared, name, "");
    CreateFolderTree(out);
    SetFolderSecurityAllAccess(out);
}

void LFile::GetUserConfigFolderApp(char* out) {
    char base[kLFixedBufferSize];
    GetConfigBaseFolder(base);
    if (!IsFolder(base))
        CreateFolderTree(base);
    _MakeFilePath(out, base, kProductFolderName, "");
    MakeFolderIfMissing(out, kPrivateFolderMode);
}

void LFile::GetUserConfigFolderAppPath(char* out) {
    char base[kLFixedBufferSize];
    GetConfigBaseFolder(base);
    _MakeFilePath(out, base, kProductFolderName, "");
}

void LFile::GetProgramFolderApp(char* out) {
    char executable[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (n < 0 || static_cast<size_t>(n) >= kLFixedBufferSize) {
        out[0] = 0;
        return;
    }
    executable[n] = 0;
    _GetFolderFromPath(out, executable);
}

void LFile::GetResourcesFolder(char* out) {
    // Installed: <prefix>/bin/tallion with <prefix>/share/tallion; otherwise a build
    // run from the source tree.
    char program[kLFixedBufferSize], prefix[kLFixedBufferSize];
    GetProgramFolderApp(program);
    _GetFolderFromPath(prefix, program);
    if (prefix[0] && MakeFilePathWhole(out, prefix, kInstalledResourcesFolder, "") && IsFolder(out))
        return;
    utf8strlcpy(out, TALLION_SOURCE_RESOURCES_DIR, kLFixedBufferSize);
}

void LFile::GetApplicationsFolder(char* out) {
    const char* folders = getenv("XDG_DATA_DIRS");
    if (!folders || !folders[0])
        folders = kDefaultSystemDataFolders;
    while (*folders) {
        const char* end = strchr(folders, ':');
        size_t length = end ? static_cast<size_t>(end - folders) : strlen(folders);
        char folder[kLFixedBufferSize];
        if (folders[0] == '/' && length < sizeof folder) {
            memcpy(folder, folders, length);
            folder[length] = 0;
            if (MakeFilePathWhole(out, folder, "applications", "") && IsFolder(out))
                return;
        }
        folders += end ? length + 1 : length;
    }
    utf8strlcpy(out, kDefaultApplicationsFolder, kLFixedBufferSize);
}

void LFile::GetHelpFolder(char* out) {
    char resources[kLFixedBufferSize];
    GetResourcesFolder(resources);
    tplsnprintf(out, kLFixedBufferSize, "%s%s", resources, kHelpFolder);
}

bool LFile::GetInstalledApplicationExePath(char* out, const char* bundleName) {
    // An application is installed when the user's setting names a program that may be run;
    // a path that does not fit whole names no program.
    out[0] = 0;
    char key[kLFixedBufferSize];
    GetApplicationKeyOfBundle(key, bundleName);
    LStringLongTemplate<char> path;
    if (!key[0] || !_LSettingGetString(kLSettingCurrentUser, kLCompanionsSection, key, "", path))
        return false;
    struct stat status;
    if (path.c_str()[0] != '/' || strlen(path.c_str()) >= kLFixedBufferSize ||
        stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        access(path.c_str(), X_OK) != 0)
        return false;
    utf8strlcpy(out, path.c_str(), kLFixedBufferSize);
    return true;
}
