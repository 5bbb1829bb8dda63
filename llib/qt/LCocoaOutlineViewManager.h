#pragma once
// The manager of one outline control: it owns the row tree, numbers the visible rows
// (expanded parents show their children), keeps the columns and the image list,
// reloads the view keeping its selection (at once or once per turn of the main loop for
// a burst of changes), sorts every level of the tree stably by one column and sends the
// window its selection, check, click, double-click and right-click commands.

#include "llib/qt/LCocoaOutlineView.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <memory_resource>
#include <vector>

class LGuiIcon;
class QItemSelection;

class LCocoaOutlineViewManager : public QObject {
public:
    using Node = LCocoaOutlineViewNode;
    using NodeList = std::vector<Node*>;

    LCocoaOutlineViewManager(LCocoaOutlineViewImpl* view, LMacWindow* window);
    ~LCocoaOutlineViewManager() override;

    LCocoaOutlineViewImpl* outlineView() const { return m_pView; }
    LCocoaOutlineViewModel* model() const { return m_pModel; }
    LMacWindow* llibWindow() const { return pWindow; }
    Node* rootNode() { return &m_root; }

    // --- Columns (model order) ---
    const std::vector<LCocoaOutlineViewColumn>& columns() const { return m_columns; }
    LCocoaOutlineViewColumn* column(int modelColumn);
    // The model column of a data column, -1 when there is none.
    int modelColumnOfData(int dataColumn) const;
    int dataColumnCount() const { return m_nDataColumns; }

    // --- Rows: numbers count the visible rows from 0 in display order ---
    // Flat: the top-level rows; hierarchical: every visible row.
    uint64_t rowCount() const;
    // All descendants, collapsed ones included.
    static uint64_t rowCountOfTree(const Node* node);
    Node* treeNodeOfRow(int row, Node* parent = nullptr) const;
    // The first row at or after fromRow whose node passes, -1 when none.
    int searchForTreeNode(int fromRow, const std::function<bool(Node*)>& test) const;
    int indexOfNode(const Node* node) const;
    bool isRowValid(int row) const { return row >= 0 && treeNodeOfRow(row); }
    // The first node below parent whose text in the data column equals text (collapsed
    // rows included); parent itself when none does.
    Node* treeNodeOfRow(const char* text, int dataColumn, Node* parent);
    // Parent text empty: top level. Index -1 appends.
    Node* assignRow(std::unique_ptr<LCocoaOutlineViewRowModel> row, const char* parentText,
                    int index);
    Node* insertNode(std::unique_ptr<LCocoaOutlineViewRowModel> row, Node* parent, int index);
    // Appends a top-level row whose node is made in the row storage.
    Node* appendStoredNode(std::unique_ptr<LCocoaOutlineViewRowModel> row);

    void endRowEditing();
    void deleteAllRows();
    void deleteRow(int row);
    // Removes a node and its children from the tree and the view.
    void deleteNode(Node* node);

    // --- Images ---
    void setImageList(const std::vector<QPixmap>& images);
    // Appends the resource images named by the ids in decimal, up to the first 0; ids
    // without an image are skipped.
    void setImages(const uint32_t* ids);
    // Appends the icon's image; its index, -1 without an icon or image.
    int setIcon(const LGuiIcon* icon);
    // Appends the image of each icon whose image is not in the list yet.
    void setIcons(const LGuiIcon* icons, int count);
    const std::vector<QPixmap>& images() const { return m_images; }

    // --- Reloads and selection ---
    void reloadAndRestoreSelections() { reloadAndRestoreGivenSelections(nullptr); }
    // Null: the rows selected now.
    void reloadAndRestoreGivenSelections(const NodeList* nodes);
    void queueReloadAndRestoreSelections(const NodeList* nodes);
    void ReloadAndRestoreSelectionsNow(bool onlyIfQueued = false);
    bool isReloadQueued() const { return m_bReloadQueued; }
    bool asyncValid() const { return m_bAsyncValid; }
    void setAsyncValid(bool valid) { m_bAsyncValid = valid; }
    NodeList selectedNodes() const;
    std::vector<int> selectedRows() const;
    // Selects exactly these nodes (those not shown are skipped); no command.
    void selectNodes(const NodeList& nodes, bool extend = false);
    void selectRow(int row, bool extend = false);
    void deselectAll();

    // --- Sorting ---
    struct SortDescriptor {
        int dataColumn = 0;
        bool ascending = true;
    };
    bool hasSortDescriptor() const { return m_bHasSort; }
    SortDescriptor currentSort() const { return m_sort; }
    // Sorts every level stably by the descriptor and reloads keeping the selection;
    // nothing unless the header is sortable.
    void sortDescriptorsDidChange(SortDescriptor descriptor);
    void sortRows();

    // --- Commands (-1 = none) ---
    int selectionChangeCommand() const { return m_selectionChangeCommand; }
    void setSelectionChangeCommand(int id) { m_selectionChangeCommand = id; }
    int checkStateChangeCommand() const { return m_checkStateChangeCommand; }
    void setCheckStateChangeCommand(int id) { m_checkStateChangeCommand = id; }
    int clickCommand() const { return m_clickCommand; }
    void setClickCommand(int id) { m_clickCommand = id; }
    int doubleClickCommand() const { return m_doubleClickCommand; }
    void setDoubleClickCommand(int id) { m_doubleClickCommand = id; }
    int rightClickCommand() const { return m_rightClickCommand; }
    void setRightClickCommand(int id) { m_rightClickCommand = id; }
    void sendCommand(int id);
    // Clicks from the view, posted so they run after the click was handled.
    void viewClicked(Qt::MouseButton button, bool doubleClick);

    // --- For the model, the view and the subclasses ---
    bool ignoresSelectionNotices() const { return m_bIgnoreSelectionChangeNotification; }
    void setIgnoreSelectionNotices(bool ignore) { m_bIgnoreSelectionChangeNotification = ignore; }
    bool receivedSelectionNotice() const { return m_bReceivedSelectionChangeNotification; }
    void clearReceivedSelectionNotice() { m_bReceivedSelectionChangeNotification = false; }
    virtual void outlineViewSelectionDidChange();
    virtual void handleCheckboxClick(Node* node, bool checked);
    virtual bool isItemExpandable(const Node* node) const;
    virtual void itemExpanded(Node* node, bool expanded);
    // A cell's editor closed with that text (model column).
    virtual void handleEndEditing(Node* node, int column, const QString& text) {
        (void)node, (void)column, (void)text;
    }
    // Text comparison of a sort without a window's sorter.
    int compareTexts(const QString& a, const QString& b) const;

protected:
    // A node and its subtree are about to leave the tree.
    virtual void NodeRemoving(const Node* node) { (void)node; }
    // Sorts the children of node (and theirs) by the descriptor.
    virtual void SortChildren(Node* node, const SortDescriptor& descriptor);
    void RebuildShown();

    LMacWindow* pWindow;
    LCocoaOutlineViewImpl* m_pView;
    LCocoaOutlineViewModel* m_pModel;
    // The owners of texts that cells share (LCocoaOutlineViewCellText::Share), and the
    // storage of the nodes and rows of a long list added at once: kept until every row
    // goes, and freed after the rows.
    std::vector<std::shared_ptr<const void>> m_textOwners;
    std::pmr::monotonic_buffer_resource m_rowStorage;
    Node m_root;
    std::vector<LCocoaOutlineViewColumn> m_columns;
    int m_nDataColumns = 0;
    std::vector<QPixmap> m_images;
    // The icon image each entry came from (null for others): icons go in once.
    std::vector<const void*> m_imageSources;
    SortDescriptor m_sort;
    bool m_bHasSort = false;

private:
    void ConnectView();
    Node* NodeOfRowFrom(Node* parent, int& counter, int row) const;

    NodeList m_arrSelectedRowsQueued;
    bool m_bHasSelectedRowsQueued = false;
    bool m_bReloadQueued = false;
    bool m_bAsyncValid = true;
    bool m_bIgnoreSelectionChangeNotification = false;
    bool m_bReceivedSelectionChangeNotification = false;
    int m_selectionChangeCommand = -1;
    int m_checkStateChangeCommand = -1;
    int m_clickCommand = -1;
    int m_doubleClickCommand = -1;
    int m_rightClickCommand = -1;
};
