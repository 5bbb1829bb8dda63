#pragma once
// The list view: the outline control as a flat table of rows with data columns built
// from a window's column table. The manager keeps the columns (widths stored in the
// user settings by data column as "ColumnWidth%d", number = column + 1), sorts by one
// column (the window's sorter or a numeric-aware, case-sensitive comparison), and
// reads and writes rows, cells, check boxes and row colours by row number and data
// column. Cells of extended columns are edited in place by the list's cell editors.

#include "llib/gen/LString.h"
#include "llib/qt/LCocoaOutlineViewManager.h"
#include "llib/qt/LListViewHandlers.h"

#include <QHeaderView>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <vector>

class LCocoaListViewManager;
class LCocoaListViewDelegate;
class LGuiColor;

inline constexpr const char* kLVCheckboxColumnID = "LV_CHECKBOX_COLUMN";

class LCocoaListViewRowModel : public LCocoaOutlineViewRowModel {
public:
    // The row and its cells in one allocation: a long list is filled, sorted and freed
    // at each opening, and a row's cells sit beside it. At least one cell, so that a list
    // without columns still has its first.
    static std::unique_ptr<LCocoaListViewRowModel> Make(int columnCount);
    // A row that shows the first textCount texts (kept unchanged elsewhere as long as the
    // row) with data in its first cell, without cells: their texts and data are read in
    // place, and the cells are made only when one is asked for as an item.
    // Made in storage, which must outlive it.
    static std::unique_ptr<LCocoaListViewRowModel> MakeShared(std::pmr::memory_resource& storage,
                                                              int columnCount,
                                                              const std::string* texts,
                                                              int textCount, uint64_t data);
    ~LCocoaListViewRowModel() override;
    LCocoaListViewRowModel(const LCocoaListViewRowModel&) = delete;
    LCocoaListViewRowModel& operator=(const LCocoaListViewRowModel&) = delete;
    // Made by Make or MakeShared only, so freed as it was allocated.
    static void operator delete(LCocoaListViewRowModel* row, std::destroying_delete_t);

    LCocoaOutlineViewItemModel* itemForColumn(int column) override;
    // The first cell written in a row is laid out with an image area; none past the row's
    // cells (the manager's columns are fixed when it is made).
    LCocoaOutlineViewItemModel* getOrCreateItem(int column) override;
    const std::string* getColumnText(int column) override;
    uint64_t getColumnData(int column) override;

    // An unwritten cell answers none.
    struct Cell : LCocoaOutlineViewItemModel {
        bool written = false;
    };
    int itemCount = 0;

private:
    LCocoaListViewRowModel(size_t count, Cell* cells);
    void MakeSharedCells();

    size_t m_cellCount;
    // Beside the row (Make), or made apart once a shared row is asked for an item.
    Cell* m_cells;
    const std::string* m_sharedTexts = nullptr;
    int m_sharedCount = 0;
    uint64_t m_sharedData = 0;
    bool m_inStorage = false;
};

// The list's header: a right click sends the command registered on the header itself.
class LCocoaListViewHeader : public QHeaderView {
public:
    LCocoaListViewHeader(LMacWindow* window, QWidget* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    LMacWindow* pWindow;
};

class LCocoaListViewImpl : public LCocoaOutlineViewImpl {
public:
    LCocoaListViewImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    ~LCocoaListViewImpl() override;

    // The scroll view of that id over the window's content with a list view in it.
    static LCocoaListViewImpl* Create(LMacWindow& window, int id, const LListFlags& flags,
                                      const QRect& rect);

    void setDefaultSettingsAndFlags(const LListFlags& flags);
    LCocoaListViewManager* manager() const;
    const QString& defaultText() const { return m_defaultText; }
    void setDefaultText(const char* text);
    // Kept in the bottom-right corner of the visible rows at 60 % opacity; null removes.
    void setBackgroundImage(const QPixmap& image);
    const QPixmap& backgroundImage() const { return m_backgroundImage; }
    // The picture's place in viewport coordinates.
    QRect backgroundImageRect() const;
    bool selectionRequired() const { return m_bSelectionRequired; }

    // Starts editing that cell (model column); nothing outside the list.
    void editItem(int row, int column);
    // Pixels of the window's content; all zero for -1 or a row not shown.
    QRect getRowBounds(int row);
    QRect getCellBounds(int row, int column);

    static constexpr qreal kBackgroundImageOpacity = 0.6;
    static constexpr int kDefaultTextTop = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void SendFocusCommand() override;

private:
    bool isOwnRowDrag(const QDropEvent& event) const;

    QString m_defaultText;
    QPixmap m_backgroundImage;
    bool m_bSelectionRequired = false;
};

class LCocoaListViewManager : public LCocoaOutlineViewManager {
public:
    // Builds the columns; widths from the settings section when one is given.
    LCocoaListViewManager(LCocoaListViewImpl* view, const LVColDynamicGlobal* columns,
                          const char* settingsSection, LMacWindow* window);
    ~LCocoaListViewManager() override;
    // Makes the manager, lays the columns out and hands it to the view.
    static LCocoaListViewManager* Create(LCocoaListViewImpl* view,
                                         const LVColDynamicGlobal* columns,
                                         const char* settingsSection, LMacWindow* window);

    LCocoaListViewImpl* listView() const { return static_cast<LCocoaListViewImpl*>(m_pView); }
    QHeaderView* header() const;

    // --- Columns and widths (data columns; widths in points) ---
    void adjustColumns(const LVColDynamicGlobal* columns);
    // Gives the stretching columns the width the others leave: each what its content wants
    // (once measured) when there is room, the rest in equal shares; less room is shared in
    // proportion to what each wants beyond its minimum.
    void stretchColumns();
    // Measures the widest cell of each column: the fixed ones never get narrower than it,
    // the stretching ones want it; then stretches them again.
    void fitColumnsToContent();
    // Widens the fixed columns whose cells of the first maxRows rows are cut, each as far as
    // the room the stretching columns leave above their least widths allows; then stretches
    // them again. The user's narrower widths stand where there is no room.
    void fitFixedColumnsWithinRoom(int maxRows);
    // From now on a resized list fits its cut fixed columns as above, not only stretches.
    void fitCutColumnsOnResize(int maxRows) { m_fitCutColumnRows = maxRows; }
    int fitCutColumnRows() const { return m_fitCutColumnRows; }
    // The width the shown columns want: the fixed ones as wide as they are, the stretching
    // ones their widest cell once measured, never less than their least widths.
    int wantedWidth() const;
    void resizeColumns(int count, int columnToStretch, int minWidthPixels);
    void rearrangeColumns(int count, const int* order);
    void saveColumnWidths(const char* section);
    void loadColumnWidths(const char* section);
    int getColumnWidth(int column) const;
    void setColumnWidth(int width, int column);
    // Raises the column's minimum width (data column) so that the text fits a cell.
    void fitColumnToText(int column, const QString& text);
    void showHideColumn(int column, bool hide);
    bool isColumnHidden(int column) const;
    void setColumnHeaderTitle(const char* title, int column);
    // The window's bubble tip at the centre of the cell (data column) when that point is
    // in view; nothing otherwise.
    void bubbleTipCell(int row, int column, const char* text);
    // By view column (the order shown); the list's edit flag still has to be on.
    void setColumnEditable(int viewColumn, bool editable);
    void showHeader(bool show);
    QRect getHeaderItemRect() const;
    const QString& columnID(int column) const;

    // --- Sorting ---
    void setLvSorter(LListViewSorter* sorter);
    LListViewSorter* lvSorter() const { return m_pSorter; }
    void sortRowsUsingColumn(int column);
    void sortRowsUsingColumn(int column, bool ascending);
    int getSortColumn() const;
    bool isSortAscending() const;

    // --- Rows ---
    // The first min(count, columns) texts; -1 without a text. Answers the new row.
    int addRow(const char* const* texts, int count);
    int addRow(const char* const* texts, int count, int image, uint64_t data);
    int addString(const char* text, int image, uint64_t data);
    int insertRow(const char* text, int index, int image, uint64_t data);
    // The texts of row i, one per column from the first, and its item data (column 0).
    using SharedRowTexts = std::function<const std::string*(size_t i, uint64_t& data)>;
    // count rows appended whose cells read the first `columns` texts in place, without a
    // copy: the owner keeps them unchanged and is held until the rows are cleared. A cell
    // written later holds its own text. Answers the rows added.
    int addSharedRows(std::shared_ptr<const void> owner, size_t count, int columns,
                      const SharedRowTexts& rowAt);
    LCocoaListViewRowModel* rowAtIndex(int row) const;

    // --- Cells ---
    void setItemText(const char* text, int row, int column);
    // Into a 260-byte buffer, cut at a whole character; the live editor's text while
    // the cell is edited.
    void getItemText(char* out, int row, int column) const;
    void getItemLongText(LStringLongTemplate<char>& out, int row, int column) const;
    void setItemData(uint64_t data, int row, int column);
    uint64_t getItemData(int row, int column) const;
    void setItemImage(int image, int row, int column);
    int getItemImage(int row, int column) const;

    // --- Finding (first match at or after startRow, -1 when none) ---
    int findRowWithText(const char* text, int column, int startRow) const;
    int findRowWithTextPartialMatch(const char* text, int column, int startRow,
                                    bool ignoreCase) const;
    // Columns end with a negative entry.
    int findRowWithText(const char* text, const int* columns, int startRow, bool partialMatch,
                        bool ignoreCase) const;
    int findRowWithData(uint64_t data, int column, int startRow) const;
    void deleteRowWithText(const char* text);

    // --- Check boxes ---
    void setHasCheckboxColumn(bool has);
    bool hasCheckboxColumn() const { return m_bHasCheckboxColumn; }
    void setCheckColumnTitle(const char* title);
    void changeCheckState(int row, bool check);
    bool isRowChecked(int row) const;
    void showCheck(int row, bool show);

    // --- Colours ---
    void setBackgroundColor(int row, const LGuiColor* color);
    void setTextColor(int row, const LGuiColor* color);
    void resetBackgroundColor(int row);
    void resetTextColor(int row);
    bool isBackgroundColorSet(int row) const;
    bool isTextColorSet(int row) const;

    // --- The window's selected-row iterator ---
    // Empty when nothing is selected.
    NodeList createSelectedRowsArray() const;
    void endSelectedRowsIteration(const NodeList& rows);
    void deleteRowUsingIterator(int index, NodeList* rows);

    // --- Cell editors and drag ---
    void setExtColumns(const LVExtCol* columns);
    void setDropDownColumns(const LVDropDownCol* columns);
    void setExtendedColumnsHandler(LListViewExtColumnHandler* handler);
    LListViewExtColumnHandler* extendedColumnsHandler() const { return m_pExt; }
    void setDropDownColumnsHandler(LListViewDropDownHandler* handler);
    LListViewDropDownHandler* dropDownColumnsHandler() const { return m_pDropDown; }
    // Null detaches; rows can be dragged while a handler is attached.
    void setLvDragHandler(LListViewDragHandler* handler);
    LListViewDragHandler* lvDragHandler() const { return m_pDragHandler; }
    LCocoaListViewDelegate* cellDelegate() const { return m_pDelegate; }
    // Opens the editor of a cell from the program.
    void showExtControlForRow(int row, int column, bool click);
    // The drop row of a point in viewport coordinates: the row there, 0 above the rows,
    // the number of rows below them.
    int dropRowAtPoint(const QPoint& point) const;
    // A row drag of this list ended at the point (viewport coordinates).
    void dragSessionEnded(const QPoint& viewportPoint);
    void dragStarting();
    void dragMoved(const QPoint& viewportPoint);

    // --- For the cell editors and the model ---
    void handleCheckboxClick(Node* node, bool checked) override;
    void outlineViewSelectionDidChange() override;
    // The number of the row of a shown node, -1 when it has none.
    int rowOfNode(const Node* node) const;
    QPoint viewportToWindowPixels(const QPoint& point) const;

protected:
    void NodeRemoving(const Node* node) override;
    void SortChildren(Node* node, const SortDescriptor& descriptor) override;

private:
    // The widest cell of the column among the first rows, with its margins and picture.
    int widestCell(const LCocoaOutlineViewColumn& column, int rows) const;
    LCocoaOutlineViewItemModel* CellItem(int row, int column) const;
    int AppendRow(std::unique_ptr<LCocoaListViewRowModel> row);
    bool LiveEditorText(int row, int column, std::string& out) const;
    void SortBySorter(Node* node, const SortDescriptor& descriptor);
    void ReadWidths(const char* section);

    int m_fitCutColumnRows = 0;
    LListViewSorter* m_pSorter = nullptr;
    LListViewExtColumnHandler* m_pExt = nullptr;
    LListViewDropDownHandler* m_pDropDown = nullptr;
    LListViewDragHandler* m_pDragHandler = nullptr;
    LCocoaListViewDelegate* m_pDelegate = nullptr;
    std::vector<bool> m_prototypeAscending;
    bool m_bHasCheckboxColumn = false;
    bool m_bAdjustingWidths = false;
};
