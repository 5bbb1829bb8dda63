/*
 * Keeps customer groups as records keyed by group name, while each customer holds its group's name
 * in a field of its own. That link by name shapes the operations: a rename can carry the customers
 * along, and a delete is refused while a customer still uses the group. Adding, renaming and
 * deleting report their outcome as a result value, so a caller can tell a taken name or a group in
 * use from a failed save.
 */
#include "app/data/LCustomerGroups.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LChangeRefProcess.h"
#include "app/data/LCustomerSheetRules.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LRecord.h"

#include <strings.h>

#include <cstring>

namespace {

constexpr const char* kGroupField = "Group";

LFileStoreListBase Groups(const LProfile& profile) {
    return LFileStoreListBase(profile.GetDataStore(), kLListCustomerGroups, kLListKeyField);
}

LFileStoreListBase Customers(const LProfile& profile) {
    return LFileStoreListBase(profile.GetDataStore(), kLListCustomers, kLListKeyField);
}

// A customer without the field counts as a member of the default group. The comparison is
// case-sensitive.
bool IsInGroup(const LRecord& customer, const char* name) {
    char group[kLFixedBufferSize];
    customer.GetString(kGroupField, kLCustomerDefaultGroup, group);
    return strcmp(group, name) == 0;
}

} // namespace

LCustomerGroupNameCheck LCustomerGroupCheckName(const LProfile& profile, const char* name) {
    if (!name[0])
        return LCustomerGroupNameCheck::kEmpty;
    std::string path;
    // A name of exactly kLFixedBufferSize bytes is already too long, as the terminating zero needs
    // a place too. A name from which no record path can be made gets the same answer.
    if (strlen(name) >= kLFixedBufferSize || !Groups(profile).MakeRecordPath(path, name))
        return LCustomerGroupNameCheck::kTooLong;
    return LCustomerGroupNameCheck::kOk;
}

bool LCustomerGroupExists(const LProfile& profile, const char* name) {
    return name[0] && Groups(profile).TestRecordExists(name);
}

bool LCustomerGroupRenameTaken(const LProfile& profile, const char* oldName, const char* newName) {
    // Keeping the name unchanged is no conflict, although a group of that name exists.
    return strcmp(oldName, newName) != 0 && LCustomerGroupExists(profile, newName);
}

// The callback returns true for customers outside the group, so a walk that runs to its end means
// the group is unused; with no customers at all the result is false.
bool LCustomerGroupInUse(const LProfile& profile, const char* name) {
    // The walk stops at the first customer of the group.
    return !LForEachRecord<LRecord>(Customers(profile),
                                    [&](LRecord& customer) { return !IsInGroup(customer, name); });
}

bool LCustomerGroupIsDefault(const char* name) {
    return strcasecmp(name, kLCustomerDefaultGroup) == 0;
}

LCustomerGroupSaveResult LCustomerGroupAdd(LProfile& profile, const char* name) {
    LRecord record;
    // Creating the record reserves the name, so a name already in use is reported here without a
    // separate existence test.
    switch (Groups(profile).CreateNewRecordReserved(record, name)) {
    case kLFileStoreSaved:
        record.SetInt("Type", 0);
        if (record.Flush())
            return LCustomerGroupSaveResult::kSaved;
        record.ClearUnsavedChanges();
        return LCustomerGroupSaveResult::kSaveFailed;
    case kLFileStoreKeyTaken:
        return LCustomerGroupSaveResult::kNameTaken;
    default:
        return LCustomerGroupSaveResult::kSaveFailed;
    }
}

// The group record moves to its new key before the customers are changed, so a refused rename
// leaves them on the old name. Without moveCustomers they keep the old name even after a
// successful rename.
LCustomerGroupSaveResult LCustomerGroupRename(LProfile& profile, const char* oldName,
                                              const char* newName, bool moveCustomers) {
    const LFileStoreListBase groups = Groups(profile);
    LRecord record;
    if (!oldName[0] || !groups.Open(record, oldName))
        return LCustomerGroupSaveResult::kMissing;
    if (LCustomerGroupRenameTaken(profile, oldName, newName))
        return LCustomerGroupSaveResult::kNameTaken;
    record.SetPrimaryKey(newName);
    record.SetInt("Type", 0);
    if (!record.Flush()) {
        // Refused: someone took the name meanwhile, or the file could not be moved.
        record.ClearUnsavedChanges();
        return LCustomerGroupRenameTaken(profile, oldName, newName)
                   ? LCustomerGroupSaveResult::kNameTaken
                   : LCustomerGroupSaveResult::kSaveFailed;
    }
    if (moveCustomers &&
        !LCustomerChangeFieldOfEach(profile, kGroupField, kLCustomerDefaultGroup, oldName, newName))
        return LCustomerGroupSaveResult::kSaveFailed;
    return LCustomerGroupSaveResult::kSaved;
}

LCustomerGroupDeleteResult LCustomerGroupDelete(LProfile& profile, const char* name) {
    // Tested first and ignoring case, so the default group is refused in any spelling, whether or
    // not customers use it.
    if (LCustomerGroupIsDefault(name))
        return LCustomerGroupDeleteResult::kDefaultGroup;
    // Taken before the usage check and kept in a local until the function returns, so it spans
    // both the check and the deletion.
    const LDocumentClaim claim(profile, kLListCustomerGroups, name);
    if (!claim.IsHeld())
        return LCustomerGroupDeleteResult::kFailed;
    if (LCustomerGroupInUse(profile, name))
        return LCustomerGroupDeleteResult::kInUse;
    // An empty name never reaches the store and gives kFailed.
    return name[0] && Groups(profile).Delete(name) ? LCustomerGroupDeleteResult::kDeleted
                                                   : LCustomerGroupDeleteResult::kFailed;
}
