#include "app/desktop/MainDialogRestore.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LOptionImages.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/desktop/MainDialog.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"

#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* kSalesPersonSection = "SalesPersonList";
// On this system the user data folder of the program lies in this folder of a home.
constexpr const char* kDataHomeMarker = "/.local/share/";

// The components of an absolute path without empty and "." ones; false for a relative
// path or one with "..".
bool SplitAbsolute(const char* path, std::vector<std::string>& parts) {
    parts.clear();
    if (path[0] != '/')
        return false;
    const char* p = path;
    while (*p) {
        while (*p == '/')
            ++p;
        const char* end = p;
        while (*end && *end != '/')
            ++end;
        std::string part(p, end);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        p = end;
    }
    return true;
}

// Compared folder by folder.
bool LiesUnder(const char* path, const char* folder) {
    std::vector<std::string> pathParts, folderParts;
    if (!SplitAbsolute(path, pathParts) || !SplitAbsolute(folder, folderParts) ||
        pathParts.size() < folderParts.size())
        return false;
    for (size_t i = 0; i < folderParts.size(); ++i)
        if (pathParts[i] != folderParts[i])
            return false;
    return true;
}

// The relative path without empty and "." components; false when it is empty,
// absolute or climbs with "..".
bool CleanRelative(const char* relative, std::string& out) {
    if (!LFile::IsRelativePathInside(relative))
        return false;
    std::vector<std::string> parts;
    if (!SplitAbsolute(("/" + std::string(relative)).c_str(), parts) || parts.empty())
        return false;
    out.clear();
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "/") + part;
    return true;
}

// The part after the first folder name of the rest; empty when there is none.
void AfterFolderName(char* out, const char* rest) {
    const char* slash = strchr(rest, '/');
    utf8strlcpy(out, slash ? slash + 1 : "", kLFixedBufferSize);
}

bool IsListFolderName(const char* name, size_t& index) {
    for (size_t i = 0; i < std::size(kRestoreListFolders); ++i)
        if (strcasecmp(name, kRestoreListFolders[i]) == 0) {
            index = i;
            return true;
        }
    return false;
}

void RepairCompanyRecord(const char* businessFolder, const char* sharedFolder) {
    LFileStoreDataStore store(businessFolder);
    LFileStoreListBase misc(store, kLListMisc, kLListKeyField);
    LRecord company;
    if (!misc.Open(company, kLCompanyOptionsRecord))
        return;
    const char* field = nullptr;
    char stored[kLFixedBufferSize];
    for (const char* candidate : {"ParentCompany", "ActiveCurrency"}) {
        company.GetString(candidate, "", stored);
        if (stored[0]) {
            field = candidate;
            break;
        }
    }
    char repaired[kLFixedBufferSize];
    if (field && RestoreRepairBusinessPath(repaired, stored, sharedFolder))
        company.SetString(field, repaired);
    company.Invalidate();
}

} // namespace

bool MainDialog::RestoreVerify(const char* folder) {
    LFile::FolderIterator listing;
    if (!listing.Open(folder, "*"))
        return false;
    // Two spellings of one name are one list folder.
    bool seen[std::size(kRestoreListFolders)] = {};
    int count = 0;
    do {
        size_t index = 0;
        char path[kLFixedBufferSize];
        if (!IsListFolderName(listing.GetFileName(), index) || seen[index] ||
            !listing.GetFilePath(path) || !LFile::IsFolder(path))
            continue;
        seen[index] = true;
        if (++count >= kRestoreListFoldersNeeded)
            return true;
    } while (listing.Next());
    return false;
}

void MainDialog::GetRelativePathFromAppFolder(char* out, const char* path) {
    out[0] = 0;
    char dataHome[kLFixedBufferSize];
    GetUserSpecialFolder(dataHome, kLFolderApplicationSupport, ".local/share");
    size_t length = strlen(dataHome);
    if (length > 0 && strncmp(path, dataHome, length) == 0 && path[length] == '/') {
        AfterFolderName(out, path + length + 1);
        return;
    }
    if (const char* marker = strstr(path, kDataHomeMarker))
        AfterFolderName(out, marker + strlen(kDataHomeMarker));
}

bool RestoreRepairBusinessPath(char* out, const char* stored, const char* sharedFolder) {
    utf8strlcpy(out, stored, kLFixedBufferSize);
    if (LiesUnder(stored, sharedFolder))
        return false;
    // The folder that holds the shared folder stands for the application's folder.
    char dataFolder[kLFixedBufferSize], relative[kLFixedBufferSize], joined[kLFixedBufferSize];
    LFile::_GetFolderFromPath(dataFolder, sharedFolder);
    MainDialog::GetRelativePathFromAppFolder(relative, stored);
    std::string clean;
    if (CleanRelative(relative, clean) &&
        LFile::MakeFilePathWhole(joined, dataFolder, clean.c_str(), "") &&
        LiesUnder(joined, sharedFolder))
        utf8strlcpy(out, joined, kLFixedBufferSize);
    else
        utf8strlcpy(out, sharedFolder, kLFixedBufferSize);
    return strcmp(out, stored) != 0;
}

void RestoreRewriteSalesPersonList(const LProfile& business) {
    int count = 0;
    LForEachRecord<LRecord>(business.GetSalesPersons(), [&](LRecord& person) {
        // A salesperson's name is its record's key.
        char key[32];
        tplsnprintf(key, sizeof key, "Item %d", ++count);
        LUserSettingSetString(kSalesPersonSection, key, person.GetPrimaryKey());
        return true;
    });
    char text[32];
    tplsnprintf(text, sizeof text, "%d", count);
    LUserSettingSetString(kSalesPersonSection, "Count", text);
}

void RestoreRepairLogo(const LProfile& business) {
    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    char path[kLFixedBufferSize], moved[kLFixedBufferSize];
    company.GetString("LogoJpeg", "", path);
    if (!path[0] || !LOptionImagesMovedPath(path, moved))
        return;
    company.SetString("LogoJpeg", moved);
    company.SetBool("LogoImage", true);
}

void RestoreRepairSecondaryBusinesses() {
    char shared[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    const std::vector<std::string> folders = LBusinessFolderList();
    // The first is the default business.
    for (size_t i = 1; i < folders.size(); ++i)
        RepairCompanyRecord(folders[i].c_str(), shared);
}
