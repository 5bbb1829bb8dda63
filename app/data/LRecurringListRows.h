#pragma once
// The rows of the recurring invoice and order lists and of the generate window: one row
// per template with its schedule and next due date. Listing first brings the prices of
// templates that follow their items up to date (and their totals with them), as a
// generation run would.

#include "app/data/LDocumentAccess.h"

#include <array>
#include <string>
#include <vector>

class LProfile;

enum LRecurringListColumn : int {
    kLRecurringColKey = 0,
    kLRecurringColCustomer = 1,
    kLRecurringColTotal = 2,
    kLRecurringColInterval = 3,
    kLRecurringColStart = 4,
    kLRecurringColLast = 5,
    kLRecurringColDue = 6,
    kLRecurringColCount
};

struct LRecurringListRow {
    // Key, customer, total as money and a space, interval ("?" outside the table),
    // start, last run and next due date ("%.4d-%.2d-%.2d"; empty when never due).
    std::array<std::string, kLRecurringColCount> texts;
};

// The templates of the invoice or order type, in folder order; dueOnly keeps those whose
// next due date is not later than now.
std::vector<LRecurringListRow> LRecurringListQueryRows(LProfile& profile, LQVDocumentType type,
                                                       bool dueOnly);
// The template's next due date as "%.4d-%.2d-%.2d"; empty when it is never due.
std::string LRecurringDueText(const LQVItemCollectionRecord& recurring);
