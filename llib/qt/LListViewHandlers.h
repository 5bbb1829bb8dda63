#pragma once
// The list view's flags, column tables and the handler classes a window attaches to a
// list: a sorter deciding the row order, a pull-down and an extended-column handler
// hearing the in-place editors, a drag handler hearing row drags. Handlers are owned by
// the window; the list's manager keeps a non-owning pointer and calls the virtual events.
// A window attaches a handler to its list once the list has its columns; every attaching
// call does nothing when the id names no such list, and a handler that dies attached
// detaches itself.

#include "llib/qt/LStringCompareLogical.h"

#include <QPointer>

#include <cstdint>
#include <string>

class LCocoaListViewManager;
class LGuiColor;
class LMacWindow;
class QWidget;

// Eight one-byte flags: [0] sortable header, [1] set by the defaults, [3] editable,
// [4] single selection, [5] a selection is required; the others are not read.
struct LListFlags {
    uint8_t flags[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    bool SortableHeader() const { return flags[0] != 0; }
    bool Editable() const { return flags[3] != 0; }
    bool SingleSelection() const { return flags[4] != 0; }
    bool SelectionRequired() const { return flags[5] != 0; }
};

// One column of a list: a null title ends a table.
struct LVColDynamicGlobal {
    const char* title;
    int width;          // in average character widths
    uint64_t alignment; // 0 left, 1 right, 2 centre
    uint8_t stretch;    // 1: takes a share of the spare width
};

// Cell types of an extended-column table (ended by a negative column).
enum LVExtColType : int {
    kLVColPlain = 0,
    kLVColPullDown = 1,
    kLVColComboBox = 2,
    kLVColEditText = 3,
    kLVColClickable = 4,
};
struct LVExtCol {
    int column;
    int type;
};
struct LVDropDownCol {
    int column;
    uint8_t flag;
};

class LListViewSorter {
public:
    LListViewSorter() = default;
    explicit LListViewSorter(int column) : m_initialSortColumn(column) {}
    // One that dies attached detaches from its list.
    virtual ~LListViewSorter();

    // Answers in display order: negative puts a above b. The default compares
    // logically and negates for a descending sort.
    virtual int LVCompareFunc(LListViewSorter* sorter, const char* a, const char* b);
    // A key of the cell whose bytes order the rows as LVCompareFunc does going up (equal
    // keys for cells it finds equal), so that a long list is compared without reading
    // each cell again at every step. False when the order needs more than the cell's text.
    virtual bool LVSortKey(const char* text, std::string& key) {
        (void)text, (void)key;
        return false;
    }
    virtual void SortStarting() {}
    virtual void SortCompleted() {}

    // Attaches to the list (its header then sorts by clicks); does not sort.
    void LVSorterInit(LMacWindow* window, int list);
    // Attaches, then SortStarting and a sort by the initial column unless that is -1.
    // The name is not used.
    void LVSorterInit(LMacWindow* window, int list, const char* name);
    // SortStarting, then a sort by the column unless it is -1: in the column's last
    // direction, or in the given one.
    void LVSorterSort(int column);
    void LVSorterSort(int column, bool ascending);
    // SortStarting, then the current order again.
    void LVSorterSort();

    uint64_t GetItemData1() const { return m_itemData1; }
    uint64_t GetItemData2() const { return m_itemData2; }
    int GetSortColumn() const;
    bool IsAscending() const;

    // --- For the manager ---
    void SetManager(LCocoaListViewManager* manager);
    LCocoaListViewManager* GetManager() const;
    void SetComparedData(uint64_t data1, uint64_t data2) {
        m_itemData1 = data1;
        m_itemData2 = data2;
    }
    int InitialSortColumn() const { return m_initialSortColumn; }

private:
    // Links to the manager forget it when the list goes first.
    QPointer<LCocoaListViewManager> m_pManager;
    int m_initialSortColumn = 0;
    uint64_t m_itemData1 = 0;
    uint64_t m_itemData2 = 0;
};

class LListViewDropDownHandler {
public:
    // One that dies attached detaches from its list.
    virtual ~LListViewDropDownHandler();
    virtual void EvLVDropDownInitData(int list, int column, int row) {
        (void)list, (void)column, (void)row;
    }
    virtual void EvLVDropDownSelectionChanged(int list, int row, int column, int index,
                                              const char* title) {
        (void)list, (void)row, (void)column, (void)index, (void)title;
    }
    virtual void EvLVDropDownSelectionChanged(int list, int row, int column, const char* text) {
        (void)list, (void)row, (void)column, (void)text;
    }

    // Entries of the pull-down cell whose menu is open; nothing when none is.
    void LVDropDownClear();
    void LVDropDownAddString(const char* text);

    // Registers this handler with the list and makes the listed columns pull-down
    // columns (until a negative column or one the list does not have).
    void LVDropDownHandlerInitFromWindow(LMacWindow* window, int list,
                                         const LVDropDownCol* columns);

    void SetManager(LCocoaListViewManager* manager);

protected:
    QPointer<LCocoaListViewManager> m_pManager;
};

class LListViewExtColumnHandler : public LListViewDropDownHandler {
public:
    virtual bool EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget* view) {
        (void)list, (void)row, (void)column, (void)text, (void)view;
        return true;
    }
    virtual void EvLVClick(int row, int column) { (void)row, (void)column; }
    virtual void EvLVEditInitData(int list, int column, int row) {
        (void)list, (void)column, (void)row;
    }
    virtual void EvLVEditTextChanging(int list, int row, int column, const char* text) {
        (void)list, (void)row, (void)column, (void)text;
    }
    virtual bool EvLVEditTextChanged(int list, int row, int column, const char* text) {
        (void)list, (void)row, (void)column, (void)text;
        return true;
    }
    virtual void EvLVInitNewItem(int row) { (void)row; }
    virtual int EvLVDropDownMaxColWidth(int list, int column, int row) {
        (void)list, (void)column, (void)row;
        return 0;
    }
    virtual void EvLVLabelEditChanging(int list, int row, int column, const char* text) {
        EvLVEditTextChanging(list, row, column, text);
    }
    virtual bool EvLVLabelEditChanged(int list, int row, int column, const char* text) {
        return EvLVEditTextChanged(list, row, column, text);
    }
    virtual void EvLVLabelEditInit(int list, int column, int row) {
        EvLVEditInitData(list, column, row);
    }

    // Registers this handler with the list and gives each listed column its cell type;
    // type 3 columns become editable, and the list with them. The flag is not used.
    void LVExtColumnHandlerInitFromWindow(LMacWindow* window, int list, const LVExtCol* columns,
                                          bool flag);
    // Hands the pull-down and combo-box columns of the table (types 1 and 2) over as
    // pull-down columns; nothing when the table has none.
    void LVExtColumnHandlerInitDropDownHandlerFromWindow(LMacWindow* window, int list,
                                                         const LVExtCol* columns);
};

// Opens the in-place editor of a cell of the list that view is (or scrolls): a clickable
// cell is clicked when click is true, a text cell starts editing; others are left alone.
void EvListExtControlShow(QWidget* view, int row, int column, bool click);

// Accepted by LVDragInit; no flag is read.
struct LListViewDragFlags {};

class LListViewDragHandler {
public:
    // One that dies attached detaches from its list and ends its drag.
    virtual ~LListViewDragHandler();
    virtual void EvLVDragFinish(int list, int row) { (void)list, (void)row; }
    virtual void EvLVDragStart(int list) { (void)list; }
    virtual void EvLVDragFinish(int list, int x, int y) { (void)list, (void)x, (void)y; }
    virtual void EvLVDragMove(int list, int x, int y) { (void)list, (void)x, (void)y; }

    // Rows of the list can be dragged, and this handler hears of it; the id goes back
    // to -1 when there is no such list.
    void LVDragInit(LMacWindow* window, int list);
    void LVDragInit(LMacWindow* window, int list, const LListViewDragFlags& flags);
    // Detaches from the list it was attached to.
    void LVDragDestroy(LMacWindow* window, int list);

    // Clears the program-wide drag state.
    static void DragSessionFinished();

    int listId = -1;
    QPointer<LCocoaListViewManager> pManager;

    // One list-view drag at a time in the program.
    static inline LListViewDragHandler* pCurrentHandler = nullptr;
    static inline QWidget* draggedListview = nullptr;
};

// The list's background colour: with the list's alternating rows, two-tone rows.
class LListViewAlternateColorHandler {
public:
    void LVAlternateColorInit(LMacWindow* window, int list, const LGuiColor& color);
};

// Label edits of a tree view item.
class LTreeViewLabelEditHandler {
public:
    virtual ~LTreeViewLabelEditHandler() = default;
    virtual void EvTVLabelEditChanged(int tree, void* item, const char* text) = 0;
};

// While a tree has one, its items can be dragged (as the program's rows).
class LTreeViewDragHandler {
public:
    virtual ~LTreeViewDragHandler() = default;
};
