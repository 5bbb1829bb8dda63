#pragma once
// A report's column table as a list view's column table. The report table (app/print) and
// the list views (llib/qt) each define a column record of the same name, so no source
// file may see both: this one converts through plain values and does the list's column
// work itself.

#include <memory>
#include <vector>

class LMacWindow;

struct LReportListColumn {
    const char* title;
    int width;
    int alignment;
    bool stretch;
};

class LReportListColumns {
public:
    explicit LReportListColumns(const std::vector<LReportListColumn>& columns);
    ~LReportListColumns();
    LReportListColumns(const LReportListColumns&) = delete;
    LReportListColumns& operator=(const LReportListColumns&) = delete;

    // The list's columns, widths not remembered.
    void Init(LMacWindow& window, int listId) const;
    // Places the list; stretch columns take the spare width.
    void Move(LMacWindow& window, int listId, int x, int y, int width, int height) const;
    // Every column as wide as its widest cell as filled now: the stretch columns when there
    // is room.
    static void FitToContent(LMacWindow& window, int listId);

private:
    struct Table;
    std::unique_ptr<Table> m_pTable;
};
