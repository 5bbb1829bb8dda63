#pragma once
// The credit-note list's columns, tool bars, key maps and context menus.

#include "app/desktop/LSalesListWindow.h"

enum class LCreditNoteListLook { kNormal, kSelectMode, kSelectOnly };

const LListWindowTables& LCreditNoteListTables(LCreditNoteListLook look);
const LSalesListMenus& LCreditNoteListMenus();
