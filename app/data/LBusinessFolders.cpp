#include "app/data/LBusinessFolders.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kArchiveMetadataPrefix = "__MACOSX";

bool IsSkippedName(const char* name) {
    return name[0] == '.' ||
           strncmp(name, kArchiveMetadataPrefix, strlen(kArchiveMetadataPrefix)) == 0;
}

// A folder in its own right: a link is never followed, whatever it points at.
bool IsRealFolder(const char* path) {
    struct stat status;
    return lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool LBusinessFolderHoldsCompany(const char* folder) {
    char misc[kLFixedBufferSize], company[kLFixedBufferSize];
    return LFile::MakeFilePathWhole(misc, folder, kLListMisc, "") &&
           LFileStoreDataStore::MakeDataFilePath(company, misc, kLCompanyOptionsRecord) &&
           LFile::TestFileExists(company);
}

std::vector<std::string> LBusinessFolderList(LBusinessFolderScope scope) {
    char shared[kLFixedBufferSize], multiBus[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    std::vector<std::string> folders{shared};
    if (!LFile::MakeFilePathWhole(multiBus, shared, kLMultiBusinessFolderName, "") ||
        !IsRealFolder(multiBus))
        return folders;
    LFile::FolderIteratorAllFiles listing;
    for (bool more = listing.Open(multiBus, "*"); more; more = listing.Next()) {
        char folder[kLFixedBufferSize];
        if (IsSkippedName(listing.GetFileName()) || !listing.GetFilePath(folder) ||
            !IsRealFolder(folder))
            continue;
        if (scope == LBusinessFolderScope::kAll || LBusinessFolderHoldsCompany(folder))
            folders.emplace_back(folder);
    }
    return folders;
}

// What the listing would answer, without listing (asked on every request of a session):
// the shared folder, or a folder in the businesses' folder named as the listing names it.
bool LBusinessFolderIsListed(const char* folder, LBusinessFolderScope scope) {
    char shared[kLFixedBufferSize], multiBus[kLFixedBufferSize], listed[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    if (strcmp(folder, shared) == 0)
        return true;
    const char* slash = strrchr(folder, '/');
    const char* name = slash ? slash + 1 : "";
    if (!*name || IsSkippedName(name) ||
        !LFile::MakeFilePathWhole(multiBus, shared, kLMultiBusinessFolderName, "") ||
        !LFile::MakeFilePathWhole(listed, multiBus, name, "") || strcmp(listed, folder) != 0)
        return false;
    return IsRealFolder(multiBus) && IsRealFolder(folder) &&
           (scope == LBusinessFolderScope::kAll || LBusinessFolderHoldsCompany(folder));
}

LBusinessFolderInfo LBusinessFolderRead(const char* folder) {
    LBusinessFolderInfo info;
    info.folder = folder;
    LRecord company;
    LFileStoreListBase(LFileStoreDataStore(folder), kLListMisc, kLListKeyField)
        .Open(company, kLCompanyOptionsRecord);
    char text[kLFixedBufferSize];
    company.GetString("Name", "", text);
    info.name = text;
    company.GetString("ParentCompany", "", text);
    info.parent = text;
    company.GetString("ActiveCurrency", "", text);
    info.activeCurrency = text;
    info.isCurrency = company.GetBool("IsCurrency", false);
    return info;
}

std::vector<LBusinessFolderInfo> LBusinessFolderBusinesses() {
    std::vector<LBusinessFolderInfo> businesses;
    const std::vector<std::string> folders = LBusinessFolderList();
    for (size_t i = 0; i < folders.size(); ++i) {
        LBusinessFolderInfo info = LBusinessFolderRead(folders[i].c_str());
        if (i == 0 || (info.parent.empty() && !info.isCurrency))
            businesses.push_back(std::move(info));
    }
    return businesses;
}

std::string LBusinessFolderOpenTarget(const LBusinessFolderInfo& business) {
    if (!business.activeCurrency.empty() &&
        LBusinessFolderIsListed(business.activeCurrency.c_str()))
        return business.activeCurrency;
    return business.folder;
}

bool LBusinessFolderCreate(std::string& out) {
    char shared[kLFixedBufferSize], multiBus[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    if (!LFile::MakeFilePathWhole(multiBus, shared, kLMultiBusinessFolderName, ""))
        return false;
    // The process mask decides who may enter.
    if (mkdir(multiBus, 0777) != 0 && errno != EEXIST)
        return false;
    if (!IsRealFolder(multiBus))
        return false;
    constexpr int kMostFolders = 100000;
    for (int number = 1; number < kMostFolders; ++number) {
        char name[32], folder[kLFixedBufferSize];
        tplsnprintf(name, sizeof name, "%d", number);
        if (!LFile::MakeFilePathWhole(folder, multiBus, name, ""))
            return false;
        if (mkdir(folder, 0777) == 0) {
            out = folder;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool LBusinessFolderDelete(const char* folder) {
    const std::vector<std::string> listed = LBusinessFolderList(LBusinessFolderScope::kAll);
    // Only a listed folder of "MultiBus" (the default business is the first).
    if (std::find(listed.begin() + 1, listed.end(), folder) == listed.end())
        return false;
    for (size_t i = 1; i < listed.size(); ++i)
        if (listed[i] != folder && LBusinessFolderRead(listed[i].c_str()).parent == folder)
            LFile::DeleteFolderTree(listed[i].c_str());
    return LFile::DeleteFolderTree(folder);
}
