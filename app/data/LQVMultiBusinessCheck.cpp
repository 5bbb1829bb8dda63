#include "app/data/LQVMultiBusinessCheck.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"

#include <cstring>

namespace {

constexpr const char* kArchiveMetadataFolder = "__MACOSX";

bool HasCompanyName(const char* businessFolder) {
    LFileStoreDataStore store(businessFolder);
    LFileStoreListBase misc(store, kLListMisc, kLListKeyField);
    LRecord company;
    if (!misc.Open(company, kLCompanyOptionsRecord))
        return false;
    char name[kLFixedBufferSize];
    company.GetString("Name", "", name);
    return name[0] != 0;
}

} // namespace

bool LQVMultiBusinessCheck() {
    char shared[kLFixedBufferSize], multiBus[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    if (!LFile::MakeFilePathWhole(multiBus, shared, kLMultiBusinessFolderName, ""))
        return false;
    LFile::FolderIterator listing;
    for (bool more = listing.Open(multiBus, "*"); more; more = listing.Next()) {
        const char* name = listing.GetFileName();
        char folder[kLFixedBufferSize];
        if (name[0] == '.' || strcmp(name, kArchiveMetadataFolder) == 0 ||
            !listing.GetFilePath(folder) || !LFile::IsFolder(folder))
            continue;
        if (HasCompanyName(folder))
            return true;
    }
    return false;
}
