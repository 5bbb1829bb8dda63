#pragma once
// The customer list's columns, tool bars and key maps, one set for each mode.

#include "app/desktop/LCustomerJobs.h"
#include "app/desktop/LListWindowBase.h"

inline constexpr const char* kLCustomerListCaptionText = "取引先";

// The list's controls: the group filter row above the rows.
enum LCustomerListIds : int {
    kLCustomerListIdGroupLabel = 111,
    kLCustomerListIdGroup = 112,
    kLCustomerListIdShowInactive = 121,
};

// The customer list's commands beyond those every list shares; where a shared id means
// something else here (1006, 1007, 1031), these win.
enum LCustomerListCommands : int {
    kLCustomerListCmChangeSalesPerson = 1006,
    kLCustomerListCmChangeGroup = 1007,
    kLCustomerListCmNewInvoice = 1011,
    kLCustomerListCmNewPayment = 1012,
    kLCustomerListCmStatement = 1013,
    kLCustomerListCmStatementMenu = 1014,
    kLCustomerListCmNewQuote = 1025,
    kLCustomerListCmNewOrder = 1026,
    kLCustomerListCmGroupChanged = 1031,
    kLCustomerListCmReportSave = 2012,
    kLCustomerListCmEmail = 3001,
    kLCustomerListCmGroups = 4001,
    kLCustomerListCmMailMergeCSV = 4021,
    kLCustomerListCmImportCSV = 4022,
    kLCustomerListCmImportBusiness = 4023,
    kLCustomerListCmImportAddressBook = 4024,
    kLCustomerListCmFind = 4050,
    kLCustomerListCmFindNext = 4051,
    kLCustomerListCmRecalculate = 4060,
};

const LListWindowTables& LCustomerListTables(bool selectMode);
