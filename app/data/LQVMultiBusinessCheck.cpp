/*
 * Looks through the business folders after the first and stops at the first whose company options
 * record has a non-empty name.
 */
#include "app/data/LQVMultiBusinessCheck.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "llib/gen/LFileStore.h"

namespace {

bool HasCompanyName(const char* businessFolder) {
    LFileStoreDataStore store(businessFolder);
    LFileStoreListBase misc(store, kLListMisc, kLListKeyField);
    LRecord company;
    // A folder whose company record does not open counts as holding no business, just like one
    // whose name is empty.
    if (!misc.Open(company, kLCompanyOptionsRecord))
        return false;
    char name[kLFixedBufferSize];
    company.GetString("Name", "", name);
    return name[0] != 0;
}

} // namespace

bool LQVMultiBusinessCheck() {
    const std::vector<std::string> folders = LBusinessFolderList();
    // The first is the default business.
    for (size_t i = 1; i < folders.size(); ++i)
        if (HasCompanyName(folders[i].c_str()))
            return true;
    return false;
}
