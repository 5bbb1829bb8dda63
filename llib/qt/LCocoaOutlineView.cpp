/*
 * Shows a manager's tree of nodes in a QTreeView. The model holds no rows itself: it turns the
 * nodes' shown lists into indexes whose pointer is the node, and answers cell queries from the
 * node's row and the manager's columns. Check box changes, finished edits and clicks go back to
 * the manager, which is the model's QObject parent. The view owns the manager, so teardown has to
 * detach the model first. Drags are passed to a drop target under one flag that spans a drag from
 * entering to its end.
 */
#include "llib/qt/LCocoaOutlineView.h"

#include "llib/qt/LCocoaOutlineViewManager.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LDropTarget.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LScrollView.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr const char* kRowsMimeType = "application/x-tallion-outline-rows";

Qt::Alignment AlignmentOf(int alignment) {
    switch (alignment) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
} // namespace

// --- Nodes ---

int LCocoaOutlineViewNode::IndexInParent() const {
    if (!parent)
        return -1;
    // Searches the full children list, so the result differs from shownIndex, the row in the
    // parent's shown list, when earlier siblings are not shown.
    const auto& siblings = parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

int LCocoaOutlineViewNode::Depth() const {
    int depth = 0;
    for (const LCocoaOutlineViewNode* node = this; node->parent; node = node->parent)
        ++depth;
    return depth;
}

// --- Item model ---

LCocoaOutlineViewModel::LCocoaOutlineViewModel(LCocoaOutlineViewManager* manager)
    : QAbstractItemModel(manager), m_pManager(manager) {}

QModelIndex LCocoaOutlineViewModel::index(int row, int column, const QModelIndex& parent) const {
    // An invalid parent stands for the root node, which has no index of its own. Rows count the
    // shown list, and the index carries a raw node pointer, so a node must outlive the use of
    // indexes made for it.
    const LCocoaOutlineViewNode* owner = parent.isValid() ? NodeOf(parent) : m_pManager->rootNode();
    if (row < 0 || size_t(row) >= owner->shown.size() || column < 0 ||
        size_t(column) >= m_pManager->columns().size())
        return {};
    return createIndex(row, column, owner->shown[size_t(row)]);
}

QModelIndex LCocoaOutlineViewModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    LCocoaOutlineViewNode* owner = NodeOf(child)->parent;
    // A top-level row's owner is the root, which Qt knows as the invalid index. Column 0 is used
    // because rowCount gives children to that column alone.
    if (!owner || owner == m_pManager->rootNode() || owner->shownIndex < 0)
        return {};
    return createIndex(owner->shownIndex, 0, owner);
}

int LCocoaOutlineViewModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const LCocoaOutlineViewNode* owner = parent.isValid() ? NodeOf(parent) : m_pManager->rootNode();
    return int(owner->shown.size());
}

int LCocoaOutlineViewModel::columnCount(const QModelIndex&) const {
    return int(m_pManager->columns().size());
}

bool LCocoaOutlineViewModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return !m_pManager->rootNode()->shown.empty();
    if (parent.column() != 0)
        return false;
    return m_pManager->isItemExpandable(NodeOf(parent)) && !NodeOf(parent)->shown.empty();
}

QModelIndex LCocoaOutlineViewModel::IndexOfNode(LCocoaOutlineViewNode* node, int column) const {
    if (!node || !node->parent || node->shownIndex < 0)
        return {};
    // shownIndex is a stored position and can differ from the shown list. Checking that the slot
    // really holds this node keeps an update from going to another row.
    const auto& shown = node->parent->shown;
    if (size_t(node->shownIndex) >= shown.size() || shown[size_t(node->shownIndex)] != node)
        return {};
    return createIndex(node->shownIndex, column, node);
}

void LCocoaOutlineViewModel::EndReset() {
    // Makes Qt's protected call reachable from outside the model. It must follow a
    // beginResetModel, and indexes from before the reset are invalid afterwards.
    endResetModel();
}

void LCocoaOutlineViewModel::CellChanged(LCocoaOutlineViewNode* node, int column) {
    QModelIndex cell = IndexOfNode(node, column);
    if (cell.isValid())
        emit dataChanged(cell, cell);
}

void LCocoaOutlineViewModel::RowChanged(LCocoaOutlineViewNode* node) {
    QModelIndex first = IndexOfNode(node, 0);
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(columnCount({}) - 1));
}

QVariant LCocoaOutlineViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    LCocoaOutlineViewNode* node = NodeOf(index);
    LCocoaOutlineViewRowModel* row = node->row.get();
    const auto& column = m_pManager->columns()[size_t(index.column())];
    if (!row)
        return {};
    switch (role) {
    case Qt::CheckStateRole:
        // A box appears either in a column without data (dataColumn below 0) or in data column 0
        // when the view has check boxes. An empty answer means Qt draws no box, which differs from
        // an unchecked one.
        if (column.dataColumn < 0 && row->showCheckBox)
            return row->checkboxState ? Qt::Checked : Qt::Unchecked;
        if (column.dataColumn == 0 && m_pManager->outlineView()->hasCheckboxes() &&
            row->showCheckBox)
            return row->checkboxState ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        if (row->textColor)
            return *row->textColor;
        return {};
    case Qt::BackgroundRole:
        if (row->backgroundColor)
            return *row->backgroundColor;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(column.alignment));
    default:
        break;
    }
    if (column.dataColumn < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: {
        const std::string* text = row->getColumnText(column.dataColumn);
        return text ? QString::fromStdString(*text) : QString();
    }
    case Qt::DecorationRole: {
        if (m_pManager->images().empty())
            return {};
        LCocoaOutlineViewItemModel* item = row->itemForColumn(column.dataColumn);
        if (!item || !item->canShowImage)
            return {};
        int image = item->image;
        // With image 2 and selectedImage 5 a selected row shows 5; with selectedImage -1 it stays
        // 2. A number outside the image list gives no image.
        QItemSelectionModel* selection = m_pManager->outlineView()->selectionModel();
        if (item->selectedImage >= 0 && selection && selection->isSelected(index))
            image = item->selectedImage;
        if (image >= 0 && size_t(image) < m_pManager->images().size())
            return m_pManager->images()[size_t(image)];
        return {};
    }
    default:
        return {};
    }
}

bool LCocoaOutlineViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || (role != Qt::CheckStateRole && role != Qt::EditRole))
        return false;
    LCocoaOutlineViewNode* node = NodeOf(index);
    if (!node->row)
        return false;
    if (role == Qt::EditRole) {
        // The cell keeps its text; the manager's handler writes the edit when it takes it.
        m_pManager->handleEndEditing(node, index.column(), value.toString());
        return true;
    }
    // The state is stored and announced before the manager hears of it, so its handler sees the
    // new value. The handler comes last because it may rebuild the rows and with them the node.
    bool checked = value.toInt() == Qt::Checked;
    node->row->checkboxState = checked;
    CellChanged(node, index.column());
    m_pManager->handleCheckboxClick(node, checked);
    return true;
}

QVariant LCocoaOutlineViewModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        size_t(section) >= m_pManager->columns().size())
        return {};
    const auto& column = m_pManager->columns()[size_t(section)];
    if (role == Qt::DisplayRole)
        return column.title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(column.alignment));
    return {};
}

Qt::ItemFlags LCocoaOutlineViewModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // A flat list's rows show no children; said here, the view's layout does not ask each
    // row for them.
    if (!m_pManager->outlineView()->hierarchical())
        result |= Qt::ItemNeverHasChildren;
    const auto& column = m_pManager->columns()[size_t(index.column())];
    LCocoaOutlineViewImpl* view = m_pManager->outlineView();
    // The flag goes by column alone. Whether a given row has a box is decided by the check state
    // in data(): Qt's delegate ignores clicks on a cell whose state is empty.
    if (column.dataColumn < 0 || (column.dataColumn == 0 && view->hasCheckboxes()))
        result |= Qt::ItemIsUserCheckable;
    // Choice cells (types 1 and 2) open their editors like editable text cells.
    if (view->editable() && (column.editable || column.type == 1 || column.type == 2))
        result |= Qt::ItemIsEditable;
    return result;
}

QStringList LCocoaOutlineViewModel::mimeTypes() const {
    return {QString::fromLatin1(kRowsMimeType)};
}

QMimeData* LCocoaOutlineViewModel::mimeData(const QModelIndexList&) const {
    // The rows travel as the view's selection; the data only marks the drag as ours.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kRowsMimeType), QByteArray());
    return data;
}

// --- View ---

LCocoaOutlineViewImpl::LCocoaOutlineViewImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QTreeView(parent), pWindow(window) {
    setGeometry(rect);
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsMovable(false);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    setFrameShape(QFrame::NoFrame);
}

LCocoaOutlineViewImpl::~LCocoaOutlineViewImpl() {
    // The order is needed: the manager is told while it is still whole, the view lets go of the
    // model, and then the manager is destroyed with the model, its QObject child.
    if (m_pManager)
        m_pManager->setAsyncValid(false);
    setModel(nullptr);
    m_pManager.reset();
}

void LCocoaOutlineViewImpl::setBaseManager(std::unique_ptr<LCocoaOutlineViewManager> manager) {
    if (m_pManager)
        m_pManager->setAsyncValid(false);
    // Only a null manager detaches the model here. For a new one the view's model has to be set
    // elsewhere, as the assignment below destroys the old manager and its model.
    if (!manager)
        setModel(nullptr);
    m_pManager = std::move(manager);
}

void LCocoaOutlineViewImpl::beginUpdates() {
    if (m_nBeginUpdatesCntr++ == 0)
        setUpdatesEnabled(false);
}

void LCocoaOutlineViewImpl::endUpdates() {
    // Calls nest: after two begins the first end takes the count from 2 to 1 and returns, the
    // second reaches 0 and turns drawing on. An end without a begin leaves the count at 0 and just
    // enables drawing.
    if (m_nBeginUpdatesCntr > 0 && --m_nBeginUpdatesCntr > 0)
        return;
    setUpdatesEnabled(true);
}

int LCocoaOutlineViewImpl::firstSelectedRow() const {
    if (!m_pManager)
        return -1;
    std::vector<int> rows = m_pManager->selectedRows();
    return rows.empty() ? -1 : rows.front();
}

int LCocoaOutlineViewImpl::rowHeight() const {
    // The first row stands for all since heights are uniform. With no rows, or before a layout
    // gives a height, the font decides: a font height of 16 gives 20.
    QModelIndex first = model() ? model()->index(0, 0, {}) : QModelIndex();
    int height = first.isValid() ? QTreeView::rowHeight(first) : 0;
    return height > 0 ? height : fontMetrics().height() + 4;
}

void LCocoaOutlineViewImpl::scrollByOneRow(bool down) {
    QScrollBar* bar = verticalScrollBar();
    // Takes one scroll bar step for one row, which holds in QAbstractItemView's ScrollPerItem
    // mode. QScrollBar keeps the value in its range, so no check is needed at the ends.
    bar->setValue(bar->value() + (down ? 1 : -1));
}

void LCocoaOutlineViewImpl::scrollToRow(int row) {
    verticalScrollBar()->setValue(std::max(row, 0));
}

void LCocoaOutlineViewImpl::setSingleRowSelection(bool single) {
    m_bSingleRowSelection = single;
    setSelectionMode(single ? QAbstractItemView::SingleSelection
                            : QAbstractItemView::ExtendedSelection);
}

void LCocoaOutlineViewImpl::setSortableHeader(bool sortable) {
    m_bSortableHeader = sortable;
    header()->setSectionsClickable(sortable);
    header()->setSortIndicatorShown(sortable && m_pManager && m_pManager->hasSortDescriptor());
}

void LCocoaOutlineViewImpl::setEnabledKeepingSelection(bool enable) {
    setEnabled(enable);
    if (m_bEditable && m_pManager && m_pManager->rowCount() > 0)
        m_pManager->reloadAndRestoreSelections();
}

void LCocoaOutlineViewImpl::keyboardSearch(const QString& search) {
    // Shortcuts and arrows never jump to a row by its first letters.
    if (!m_bTypeSelectOff)
        QTreeView::keyboardSearch(search);
}

void LCocoaOutlineViewImpl::keyPressEvent(QKeyEvent* event) {
    // The flag covers just the base call, from which Qt starts its letter search. Any modifier
    // counts, Shift and the keypad's included.
    m_bTypeSelectOff = event->modifiers() != Qt::NoModifier;
    QTreeView::keyPressEvent(event);
    m_bTypeSelectOff = false;
}

void LCocoaOutlineViewImpl::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    SendFocusCommand();
}

void LCocoaOutlineViewImpl::SendFocusCommand() {
    LSendCommandWithKey(this, keyCmdTVFocusSet, pWindow);
}

void LCocoaOutlineViewImpl::mousePressEvent(QMouseEvent* event) {
    // The base class goes first so the selection is already updated when the manager is told.
    QTreeView::mousePressEvent(event);
    if (m_pManager && event->button() == Qt::LeftButton)
        m_pManager->viewClicked(Qt::LeftButton, false);
}

void LCocoaOutlineViewImpl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers a plain press before the double click, so the manager has already been told of a
    // single click.
    QTreeView::mouseDoubleClickEvent(event);
    if (m_pManager && event->button() == Qt::LeftButton)
        m_pManager->viewClicked(Qt::LeftButton, true);
}

void LCocoaOutlineViewImpl::contextMenuEvent(QContextMenuEvent* event) {
    if (m_pManager)
        m_pManager->viewClicked(Qt::RightButton, false);
    if (LGetCommandId(this, keyCmdCtrlRightClick) >= 0) {
        LSendCommandWithKey(this, keyCmdCtrlRightClick, pWindow);
        event->accept();
        return;
    }
    QTreeView::contextMenuEvent(event);
}

void LCocoaOutlineViewImpl::setDropTarget(LDropTarget* target) {
    // A target replaced in the middle of a drag still gets its end call, and clearing the flag
    // makes the rest of that drag be ignored.
    if (m_bDropTargetDrag && m_pDropTarget)
        m_pDropTarget->EvDraggingEnded();
    m_bDropTargetDrag = false;
    m_pDropTarget = target;
    setAcceptDrops(target || dragDropMode() != NoDragDrop);
}

// Positions are the viewport's: the drop target maps them from there into the window.
void LCocoaOutlineViewImpl::dragEnterEvent(QDragEnterEvent* event) {
    // From here the flag tells the later handlers that the drag belongs to the target. A target
    // that considers the drag and then refuses it on entry still gets EvDraggingEnded, so the two
    // calls stay paired.
    m_bDropTargetDrag = m_pDropTarget && m_pDropTarget->ConsidersDrag(*event);
    if (m_bDropTargetDrag && m_pDropTarget->EvDraggingEntered(*event, viewport())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (m_bDropTargetDrag)
        m_pDropTarget->EvDraggingEnded();
    m_bDropTargetDrag = false;
    event->ignore();
}

void LCocoaOutlineViewImpl::dragMoveEvent(QDragMoveEvent* event) {
    if (!m_bDropTargetDrag || !m_pDropTarget) {
        event->ignore();
        return;
    }
    m_pDropTarget->EvDropOver(m_pDropTarget->GetWindowMousePosition(*event, viewport()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void LCocoaOutlineViewImpl::dragLeaveEvent(QDragLeaveEvent* event) {
    if (m_bDropTargetDrag && m_pDropTarget) {
        m_pDropTarget->EvDropLeave();
        m_pDropTarget->EvDraggingEnded();
    }
    m_bDropTargetDrag = false;
    event->accept();
}

void LCocoaOutlineViewImpl::dropEvent(QDropEvent* event) {
    bool done = false;
    if (m_bDropTargetDrag && m_pDropTarget) {
        // The end call follows the drop whatever its result; a false result turns into an ignored
        // event, which tells Qt that the drop was not taken.
        done = m_pDropTarget->EvPerformDragOperation(*event, viewport());
        m_pDropTarget->EvDraggingEnded();
    }
    m_bDropTargetDrag = false;
    if (done) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LCocoaOutlineViewImpl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // A row colour fills the whole row, as the row's own background.
    LCocoaOutlineViewNode* node = LCocoaOutlineViewModel::NodeOf(index);
    // Painted before the base class so the cells come out on top. The background role colours
    // cells only, and the last column isn't stretched, so without this the space to its right
    // would stay plain. Selected rows are left to the selection colour.
    if (node && node->row && node->row->backgroundColor && !selectionModel()->isSelected(index))
        painter->fillRect(option.rect, *node->row->backgroundColor);
    QTreeView::drawRow(painter, option, index);
}
