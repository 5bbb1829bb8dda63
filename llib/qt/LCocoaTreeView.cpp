/*
 * Builds a one-column tree on the outline control and gives callers item-level calls to add, read,
 * change, select and expand its nodes. The view half sets up the Qt widget, puts it in a scroll
 * view registered with the window, and starts drags; the manager half owns the column setup and
 * works on nodes through the shared model. The view must be made first, then the manager, which
 * Create hands to the view for keeping. Changes to one item write to its row model and then signal
 * the single cell, while adding an item reloads the view and restores the selection.
 */
#include "llib/qt/LCocoaTreeView.h"

#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtText.h"
#include "llib/qt/LScrollView.h"

#include <QDrag>
#include <QHeaderView>

namespace {
constexpr unsigned kTreeFlagEditable = 0x8;
constexpr unsigned kTreeFlagCheckBoxes = 0x100;
constexpr size_t kItemTextBufferSize = 260;

// The cast holds because AddAt is the one place here that makes rows, and it makes this type. A
// null node gives null, which the item calls below use as their test for "no item".
LCocoaTreeViewRowModel* RowOf(LCocoaOutlineViewNode* node) {
    return node ? static_cast<LCocoaTreeViewRowModel*>(node->row.get()) : nullptr;
}
} // namespace

// --- View ---

LCocoaTreeViewImpl::LCocoaTreeViewImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : LCocoaOutlineViewImpl(rect, window, parent) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIndentation(LCocoaTreeViewManager::kIndentPerLevel);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

LCocoaTreeViewImpl::~LCocoaTreeViewImpl() {
    // The manager works on this view through m_pView, so it is let go here, while the outline view
    // beneath this class is still whole.
    setBaseManager(nullptr);
}

LCocoaTreeViewImpl* LCocoaTreeViewImpl::Create(LMacWindow& window, int id, unsigned flags,
                                               const QRect& rect) {
    auto* scroll = new LCustomCocoaScrollView(window.hWindow, id);
    scroll->setGeometry(rect);
    scroll->setWidgetResizable(true);
    // The frame only carries the id and the geometry. The tree fills it and, being a Qt item view,
    // scrolls by itself, so bars on the frame would be a second set.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* tree = new LCocoaTreeViewImpl(QRect(0, 0, rect.width(), rect.height()), &window, nullptr);
    tree->setID(id);
    tree->setDefaultSettingsAndFlags(flags);
    tree->setScrollView(scroll);
    scroll->SetSubView(tree);
    // One Tab stop: the focus given to the frame goes to the tree.
    scroll->setFocusProxy(tree);
    // The window knows the frame under this id, not the tree; the tree holds the same id as its
    // tag for the calls to handlers.
    window.RegisterControl(scroll, id);
    scroll->show();
    return tree;
}

void LCocoaTreeViewImpl::setDefaultSettingsAndFlags(unsigned flags) {
    // Comes before the edit triggers, which are chosen from editable(). Flags of 0x108 turn on
    // both editing and check boxes; 0x100 leaves the labels fixed.
    setEditable((flags & kTreeFlagEditable) != 0);
    setEditTriggers(editable() ? SelectedClicked | EditKeyPressed : NoEditTriggers);
    setHierarchical(true);
    setHasCheckboxes((flags & kTreeFlagCheckBoxes) != 0);
}

void LCocoaTreeViewImpl::resizeEvent(QResizeEvent* event) {
    LCocoaOutlineViewImpl::resizeEvent(event);
    // A resize can arrive before a manager is set, and then there is no column to fit. The cast
    // requires that a tree view is only ever given a tree manager.
    if (auto* manager = static_cast<LCocoaTreeViewManager*>(baseManager()))
        manager->fitColumn();
}

void LCocoaTreeViewImpl::startDrag(Qt::DropActions actions) {
    auto* manager = static_cast<LCocoaTreeViewManager*>(baseManager());
    // Without a drag handler or a selection no drag starts, even if the view's drag mode would
    // allow one.
    if (!manager || !manager->tvDragHandler() || !selectionModel()->hasSelection())
        return;
    // Drop targets take drags as copies; nothing leaves the tree by a drag.
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, and Qt deletes the drag object itself once it is
    // over.
    drag->setMimeData(model()->mimeData(selectedIndexes()));
    drag->exec(actions | Qt::CopyAction, Qt::CopyAction);
}

// --- Manager ---

LCocoaTreeViewManager::LCocoaTreeViewManager(LCocoaTreeViewImpl* view, LMacWindow* window)
    : LCocoaOutlineViewManager(view, window) {
    // The model is told before and after the column is added, so the column list and
    // m_nDataColumns must both change between these two calls.
    m_pModel->AddColumnsBegin(0, 0);
    LCocoaOutlineViewColumn column;
    column.identifier = QString::fromLatin1(kTVColumnID);
    column.dataColumn = 0;
    column.minWidth = kMinimumColumnWidth;
    column.editable = true; // only while the view's edit flag is on
    m_columns.push_back(column);
    m_nDataColumns = 1;
    m_pModel->AddColumnsEnd();
    m_sort = {0, true};
    m_bHasSort = true;
    // Has to follow AddColumnsEnd, since section 0 of the header does not exist until then.
    fitColumn();
}

LCocoaTreeViewManager* LCocoaTreeViewManager::Create(LCocoaTreeViewImpl* view, LMacWindow* window) {
    auto manager = std::make_unique<LCocoaTreeViewManager>(view, window);
    LCocoaTreeViewManager* made = manager.get();
    // The view owns the manager from here on; the returned pointer is only borrowed and ends with
    // the view's manager.
    view->setBaseManager(std::move(manager));
    return made;
}

void LCocoaTreeViewManager::fitColumn() {
    // The column fills the viewport but never gets narrower than the minimum. With a minimum of
    // 232, a viewport of 300 gives 300 and one of 180 gives 232.
    m_pView->header()->resizeSection(0, std::max(m_minColumnWidth, m_pView->viewport()->width()));
}

LCocoaTreeViewManager::Item LCocoaTreeViewManager::AddAt(const char* text, Item parent, int index,
                                                         int image, uint64_t data) {
    // The text is always set, to "" for null. An image index outside the list is dropped and the
    // row keeps its default: with three images 0 to 2 are taken, -1 and 3 are not. This does not
    // reload the view; the callers do that after the insertion.
    auto row = std::make_unique<LCocoaTreeViewRowModel>();
    row->item.canShowImage = true;
    row->item.text = text ? text : "";
    row->item.data = data;
    if (image >= 0 && size_t(image) < m_images.size())
        row->item.image = image;
    return insertNode(std::move(row), parent ? parent : &m_root, index);
}

LCocoaTreeViewManager::Item LCocoaTreeViewManager::addItem(const char* text, Item parent,
                                                           Item after, int image, uint64_t data) {
    Node* owner = parent ? parent : &m_root;
    // -1 means append. If "after" is the child at index 2 of the same owner, the new item goes in
    // at 3; top-level items have m_root as parent, so the same comparison works for them.
    int index = -1;
    if (after && after->parent == owner)
        index = after->IndexInParent() + 1;
    Item made = AddAt(text, owner, index, image, data);
    // Deeper items need room for their indent: a Depth() of 3 asks for 200 + 16 * 2 = 232. The
    // minimum only grows; deleting the deep item does not lower it again.
    m_minColumnWidth =
        std::max(m_minColumnWidth, kMinimumColumnWidth + kIndentPerLevel * (made->Depth() - 1));
    fitColumn();
    reloadAndRestoreSelections();
    return made;
}

LCocoaTreeViewManager::Item LCocoaTreeViewManager::addItemFirst(const char* text, Item parent,
                                                                int image, uint64_t data) {
    Item made = AddAt(text, parent, 0, image, data);
    reloadAndRestoreSelections();
    return made;
}

void LCocoaTreeViewManager::Redraw(Item item) {
    // Column 0 is the only one, so one cell covers the whole item. The callers have already made
    // sure that the item has a row.
    m_pModel->CellChanged(item, 0);
}

void LCocoaTreeViewManager::setText(const char* text, Item item) {
    if (LCocoaTreeViewRowModel* row = RowOf(item)) {
        row->item.text = text ? text : "";
        Redraw(item);
    }
}

void LCocoaTreeViewManager::getText(char* out, Item item) const {
    *out = 0;
    // The buffer already holds an empty string at this point, so a missing item or text needs no
    // further work. The caller must provide at least kItemTextBufferSize bytes.
    LCocoaTreeViewRowModel* row = RowOf(item);
    if (row && row->item.text)
        LQtCopyText(QString::fromStdString(*row->item.text), out, kItemTextBufferSize);
}

void LCocoaTreeViewManager::setImage(int image, Item item) {
    LCocoaTreeViewRowModel* row = RowOf(item);
    // A refused index leaves the present image in place, so -1 cannot be used to take an image
    // away.
    if (!row || image < 0 || size_t(image) >= m_images.size())
        return;
    row->item.image = image;
    Redraw(item);
}

void LCocoaTreeViewManager::setSelectedImage(int image, Item item) {
    LCocoaTreeViewRowModel* row = RowOf(item);
    if (!row || image < 0 || size_t(image) >= m_images.size())
        return;
    row->item.selectedImage = image;
    Redraw(item);
}

int LCocoaTreeViewManager::imageForItem(Item item) const {
    LCocoaTreeViewRowModel* row = RowOf(item);
    // The stored index is checked again on reading, because a row may have no image or an index
    // that does not fit the present list.
    if (!row || row->item.image < 0 || size_t(row->item.image) >= m_images.size())
        return 0;
    return row->item.image;
}

void LCocoaTreeViewManager::setData(uint64_t data, Item item) {
    if (LCocoaTreeViewRowModel* row = RowOf(item))
        row->item.data = data;
}

uint64_t LCocoaTreeViewManager::dataForItem(Item item) const {
    LCocoaTreeViewRowModel* row = RowOf(item);
    return row ? row->item.data : 0;
}

void LCocoaTreeViewManager::deleteItem(Item item) {
    deleteNode(item);
}

LCocoaTreeViewManager::Item LCocoaTreeViewManager::getSelectedItem() const {
    NodeList nodes = selectedNodes();
    // The view is in single selection mode, so the first node is the selection.
    return nodes.empty() ? nullptr : nodes.front();
}

void LCocoaTreeViewManager::selectItem(Item item) {
    if (!item) {
        deselectAll();
        return;
    }
    // A node without a row cannot be shown or selected.
    if (!item->row)
        return;
    // Collected from the parent upwards and without m_root, which is not an item. For C inside B
    // inside A the list is B, A, and the loop below walks it backwards to expand A, then B.
    std::vector<Node*> ancestors;
    for (Node* up = item->parent; up && up != &m_root; up = up->parent)
        ancestors.push_back(up);
    // From the top down, so that each parent is shown when it is expanded.
    for (auto up = ancestors.rbegin(); up != ancestors.rend(); ++up) {
        (*up)->row->expanded = true;
        m_pView->setExpanded(m_pModel->IndexOfNode(*up), true);
    }
    // An invalid index ends the call before the selection is touched; the ancestors stay expanded.
    QModelIndex index = m_pModel->IndexOfNode(item);
    if (!index.isValid())
        return;
    selectNodes({item});
    // Moves the keyboard position to the item too. NoUpdate keeps this from changing the selection
    // just made.
    m_pView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_pView->scrollTo(index);
}

QRect LCocoaTreeViewManager::getItemRect(Item item) const {
    QModelIndex index = m_pModel->IndexOfNode(item);
    if (!index.isValid())
        return {};
    QRect rect = m_pView->visualRect(index);
    double scale = LMacWindow::GetBackingScaleFactor(m_pView);
    // Worked at scale 2: a row at y 10 with height 20 becomes top 20 and height 40, and the
    // returned y is -(20 + 40) = -60.
    int top = int(rect.y() * scale);
    int height = int(rect.height() * scale);
    return QRect(int(rect.x() * scale), -(top + height), int(rect.width() * scale), height);
}

LCocoaTreeViewManager::Item LCocoaTreeViewManager::getRoot() const {
    // The root callers see is the first top-level item, not m_root, which holds all top-level
    // items and is never given out. Null when the tree is empty.
    return m_root.children.empty() ? nullptr : m_root.children.front().get();
}

LCocoaTreeViewManager::Item LCocoaTreeViewManager::firstChildOfItem(Item item) const {
    // Null stands for the top level, so firstChildOfItem(nullptr) and getRoot() give the same
    // item.
    const Node* owner = item ? item : &m_root;
    return owner->children.empty() ? nullptr : owner->children.front().get();
}

LCocoaTreeViewManager::Item LCocoaTreeViewManager::nextSiblingOfItem(Item item) const {
    if (!item || !item->parent)
        return nullptr;
    int index = item->IndexInParent();
    const auto& siblings = item->parent->children;
    // The last child has no next sibling: with three children, index 1 gives the child at 2 and
    // index 2 gives null.
    return index >= 0 && size_t(index) + 1 < siblings.size() ? siblings[size_t(index) + 1].get()
                                                             : nullptr;
}

LCocoaTreeViewManager::Item LCocoaTreeViewManager::previousSiblingOfItem(Item item) const {
    if (!item || !item->parent)
        return nullptr;
    int index = item->IndexInParent();
    return index > 0 ? item->parent->children[size_t(index) - 1].get() : nullptr;
}

void LCocoaTreeViewManager::expandTreeRoot() {
    expandItem(getRoot());
}

void LCocoaTreeViewManager::expandItem(Item item) {
    QModelIndex index = m_pModel->IndexOfNode(item);
    if (index.isValid())
        m_pView->setExpanded(index, true);
}

void LCocoaTreeViewManager::collapseItem(Item item) {
    QModelIndex index = m_pModel->IndexOfNode(item);
    if (index.isValid())
        m_pView->setExpanded(index, false);
}

void LCocoaTreeViewManager::changeCheckState(int row, bool check) {
    Node* node = treeNodeOfRow(row);
    if (!node || !m_pView->hasCheckboxes())
        return;
    // Only this row changes; parents and children keep their own state.
    node->row->checkboxState = check;
    Redraw(node);
}

bool LCocoaTreeViewManager::isRowChecked(int row) const {
    Node* node = row < 0 ? nullptr : treeNodeOfRow(row);
    // A row that shows no check box counts as unchecked, whatever its stored state.
    return node && m_pView->hasCheckboxes() && node->row->showCheckBox && node->row->checkboxState;
}

void LCocoaTreeViewManager::setTvDragHandler(LTreeViewDragHandler* handler) {
    // startDrag also tests this pointer, so clearing the handler stops drags there as well.
    m_pDragHandler = handler;
    // The drag-drop mode sets both flags; a drop target keeps drops on.
    m_pView->setDragDropMode(handler ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
    m_pView->setAcceptDrops(m_pView->dropTarget() != nullptr);
}

void LCocoaTreeViewManager::handleEndEditing(Node* node, int column, const QString& text) {
    (void)column;
    // An item that no longer has a visible row, for instance under a collapsed parent, is not
    // reported.
    if (!m_pEditHandler || getItemIndex(node) < 0)
        return;
    // The row's text is not changed here; the handler decides and can call setText. The UTF-8 text
    // lives only until the call returns, so a handler that needs it later must copy it.
    m_pEditHandler->EvTVLabelEditChanged(m_pView->tag(), node, text.toUtf8().constData());
}
