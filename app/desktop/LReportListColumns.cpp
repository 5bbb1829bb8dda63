/*
 * Copies plain column descriptions into a list view column table and uses it to set up and place a
 * list. The table is built once in the constructor and lives as long as the object.
 */
#include "app/desktop/LReportListColumns.h"

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowListLookup.h"

struct LReportListColumns::Table {
    std::vector<LVColDynamicGlobal> columns;
};

LReportListColumns::LReportListColumns(const std::vector<LReportListColumn>& columns)
    : m_pTable(std::make_unique<Table>()) {
    // Only the title pointers are copied, so the strings must outlive this object.
    for (const LReportListColumn& column : columns)
        m_pTable->columns.push_back({column.title, column.width,
                                     static_cast<uint64_t>(column.alignment),
                                     static_cast<uint8_t>(column.stretch ? 1 : 0)});
    // Init and Move pass no count; the null title marks the end.
    m_pTable->columns.push_back({nullptr, -1, 0, 0});
}

// Defined here, where Table is complete, because unique_ptr needs that to delete it.
LReportListColumns::~LReportListColumns() = default;

void LReportListColumns::Init(LMacWindow& window, int listId) const {
    window.LVInit(listId, m_pTable->columns.data());
}

void LReportListColumns::Move(LMacWindow& window, int listId, int x, int y, int width,
                              int height) const {
    window.LVMovePixels(listId, m_pTable->columns.data(), x, y, width, height);
}

void LReportListColumns::FitToContent(LMacWindow& window, int listId) {
    if (LCocoaListViewManager* manager = LListManagerOfId(window, listId))
        manager->fitColumnsToContent();
}
