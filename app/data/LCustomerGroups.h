#pragma once
// The customer groups of a business: the records of "CustomerGroups", keyed by the group's
// name, with one field "Type" (always 0). Customers name their group in "Group"; a customer
// without one is in "デフォルト", which needs no record. Keys compare byte for byte, so two
// names that differ only in letter case are two groups.

class LProfile;

inline constexpr const char* kLCustomerGroupNameTooLongText =
    "もう少し短い取引先グループ名を入力してください。";

enum class LCustomerGroupNameCheck {
    kOk,
    kEmpty,
    // Over 259 bytes, or its record file would not fit a path.
    kTooLong,
};

enum class LCustomerGroupSaveResult {
    kSaved,
    kNameTaken,
    // The record to rename is gone.
    kMissing,
    kSaveFailed,
};

enum class LCustomerGroupDeleteResult {
    kDeleted,
    kDefaultGroup,
    kInUse,
    kFailed,
};

// The name as typed, already trimmed.
LCustomerGroupNameCheck LCustomerGroupCheckName(const LProfile& profile, const char* name);
bool LCustomerGroupExists(const LProfile& profile, const char* name);
// Whether renaming oldName to newName would meet another group's record: a name that
// differs only in letter case is free unless a record holds it exactly.
bool LCustomerGroupRenameTaken(const LProfile& profile, const char* oldName, const char* newName);
// Whether any customer is in the group, spelled exactly so.
bool LCustomerGroupInUse(const LProfile& profile, const char* name);
bool LCustomerGroupIsDefault(const char* name);

// Creates the record of a new group; never takes over an existing one.
LCustomerGroupSaveResult LCustomerGroupAdd(LProfile& profile, const char* name);
// Gives the record of oldName the key newName (its file is renamed) and, with
// moveCustomers, puts every customer of oldName into newName. The customers are only
// touched once the record has its new name.
LCustomerGroupSaveResult LCustomerGroupRename(LProfile& profile, const char* oldName,
                                              const char* newName, bool moveCustomers);
// Refuses the default group and a group that a customer is in.
LCustomerGroupDeleteResult LCustomerGroupDelete(LProfile& profile, const char* name);
