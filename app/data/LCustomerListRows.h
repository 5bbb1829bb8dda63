#pragma once
// The rows of the customer list and what its commands change: which customers the group
// filter and the inactive switch list and the texts of their columns, the entries of the
// salesperson and group choices, writing a customer's salesperson or group, and what a
// delete needs to know. The list window shows these rows; nothing here needs a window.

#include <array>
#include <string>
#include <vector>

class LProfile;

inline constexpr const char* kLCustomerListName = "CustomerList";
// The group filter that lists every group.
inline constexpr const char* kLCustomerGroupAll = "全て";
// The group of a customer that names none.
inline constexpr const char* kLCustomerGroupDefault = "デフォルト";

// The columns of the list, in their order.
enum LCustomerListCols : int {
    kLCustomerListColName = 0,
    kLCustomerListColBalance = 1,
    kLCustomerListColOldestDue = 2,
    kLCustomerListColLastInvoice = 3,
    kLCustomerListColSalesPerson = 4,
    kLCustomerListColGroup = 5,
    kLCustomerListColPhone = 6,
    kLCustomerListColCount
};

struct LCustomerListRow {
    std::array<std::string, kLCustomerListColCount> texts;
    bool active = true;
};

// The customers of "Customers" in their stored order whose "Group" (default
// "デフォルト") equals the group ignoring case, or every group for "全て"; inactive ones
// ("Active" false) only with showInactive.
std::vector<LCustomerListRow> LCustomerListQueryRows(LProfile& profile, const std::string& group,
                                                     bool showInactive);

// The group filter's entries: "全て" and the keys of "CustomerGroups" in store order.
std::vector<std::string> LCustomerListGroupFilters(LProfile& profile);
// The choices of the group cell: "デフォルト" and the group keys in store order.
std::vector<std::string> LCustomerListGroupChoices(LProfile& profile);
// The choices of the salesperson cell: the empty entry and the salesperson keys in store
// order.
std::vector<std::string> LCustomerListSalesPersonChoices(LProfile& profile);

// Writes "SalesPerson" or "Group" of the customer under its lock; false when the customer
// is gone or cannot be written.
bool LCustomerListSetSalesPerson(LProfile& profile, const char* customer, const char* name);
bool LCustomerListSetGroup(LProfile& profile, const char* customer, const char* group);

// The stored "Balance" of the customer, 0 without record.
long long LCustomerListBalance(LProfile& profile, const char* customer);
// The stored "Email" of the customer, empty without record.
std::string LCustomerListEmail(LProfile& profile, const char* customer);
// The stored "PreferredMethod" of the customer (how its documents are sent), 0 without
// record.
int LCustomerListPreferredMethod(LProfile& profile, const char* customer);
// Whether the customer was renamed meanwhile: the invoice named lastInvoice exists and its
// "Customer" no longer equals the customer's key ignoring case.
bool LCustomerListRenamedSince(LProfile& profile, const char* customer, const char* lastInvoice);
// Deletes the customer's record under its claim; the documents that name it are left as they
// are. False when the claim was not had in time or the record could not be deleted; a
// customer no longer stored (deleted meanwhile) is as wanted.
bool LCustomerListDelete(LProfile& profile, const char* customer);

// "%sには未払金があります。この取引先を削除します。よろしいですか？"
std::string LCustomerListUnpaidDeleteText(const char* customer);
