/*
 * Compares the record files of the editable lists before and after a restore by their digests, and
 * raises the revision of those whose contents changed. The read and the raise share one walk, so
 * both cover the same lists and key files by the same paths.
 */
#include "app/data/LRestoredRevisions.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LMD5.h"

#include <algorithm>
#include <functional>

namespace {

// The lists whose records a page or a sheet opens at a revision.
constexpr const char* kEditedLists[] = {
    kLListCustomers,
    kLListItems,
    kLListSalesPerson,
    kLListCustomerGroups,
    kLListInvoices,
    kLListInvoicesDrafts,
    kLListInvoicesRecurring,
    kLListOrders,
    kLListOrdersDrafts,
    kLListOrdersRecurring,
    kLListQuotes,
    kLListQuotesDrafts,
    kLListCreditNotes,
    kLListCreditNotesDrafts,
    kLListPayments,
};

// visit(record, digest of its file, its path) for every record of those lists in every
// business.
void ForEachEditedRecord(
    const std::function<void(LRecord&, const std::string&, const std::string&)>& visit) {
    for (const std::string& folder : LBusinessFolderList(LBusinessFolderScope::kAll)) {
        LFileStoreDataStore store(folder.c_str());
        for (const char* name : kEditedLists) {
            const LFileStoreListBase list(store, name, kLListKeyField);
            LForEachRecord<LRecord>(list, [&](LRecord& record) {
                char digest[LMD5::kTextSize];
                std::string path;
                // A record for which no path can be made is passed over, so it is neither read nor
                // raised.
                if (list.MakeRecordPath(path, record.GetPrimaryKey())) {
                    // The digest is taken before visit runs, since visit may write to the record
                    // and so change its file.
                    LMD5::GetMD5FromFile(path.c_str(), digest);
                    visit(record, digest, path);
                }
                return true;
            });
        }
    }
}

} // namespace

LRestoredRevisionsBefore LRestoredRevisionsRead() {
    LRestoredRevisionsBefore before;
    ForEachEditedRecord([&](LRecord& record, const std::string& digest, const std::string& path) {
        // One maximum is kept over all lists and businesses, not one for each record.
        before.highest = std::max(before.highest, LDocumentGetRevision(record));
        before.digests[path] = digest;
    });
    return before;
}

void LRestoredRevisionsRaise(const LRestoredRevisionsBefore& before) {
    ForEachEditedRecord([&](LRecord& record, const std::string& digest, const std::string& path) {
        const auto was = before.digests.find(path);
        // With a highest of 7, a changed record restored at revision 5 or 7 becomes 8, while one
        // restored at 9 is already above and stays 9.
        if (was != before.digests.end() && was->second != digest &&
            LDocumentGetRevision(record) <= before.highest)
            record.SetInt64(kLQVRevisionField, before.highest + 1);
    });
}
