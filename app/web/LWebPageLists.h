#pragma once
// What the record list pages share: their column tables, the number a cell sorts by, the
// icon links of a row and the add button above the list.

#include "llib/web/LHtmlList.h"

#include <cstddef>
#include <string>

struct LWebColumn {
    const char* title;
    int width;
    unsigned char alignment;
    bool sortable;
};

template <size_t N>
void WLAddColumns(LHtmlList& list, const LWebColumn (&columns)[N]) {
    for (const LWebColumn& column : columns)
        list.AddColumn(column.title, column.width, column.alignment, column.sortable);
}

// The number a shown amount, quantity or date sorts by: a minus before the first digit,
// the digits and the first decimal point among them; symbols, separators and the dashes of
// a date are left out ("-¥1,234.5" gives "-1234.5", "2026-03-01" "20260301"), "0" for none.
std::string WLSortNumber(const std::string& text);

// An icon cell linking to the format with the key percent-encoded into its one "%U".
void WLAddIconCell(LHtmlListRow& row, const char* linkFormat, const char* key, const char* image,
                   const char* title);

// The button above a list that opens the dialog for a new record, coming back to the list.
void WLWriteAddButton(LWebletForm& form, const char* dialog, const char* list, const char* id,
                      const char* text);
