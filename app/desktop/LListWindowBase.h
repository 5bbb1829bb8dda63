#pragma once
// What every record list window shares: a frame window holding one list view under a
// filter bar (period, start and end dates, a search field, the document type), whose
// filters live in the business's Misc/Options record under the list's name; rows filled
// from a zero-delay timer so the window is on screen first; the column sorter; Find and
// Find next; and the select mode that hands back the key of the chosen row. A list gives
// its tables in an LListWindowTables and fills its rows in AddRows; a list of another
// shape (its own controls above the rows, filled at once, no total line) says so in
// Shape.

#include "app/data/LListFilter.h"
#include "app/desktop/LListViewSorterMoneyAndTime.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LListViewFinder.h"
#include "llib/qt/LTimerHandler.h"

#include <string>
#include <vector>

class LProfile;

// The filter bar's controls.
enum LListFilterBarIds : int {
    kLListIdTypeLabel = 111,
    kLListIdType = 112,
    kLListIdPeriodLabel = 113,
    kLListIdPeriod = 114,
    kLListIdStartLabel = 115,
    kLListIdStart = 116,
    kLListIdEndLabel = 117,
    kLListIdEnd = 118,
    kLListIdSearchLabel = 119,
    kLListIdSearch = 120,
};

// The commands every list answers the same way.
enum LListCommands : int {
    kLListCmNew = 1001,
    kLListCmDelete = 1002,
    kLListCmEdit = 1003,
    kLListCmDoubleClick = 1004,
    kLListCmChoose = 1005,
    kLListCmFind = 1006,
    kLListCmFindNext = 1007,
    kLListCmCopy = 1008,
    kLListCmRightClick = 1021,
    kLListCmSelectionChanged = 1022,
    kLListCmRefill = 1031,
    kLListCmTypeChanged = 1032,
    kLListCmSearchChanged = 1033,
    kLListCmPeriodChanged = 1034,
    kLListCmStartChanged = 1035,
    kLListCmEndChanged = 1036,
    kLListCmSyncCloud = 5033,
    kLListCmWakeItemSync = 5555,
};

// The type pull-down's entries of the lists that have one, ended by a null text.
extern const char* const kLListTypeEntries[];

struct LListWindowTables {
    // The settings section of the window; the column widths live under it followed by
    // "ColumnWidths", the filters under it in Misc/Options.
    const char* name;
    const char* caption;
    int listId;
    int keyColumn;
    const LVColDynamicGlobal* columns;
    // Ended by -1.
    const int* moneyColumns;
    const int* findColumns;
    LListFindTexts findTexts;
    const char* toolBarName;
    const LToolBar::ToolBarItem* toolBar;
    size_t toolBarCount;
    const LKeyToCommandMap* keys;
    size_t keyCount;
    // The bubble tip when OK finds no single chosen row.
    const char* chooseText;
    // The sort settings' name when it is not the name followed by "SortSettings".
    const char* sortName = nullptr;
    // The window's menu bar of the mode, its shortcuts from the mode's key map.
    const LMenuItem* menu = nullptr;
    size_t menuCount = 0;
};

// Where a list differs from the shape of the invoice list.
struct LListWindowShape {
    // The period, date, search and type bar with its filters kept in Misc/Options;
    // without it the list creates and lays out its own controls above the rows.
    bool filterBar = true;
    // The first fill waits for the window to be on screen; otherwise it runs at once.
    bool timedFill = true;
    // The status bar shows the fill's total line, or the selection's line.
    bool totalLine = true;
    // A refill selects the row of the key that was current rather than the same index.
    bool keepCurrentKey = false;

    // The shape of the lists with their own controls: filled at once, no total line, the
    // current key kept.
    static LListWindowShape OwnControls() { return {false, false, false, true}; }
};

class LListWindowBase : public LFrameWindow,
                        public LListViewSorterMoneyAndTime,
                        public LTimerHandler {
public:
    static constexpr int kFillTimer = 1;

    LListWindowBase(LProfile& profile, bool selectMode);

    // The key of the chosen row after the window closed; empty when none was chosen.
    const std::string& GetChosenKey() const { return m_chosenKey; }
    bool IsSelectMode() const { return m_selectMode; }

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    using LFrameWindow::LayoutControls;
    void LayoutControls(int x, int y, int width, int height) override;
    void EvTimer(int id) override;
    bool EvKeyDown(LKey key) override;

    // Clears the list, adds the rows that pass the filters, sorts them, selects the row at
    // the index that was current and shows the total line.
    void FillList();

protected:
    // The list's own tables, read once the window opens.
    virtual const LListWindowTables& Tables() const = 0;
    virtual LListWindowShape Shape() const { return {}; }
    // The columns that show amounts, ended by -1; none when null.
    virtual const int* AmountColumns() const { return nullptr; }
    // A list without the filter bar: its controls above the rows, and their layout from
    // the top of the controls' area, answering where the rows begin.
    virtual void CreateOwnControls() {}
    virtual int LayoutOwnControls(int x, int y, int width) {
        (void)x, (void)width;
        return y;
    }
    // The entries of the type pull-down (ending with a null text) and the one chosen
    // when none is stored; no entries: the list has no type pull-down.
    virtual const char* const* TypeEntries() const { return nullptr; }
    virtual int DefaultTypeEntry() const { return 0; }
    virtual bool TypeLocked() const { return false; }
    virtual const char* TypeLabel() const { return "表示する書類："; }
    // The filter beside the type pull-down, label kLListIdSearchLabel and control
    // kLListIdSearch: the search field unless the list has another.
    virtual void CreateFilterField();
    // Adds the rows and answers the total line.
    virtual std::string AddRows() = 0;
    // Called before a fill clears the rows, to keep what the rows show beyond their texts.
    virtual void BeforeClearRows() {}
    // The status text while two or more rows are selected.
    virtual std::string SelectionLine() = 0;
    // The toolbar items' state by the selection.
    virtual void EnableCommands() {}
    // The shared commands a list answers in its own way; a double click edits the row
    // unless the window is choosing one. A list without the command ignores it.
    virtual void CmNew() {}
    virtual void CmDelete() {}
    virtual void CmEdit() {}
    virtual void CmContextMenu() {}
    // The list's own ids of Find and Find next, where its menus number them otherwise.
    virtual int FindCommand() const { return kLListCmFind; }
    virtual int FindNextCommand() const { return kLListCmFindNext; }

    // The filters as the bar shows them, and the trimmed search word.
    LListFilter CurrentFilter();
    std::string SearchWord();
    // The key column's text of a row.
    std::string RowKey(int row);
    // The row when exactly one is selected, else -1.
    int SingleSelectedRow();
    // Selects and shows the row of that key; false when no row has it.
    bool SelectKey(const std::string& key);
    // Copies the key of the one selected row into the chosen key.
    virtual bool Choose();
    // A command's tool bar item and menu item alike.
    void EnableCommandItem(int command, bool enable) {
        EnableToolBarItem(command, enable);
        EnableMenuItem(command, enable);
    }
    // Whether Find has a text for Find next.
    bool HasFindText() const { return m_finder.HasFindText(); }

    LProfile& m_profile;

private:
    void CreateFilterBar();
    void RestoreFilters();
    void PeriodChanged();
    void DateChanged(bool startChanged);
    void ShowPeriodDates(ListFilterPeriodTypes period);
    int LayoutFilterBar(int x, int y, int width);

    bool m_selectMode;
    std::string m_chosenKey;
    std::string m_totalLine;
    LListViewFinder m_finder;
};
