/*
 * Asks for a sort column and direction, then builds the inventory report with them and shows it,
 * or returns false if the prompt is cancelled.
 */
#include "app/desktop/LReportInventory.h"

#include "app/desktop/LReportPrompts.h"
#include "app/desktop/LReportView.h"
#include "app/print/LReportItems.h"

namespace {

constexpr int kQuantityColumn = 2;

} // namespace

bool LReportInventoryRun(QWidget* parentView, LProfile& business, bool managedOnly) {
    LStringListTemplate<char> columns;
    // Titles are added in table order up to the null title, so a position in the prompt's list is
    // a report column number.
    for (const LVColDynamicGlobal* column = LReportInventory::reportCols; column->title; ++column)
        columns.Add(column->title);
    int sortColumn = kQuantityColumn;
    bool ascending = false;
    if (!LPromptForSortColumn(parentView, business, columns, sortColumn, ascending))
        return false;
    LReportInventory report(business, sortColumn, ascending, managedOnly);
    LReportView(report, parentView);
    return true;
}
