#pragma once
// The outline control shared by the list views and the tree view: cells (item models),
// rows (row models) held in a tree of nodes that the manager owns, one Qt item model
// over that tree and one QTreeView-based view. The item model shows the tree as it was
// at the manager's last reload: rows added since are counted and readable through the
// manager at once and appear in the view on the next reload.

#include <QAbstractItemModel>
#include <QColor>
#include <QPixmap>
#include <QTreeView>

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

class LCocoaOutlineViewManager;
class LCustomCocoaScrollView;
class LDropTarget;
class LMacWindow;

// A cell's text, read as an optional string: none, its own, or one that lives elsewhere
// at least as long as the row (the manager keeps its owner), so that a long list shows
// the texts it was given without copying them.
class LCocoaOutlineViewCellText {
public:
    LCocoaOutlineViewCellText& operator=(std::string text) {
        m_own = std::move(text);
        m_shared = nullptr;
        m_has = true;
        return *this;
    }
    LCocoaOutlineViewCellText& operator=(const char* text) { return *this = std::string(text); }
    void Share(const std::string* text) {
        m_shared = text;
        m_own.clear();
        m_has = true;
    }
    explicit operator bool() const { return m_has; }
    const std::string& operator*() const { return m_shared ? *m_shared : m_own; }
    const std::string* operator->() const { return &**this; }

private:
    const std::string* m_shared = nullptr;
    std::string m_own;
    bool m_has = false;
};

// The content of one cell. Images are indexes into the control's image list.
class LCocoaOutlineViewItemModel {
public:
    LCocoaOutlineViewCellText text; // UTF-8; none shows as empty
    int image = -1;
    int selectedImage = -1; // shown instead of image while the row is selected
    bool canShowImage = false;
    uint64_t data = 0;
};

struct LCocoaOutlineViewNode;

// One row; cells are addressed by data column.
class LCocoaOutlineViewRowModel {
public:
    virtual ~LCocoaOutlineViewRowModel() = default;
    virtual LCocoaOutlineViewItemModel* itemForColumn(int column) {
        (void)column;
        return nullptr;
    }
    virtual LCocoaOutlineViewItemModel* getOrCreateItem(int column) {
        (void)column;
        return nullptr;
    }
    // A cell's text and data as itemForColumn answers them, for readers that need no item.
    virtual const std::string* getColumnText(int column) {
        LCocoaOutlineViewItemModel* item = itemForColumn(column);
        return item && item->text ? &*item->text : nullptr;
    }
    virtual uint64_t getColumnData(int column) {
        LCocoaOutlineViewItemModel* item = itemForColumn(column);
        return item ? item->data : 0;
    }

    LCocoaOutlineViewNode* treeNode = nullptr;
    bool canHaveChildRows = false;
    bool expanded = false;
    bool checkboxState = false;
    bool showCheckBox = true;
    std::optional<QColor> textColor;
    std::optional<QColor> backgroundColor;
};

// A node of the row tree: the root has no row model. `shown` is the list of children as
// the view saw them at the last reload.
struct LCocoaOutlineViewNode {
    std::unique_ptr<LCocoaOutlineViewRowModel> row;
    LCocoaOutlineViewNode* parent = nullptr;
    std::vector<std::unique_ptr<LCocoaOutlineViewNode>> children;
    std::vector<LCocoaOutlineViewNode*> shown;
    int shownIndex = -1;
    // Made in the manager's row storage (freed with it, not one by one).
    bool inRowStorage = false;

    static void operator delete(LCocoaOutlineViewNode* node, std::destroying_delete_t) {
        const bool inRowStorage = node->inRowStorage;
        node->~LCocoaOutlineViewNode();
        if (!inRowStorage)
            ::operator delete(node);
    }

    // The position among the parent's children, -1 for the root.
    int IndexInParent() const;
    // 1 for a top-level row.
    int Depth() const;
    bool HasChildren() const { return !children.empty(); }
};

// One column of the control, in model order.
struct LCocoaOutlineViewColumn {
    QString identifier;
    QString title;
    int alignment = 0;   // 0 left, 1 right, 2 centre
    int dataColumn = -1; // -1 for the check-box column
    int type = 0;        // cell type of the list's extended columns
    bool editable = false;
    bool stretch = false;
    int minWidth = 0;
    // A stretching column's widest cell, once measured: it gets that first.
    int contentWidth = 0;
};

// The Qt item model over the manager's row tree and columns.
class LCocoaOutlineViewModel : public QAbstractItemModel {
public:
    explicit LCocoaOutlineViewModel(LCocoaOutlineViewManager* manager);

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    bool hasChildren(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    static LCocoaOutlineViewNode* NodeOf(const QModelIndex& index) {
        return static_cast<LCocoaOutlineViewNode*>(index.internalPointer());
    }
    // The view's index of a node shown at the last reload; invalid otherwise.
    QModelIndex IndexOfNode(LCocoaOutlineViewNode* node, int column = 0) const;
    // Structure changes: the shown lists are taken again from the live tree.
    void BeginReset() { beginResetModel(); }
    void EndReset();
    void AddColumnsBegin(int first, int last) { beginInsertColumns({}, first, last); }
    void AddColumnsEnd() { endInsertColumns(); }
    void CellChanged(LCocoaOutlineViewNode* node, int column);
    void RowChanged(LCocoaOutlineViewNode* node);
    void HeaderChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }

private:
    LCocoaOutlineViewManager* m_pManager;
};

// The view of lists and trees, inside the window's scroll view.
class LCocoaOutlineViewImpl : public QTreeView {
public:
    LCocoaOutlineViewImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    ~LCocoaOutlineViewImpl() override;

    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }
    LMacWindow* llibWindow() const { return pWindow; }
    LCocoaOutlineViewManager* baseManager() const { return m_pManager.get(); }
    // The view owns its manager; a null one releases it.
    void setBaseManager(std::unique_ptr<LCocoaOutlineViewManager> manager);

    // Nested batches: only the outermost begin and end reach the view.
    void beginUpdates();
    void endUpdates();
    bool isRedrawSuspended() const { return m_nBeginUpdatesCntr > 0; }
    template <class F>
    void runBlockEvenIfSuspended(F block) {
        if (!isRedrawSuspended())
            return block();
        setUpdatesEnabled(true);
        block();
        setUpdatesEnabled(false);
    }

    // -1 when nothing is selected.
    int firstSelectedRow() const;
    void scrollByOneRow(bool down);
    void scrollToRow(int row);
    int rowHeight() const;

    LCustomCocoaScrollView* scrollView() const { return m_pScrollView; }
    void setScrollView(LCustomCocoaScrollView* view) { m_pScrollView = view; }
    bool editable() const { return m_bEditable; }
    void setEditable(bool editable) { m_bEditable = editable; }
    bool singleRowSelection() const { return m_bSingleRowSelection; }
    void setSingleRowSelection(bool single);
    bool sortableHeader() const { return m_bSortableHeader; }
    void setSortableHeader(bool sortable);
    bool hierarchical() const { return m_bHierarchical; }
    void setHierarchical(bool hierarchical) { m_bHierarchical = hierarchical; }
    bool hasCheckboxes() const { return m_bHasCheckboxes; }
    void setHasCheckboxes(bool has) { m_bHasCheckboxes = has; }
    void setEnabledKeepingSelection(bool enable);

    void keyboardSearch(const QString& search) override;

    // Drags from outside the view go to the drop target: files from anywhere when it takes
    // files, other drags only from inside the program. Not owned; null refuses them.
    LDropTarget* dropTarget() const { return m_pDropTarget; }
    void setDropTarget(LDropTarget* target);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

    // The command registered for a focus gain.
    virtual void SendFocusCommand();

    LMacWindow* pWindow;

private:
    std::unique_ptr<LCocoaOutlineViewManager> m_pManager;
    LCustomCocoaScrollView* m_pScrollView = nullptr;
    LDropTarget* m_pDropTarget = nullptr;
    // The drag under way was taken for the drop target.
    bool m_bDropTargetDrag = false;
    uint64_t m_nBeginUpdatesCntr = 0;
    int m_tag = 0;
    bool m_bEditable = false;
    bool m_bSingleRowSelection = false;
    bool m_bSortableHeader = false;
    bool m_bHierarchical = false;
    bool m_bHasCheckboxes = false;
    bool m_bTypeSelectOff = false;
};
