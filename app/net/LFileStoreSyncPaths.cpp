/*
 * Decides whether a path names a synced file and gives it one spelling, so that later steps can
 * compare paths as plain strings. A relative path is split at "/", its parts are checked, and it
 * is put together again with the fixed folder names. An absolute local path first loses its
 * "Shared" prefix, goes through the same check, and then has its folder resolved against links.
 */
#include "app/net/LFileStoreSyncPaths.h"

#include "app/data/LBusinessStore.h"
#include "llib/gen/LFile.h"
#include "llib/net/LCloud.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// The stock queue for the inventory server (kLListSyncItems) is not among them: each
// device sends the changes it queued itself, so a synced queue would send a sale once
// per linked device.
constexpr const char* kSyncedLists[] = {
    kLListInvoices,
    kLListInvoicesRecurring,
    kLListInvoicesDrafts,
    kLListOrders,
    kLListOrdersRecurring,
    kLListOrdersDrafts,
    kLListQuotes,
    kLListQuotesDrafts,
    kLListCreditNotes,
    kLListCreditNotesDrafts,
    kLListSalesPerson,
    kLListCustomers,
    kLListItems,
    kLListPayments,
    kLListCustomerGroups,
    kLListShipBy,
    kLListMisc,
    "Templates",
    "Images",
};

// Starts with one empty part, so the result is never empty. "Images/" gives an empty last part,
// refused later as a file name, and "/Images/a.png" gives three parts, refused by their count.
std::vector<std::string> Split(const char* text) {
    std::vector<std::string> parts(1);
    for (const char* c = text; *c; ++c) {
        if (*c == '/')
            parts.emplace_back();
        else
            parts.back() += *c;
    }
    return parts;
}

// The list's own spelling of a name given in any case; null when not synced.
const char* CanonicalList(const std::string& name) {
    for (const char* list : kSyncedLists) {
        if (strcasecmp(list, name.c_str()) == 0)
            return list;
    }
    return nullptr;
}

// The leading dot rules out "." and "..", so no accepted path climbs out of its folder. The lock's
// own name is refused in any case, or the lock would be synced like a record.
bool IsFileName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('\\') == std::string::npos &&
           strcasecmp(name.c_str(), kLCloudLockName) != 0;
}

// Nine digits at most keep the value within a 32-bit int.
bool IsNumber(const std::string& text) {
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::string Folder(const char* name) {
    char path[kLFixedBufferSize];
    LFile::GetUserDataFolderAppSubFolder(name, path);
    return path;
}

} // namespace

LFileStoreSyncFolders LFileStoreSyncFolders::Current() {
    return {Folder("Shared"), Folder("Reference"), Folder("Cloud"), Folder("Conflicts")};
}

bool LFileStoreSyncIsSyncedList(const char* name) {
    for (const char* list : kSyncedLists) {
        if (strcmp(list, name) == 0)
            return true;
    }
    return false;
}

bool LFileStoreSyncCheckRelativePath(const char* relative, std::string& out) {
    std::vector<std::string> parts = Split(relative);
    size_t listIndex = 0;
    // "multibus/2/images/a.png" has its list at index 2 and becomes "MultiBus/2/Images/a.png"; the
    // number and the file name stay as given.
    if (parts.size() == 4 && strcasecmp(parts[0].c_str(), kLMultiBusinessFolderName) == 0 &&
        IsNumber(parts[1])) {
        parts[0] = kLMultiBusinessFolderName;
        listIndex = 2;
    } else if (parts.size() != 2) {
        return false;
    }
    const char* list = CanonicalList(parts[listIndex]);
    if (!list || !IsFileName(parts.back()))
        return false;
    parts[listIndex] = list;
    out.clear();
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "/") + part;
    // out is already written when this length check fails, so it counts only after true. The limit
    // leaves room for a leading "/" and the terminator in a fixed buffer.
    return out.size() < kLFixedBufferSize - 1;
}

bool LFileStoreSyncRelativeFromLocal(const LFileStoreSyncFolders& folders, const char* path,
                                     std::string& relative, std::map<std::string, bool>* checked) {
    const std::string& shared = folders.shared;
    // The "/" test keeps a sibling such as "Shared2" from passing as "Shared".
    if (strncmp(path, shared.c_str(), shared.size()) != 0 || path[shared.size()] != '/')
        return false;
    std::string valid;
    if (!LFileStoreSyncCheckRelativePath(path + shared.size() + 1, valid) ||
        valid != path + shared.size() + 1)
        return false;
    // The file's folder, with its links resolved, must be the list folder itself.
    std::string list = LFileStoreSyncLockFolder(valid);
    auto known = checked ? checked->find(list) : std::map<std::string, bool>::iterator();
    if (checked && known != checked->end()) {
        if (!known->second)
            return false;
    } else {
        char resolvedShared[PATH_MAX], resolvedFolder[PATH_MAX];
        std::string folder = shared + "/" + list;
        // Both sides are resolved, so a link above "Shared" does no harm, while a linked list
        // folder resolves elsewhere and fails. A missing folder fails too.
        bool inside = realpath(shared.c_str(), resolvedShared) &&
                      realpath(folder.c_str(), resolvedFolder) &&
                      std::string(resolvedFolder) == std::string(resolvedShared) + "/" + list;
        if (checked)
            checked->emplace(list, inside);
        if (!inside)
            return false;
    }
    relative = valid;
    return true;
}

// Given a folder, this yields its parent, and an empty string at the top; StoreHolds climbs that
// way.
std::string LFileStoreSyncLockFolder(const std::string& relative) {
    size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}
