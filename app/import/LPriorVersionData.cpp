/*
 * Builds the path of the older version's data folder and looks through a folder tree for a user's
 * record files. The detection first refuses what is not a real folder, then a recursive walk goes
 * down depth first and stops at the first record it meets.
 */
#include "app/import/LPriorVersionData.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

constexpr const char* kOldFolderFormat = "%s/TEV Software/Tallion/Shared";
constexpr const char* kRecordExtension = ".dat";
// Every data folder has these from its first start; their files are no records of a user.
constexpr const char* arDefaultFolders[] = {"Misc", "SalesPerson", "Templates"};

bool IsDefaultFolder(const char* name) {
    for (const char* folder : arDefaultFolders)
        if (strcmp(name, folder) == 0)
            return true;
    return false;
}

// The name must be longer than the extension, so a bare ".dat" is no record. "A.DAT" has length 5,
// so its last 4 characters are compared from offset 1, without regard to case.
bool HasRecordExtension(const char* name) {
    const size_t length = strlen(name), extension = strlen(kRecordExtension);
    return length > extension && strcasecmp(name + length - extension, kRecordExtension) == 0;
}

// lstat judges a link itself and not what it leads to, so a link to a folder is no folder here and
// the walk cannot circle.
bool IsFolder(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool HoldsRecords(const std::string& folder) {
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return false;
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(listing);
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (name[0] == '.' || strcmp(name, "__MACOSX") == 0)
            continue;
        const std::string path = folder + "/" + name;
        if (!IsFolder(path))
            found = HasRecordExtension(name);
        else if (!IsDefaultFolder(name))
            found = HoldsRecords(path);
    }
    closedir(listing);
    return found;
}

} // namespace

void LPriorVersionDataFolder(char* out) {
    char support[kLFixedBufferSize];
    GetUserSpecialFolder(support, kLFolderApplicationSupport, ".local/share");
    tplsnprintf(out, kLFixedBufferSize, kOldFolderFormat, support);
}

bool LPriorVersionDetectExistingRecords(const char* folder) {
    return IsFolder(folder) && HoldsRecords(folder);
}
