#pragma once
// The customer list's columns, tool bars and key maps, one set for each mode.

#include "app/desktop/LCustomerJobs.h"
#include "app/desktop/LCustomerListCommands.h"
#include "app/desktop/LListWindowBase.h"

inline constexpr const char* kLCustomerListCaptionText = "取引先";

// The list's controls: the group filter row above the rows.
enum LCustomerListIds : int {
    kLCustomerListIdGroupLabel = 111,
    kLCustomerListIdGroup = 112,
    kLCustomerListIdShowInactive = 121,
};

const LListWindowTables& LCustomerListTables(bool selectMode);
