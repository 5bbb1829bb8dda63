#pragma once
// The item list's columns, tool bar and key map; the mode changes only the tool bar's
// name (its "選択" button is hidden in normal mode).

#include "app/desktop/LListWindowBase.h"

inline constexpr const char* kLItemListCaptionText = "品目";

// The list's controls: the search row above the rows.
enum LItemListIds : int {
    kLItemListView = 101,
    kLItemListIdSearchLabel = 102,
    kLItemListIdSearch = 103,
    kLItemListIdClear = 104,
};

// The item list's commands beyond those every list shares.
enum LItemListCommands : int {
    kLItemListCmSearchChanged = 1023,
    kLItemListCmFind = 2005,
    kLItemListCmFindNext = 2006,
    kLItemListCmImportCSV = 4022,
    kLItemListCmImportBusiness = 4023,
    kLItemListCmReport = 4024,
};

const LListWindowTables& LItemListTables(bool selectMode);
