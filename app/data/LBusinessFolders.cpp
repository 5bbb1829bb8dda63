#include "app/data/LBusinessFolders.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"

#include <cstring>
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

bool LBusinessFolderIsListed(const char* folder, LBusinessFolderScope scope) {
    for (const std::string& listed : LBusinessFolderList(scope))
        if (listed == folder)
            return true;
    return false;
}
