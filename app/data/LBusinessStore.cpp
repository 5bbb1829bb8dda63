#include "app/data/LBusinessStore.h"

#include "app/data/LDocumentClaim.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFolderChangeNotices.h"
#include "llib/gen/LFolderSnapshotCache.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr const char* kHeldListNames[] = {
    kLListInvoices,        kLListInvoicesRecurring, kLListInvoicesDrafts, kLListOrders,
    kLListOrdersRecurring, kLListOrdersDrafts,      kLListQuotes,         kLListQuotesDrafts,
    kLListCreditNotes,     kLListCreditNotesDrafts, kLListSalesPerson,    kLListMisc,
};

// The business folder in which this thread last found every held list's folder: while no
// name in it changes they are all still there, and making them again would take the
// business folder's lock for writing on every request.
thread_local LFolderStamp tHeldFoldersFound;

} // namespace

LBusinessStore::LBusinessStore() {
    LFile::GetSharedDataFolderApp(m_szFolder);
}

LBusinessStore::LBusinessStore(const char* folder) {
    SetFolder(folder);
}

LBusinessStore::~LBusinessStore() {
    Destroy();
}

void LBusinessStore::Create() {
    // One look at the folder tells that it exists and whether it is the one whose held
    // folders were found before (its file system was asked then).
    struct stat status {};
    const bool exists = stat(m_szFolder, &status) == 0;
    if (!exists && !LFile::TestFileExists(m_szFolder))
        LFile::CreateFolderTree(m_szFolder);
    m_pStore.Set(new LFileStoreDataStore(m_szFolder));
    m_pStore->SetStagingFolder(m_szStagingFolder);
    // The held lists' folders are made once, here; other lists make theirs when first
    // written. (A staged store's are in its staging folder, new each time.)
    const bool staged = m_szStagingFolder[0] != 0;
    LFolderStamp stamp;
    bool settled = false;
    if (!staged && exists) {
        const bool seen = stamp.From(status, true) && stamp == tHeldFoldersFound;
        settled = (seen || stamp.From(status, LFolderTimesFollowChanges(m_szFolder))) &&
                  stamp.IsSettled(LFolderSnapshotCache::Now());
    }
    const bool found = settled && stamp == tHeldFoldersFound;
    bool allThere = true;
    for (int list = 0; list < kHeldListCount; ++list) {
        m_lists[list].Set(new LFileStoreListBase(*m_pStore, kHeldListNames[list], kLListKeyField));
        if (!found && (mkdir(m_lists[list]->GetListFolder(), 0777) == 0 || errno != EEXIST))
            allThere = false;
    }
    // The claims' lock file is made with the business, not by its first change.
    if (!found && !staged && !LDocumentClaimsMakeLockFile(m_szFolder))
        allThere = false;
    if (settled && !found && allThere)
        tHeldFoldersFound = stamp;
}

void LBusinessStore::Destroy() {
    for (LPtr<LFileStoreListBase>& list : m_lists)
        list.Set(nullptr);
    m_pStore.Set(nullptr);
}

const LFileStoreListBase* LBusinessStore::FindHeldList(const char* name) const {
    for (int list = 0; list < kHeldListCount; ++list)
        if (strcmp(kHeldListNames[list], name) == 0)
            return m_lists[list].Get();
    return nullptr;
}

void LBusinessStore::SetFolder(const char* folder) {
    if (folder && folder[0])
        utf8strlcpy(m_szFolder, folder, sizeof m_szFolder);
    else
        LFile::GetSharedDataFolderApp(m_szFolder);
}

void LBusinessStore::SetStagingFolder(const char* folder) {
    utf8strlcpy(m_szStagingFolder, folder ? folder : "", sizeof m_szStagingFolder);
}
