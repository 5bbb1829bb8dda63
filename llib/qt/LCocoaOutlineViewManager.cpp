/*
 * Holds the row tree, columns, images and sort state behind a Qt tree view and turns the view's
 * signals into window commands. Rows go into the live children lists; RebuildShown later copies
 * those into the shown lists between a model BeginReset and EndReset, because Qt's indexes point
 * straight at the nodes. A reload therefore saves the selection as node pointers, resets, expands
 * again from the rows' own flags and selects again. Changes made by the code itself raise
 * m_bIgnoreSelectionChangeNotification, so that selection signals during them send no command. Row
 * numbers are positions in a flat list, but in a hierarchical view they count the visible rows
 * from top to bottom.
 */
#include "llib/qt/LCocoaOutlineViewManager.h"

#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtImage.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <string>

namespace {
// Digit runs compare by value, everything else by code unit; for a locale whose
// collator has no numeric mode (the C locale).
int PlainNumericCompare(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Leading zeros do not count; then the longer run is the larger number.
            qsizetype startA = i;
            // The + 1 in the loops below keeps at least one digit, so "000" is reduced to "0" and
            // not to an empty run.
            qsizetype startB = j;
            while (startA + 1 < endA && a[startA] == u'0')
                ++startA;
            while (startB + 1 < endB && b[startB] == u'0')
                ++startB;
            // With the zeros gone, length decides first: "a007" against "a10" compares "7" with
            // "10", 1 digit against 2, and gives -1. Comparing runs by length and then by text
            // avoids converting them to integers, so a run of digits of whatever length cannot
            // overflow.
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB ? -1 : 1;
            int digits = QStringView(a)
                             .mid(startA, endA - startA)
                             .compare(QStringView(b).mid(startB, endB - startB));
            if (digits != 0)
                return digits;
            // Equal values resume after both runs, which may differ in length: "a07" and "a7" end
            // up equal, and the function returns 0 for them.
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is used up here, so the one with something left is the greater: "a" against "a1"
    // gives -1.
    return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

// Tests the collator once, when constructed: "a2" sorts before "a10" if digits compare by value,
// but after it if they compare one by one. The result decides for each later call, so one sort
// never mixes the two orders.
struct NumericComparison {
    QCollator collator;
    bool usable = false;
    NumericComparison() {
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseSensitive);
        usable = collator.compare(QStringLiteral("a2"), QStringLiteral("a10")) < 0;
    }
    int operator()(const QString& a, const QString& b) const {
        return usable ? collator.compare(a, b) : PlainNumericCompare(a, b);
    }
};

// Built on first use and then shared, so the collator is set up and tested once rather than for
// each comparison or sort.
const NumericComparison& NumericCompare() {
    static const NumericComparison comparison;
    return comparison;
}

// Drops a node and its whole subtree from the list by following each entry's parent links upwards.
// The nodes must still be alive, so call this before the subtree is erased.
void RemoveFromList(std::vector<LCocoaOutlineViewNode*>& list, const LCocoaOutlineViewNode* gone) {
    std::erase_if(list, [gone](const LCocoaOutlineViewNode* node) {
        for (; node; node = node->parent)
            if (node == gone)
                return true;
        return false;
    });
}
} // namespace

LCocoaOutlineViewManager::LCocoaOutlineViewManager(LCocoaOutlineViewImpl* view, LMacWindow* window)
    : QObject(nullptr), pWindow(window), m_pView(view), m_pModel(new LCocoaOutlineViewModel(this)) {
    // The root carries a plain row model that may have children. What tells it from a real row is
    // its null parent, which is what deleteNode and indexOfNode test.
    m_root.row = std::make_unique<LCocoaOutlineViewRowModel>();
    m_root.row->canHaveChildRows = true;
    ConnectView();
}

LCocoaOutlineViewManager::~LCocoaOutlineViewManager() {
    // Takes the model off the view before the manager's members go, but leaves the view alone if
    // it has been given another model since.
    if (m_pView && m_pView->model() == m_pModel)
        m_pView->setModel(nullptr);
}

void LCocoaOutlineViewManager::ConnectView() {
    // setModel gives the view a new selection model, so it has to come before the connection
    // below; connecting first would listen to the old one.
    m_pView->setModel(m_pModel);
    connect(m_pView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { outlineViewSelectionDidChange(); });
    // The expanded state is written into the row, because the view forgets its own at each reset
    // and the reload expands again from the rows.
    connect(m_pView, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        itemExpanded(LCocoaOutlineViewModel::NodeOf(index), true);
    });
    connect(m_pView, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        itemExpanded(LCocoaOutlineViewModel::NodeOf(index), false);
    });
    connect(m_pView->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        const LCocoaOutlineViewColumn* clicked = column(section);
        // The check-box column has data column -1 and does not sort.
        if (!clicked || clicked->dataColumn < 0)
            return;
        SortDescriptor descriptor{clicked->dataColumn, true};
        // A click on the column already sorted by turns the order round; another column starts
        // ascending. Clicking 2, 2, 3 gives 2 ascending, 2 descending, 3 ascending.
        if (m_bHasSort && m_sort.dataColumn == clicked->dataColumn &&
            m_pView->header()->isSortIndicatorShown())
            descriptor.ascending = !m_sort.ascending;
        sortDescriptorsDidChange(descriptor);
    });
}

// Returns null outside the range. The pointer goes into the column vector, so it must not be kept
// across a change to the columns.
LCocoaOutlineViewColumn* LCocoaOutlineViewManager::column(int modelColumn) {
    if (modelColumn < 0 || size_t(modelColumn) >= m_columns.size())
        return nullptr;
    return &m_columns[size_t(modelColumn)];
}

int LCocoaOutlineViewManager::modelColumnOfData(int dataColumn) const {
    // Without this test, -1 would match the check-box column, which stores -1 as its data column.
    if (dataColumn < 0)
        return -1;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].dataColumn == dataColumn)
            return int(i);
    return -1;
}

// --- Row numbering ---

uint64_t LCocoaOutlineViewManager::rowCount() const {
    // The live children are counted, so rows that wait for the next reload are included.
    if (!m_pView->hierarchical())
        return m_root.children.size();
    // Visible rows, so that counts and row numbers agree.
    uint64_t count = 0;
    std::function<void(const Node*)> walk = [&](const Node* node) {
        for (const auto& child : node->children) {
            ++count;
            if (child->row->expanded)
                walk(child.get());
        }
    };
    walk(&m_root);
    return count;
}

// Counts each descendant, whether or not its parent is expanded, unlike rowCount, which stops at
// collapsed rows.
uint64_t LCocoaOutlineViewManager::rowCountOfTree(const Node* node) {
    uint64_t count = node->children.size();
    for (const auto& child : node->children)
        if (child->HasChildren())
            count += rowCountOfTree(child.get());
    return count;
}

// Walks the visible rows in display order; the counter is shared by reference across the recursion
// and starts at -1, so the first child is row 0. With A expanded over A1 and A2 and followed by B,
// row 3 is found by counting A 0, A1 1, A2 2, B 3. Returns null when the rows run out, with the
// counter left at the last one.
LCocoaOutlineViewManager::Node* LCocoaOutlineViewManager::NodeOfRowFrom(Node* parent, int& counter,
                                                                        int row) const {
    for (const auto& child : parent->children) {
        if (++counter == row)
            return child.get();
        if (child->HasChildren() && child->row->expanded)
            if (Node* found = NodeOfRowFrom(child.get(), counter, row))
                return found;
    }
    return nullptr;
}

LCocoaOutlineViewManager::Node* LCocoaOutlineViewManager::treeNodeOfRow(int row,
                                                                        Node* parent) const {
    // With a parent given, row 0 is that parent's first child, not the first row of the view.
    Node* start = parent ? parent : const_cast<Node*>(&m_root);
    if (row < 0)
        return nullptr;
    // A flat list needs no walk: the row number is the index among the root's children.
    if (start == &m_root && !m_pView->hierarchical())
        return size_t(row) < m_root.children.size() ? m_root.children[size_t(row)].get() : nullptr;
    int counter = -1;
    return NodeOfRowFrom(start, counter, row);
}

// Numbers rows as NodeOfRowFrom does and returns the first one at or after fromRow that passes the
// test, or -1. Earlier rows are counted but not tested. fromRow must be 0 or more, since a subtree
// without a match returns -1 and has to fail the comparison with fromRow for the walk to go on.
int LCocoaOutlineViewManager::searchForTreeNode(int fromRow,
                                                const std::function<bool(Node*)>& test) const {
    int counter = -1;
    std::function<int(const Node*)> walk = [&](const Node* node) -> int {
        for (const auto& child : node->children) {
            ++counter;
            if (counter >= fromRow && test(child.get()))
                return counter;
            if (child->HasChildren() && child->row->expanded)
                if (int found = walk(child.get()); found >= fromRow)
                    return found;
        }
        return -1;
    };
    return walk(&m_root);
}

int LCocoaOutlineViewManager::indexOfNode(const Node* node) const {
    // The root and null have no row number. In a hierarchical view a node below a collapsed row
    // gives -1 too, because the search visits visible rows.
    if (!node || !node->parent)
        return -1;
    if (node->parent == &m_root && !m_pView->hierarchical())
        return node->IndexInParent();
    return searchForTreeNode(0, [node](Node* candidate) { return candidate == node; });
}

// Finds the first node below parent, depth first and through collapsed rows too, whose cell text
// equals the given one. When none matches it returns parent itself, not null, so a caller can't
// tell a miss from the result being its own start node.
LCocoaOutlineViewManager::Node*
LCocoaOutlineViewManager::treeNodeOfRow(const char* text, int dataColumn, Node* parent) {
    std::function<Node*(Node*)> find = [&](Node* owner) -> Node* {
        for (const auto& child : owner->children) {
            const std::string* cell = child->row->getColumnText(dataColumn);
            if (cell && *cell == text)
                return child.get();
            if (child->HasChildren())
                if (Node* found = find(child.get()))
                    return found;
        }
        return nullptr;
    };
    Node* found = find(parent);
    return found ? found : parent;
}

LCocoaOutlineViewManager::Node*
LCocoaOutlineViewManager::assignRow(std::unique_ptr<LCocoaOutlineViewRowModel> row,
                                    const char* parentText, int index) {
    Node* parent = &m_root;
    // Without a parent text, or with one that matches no cell in data column 0, the row goes to
    // the top level, because the search falls back to the root it was given.
    if (parentText && *parentText)
        parent = treeNodeOfRow(parentText, 0, &m_root);
    return insertNode(std::move(row), parent, index);
}

// Takes ownership of the row, which must not be null, and links row and node both ways. With three
// children, index 1 inserts before the second, while -1, 3 or more append. The returned pointer
// stays good when siblings are added or sorted, since the list moves owning pointers and not
// nodes.
LCocoaOutlineViewManager::Node*
LCocoaOutlineViewManager::insertNode(std::unique_ptr<LCocoaOutlineViewRowModel> row, Node* parent,
                                     int index) {
    auto node = std::make_unique<Node>();
    node->row = std::move(row);
    node->row->treeNode = node.get();
    node->parent = parent;
    Node* made = node.get();
    if (index < 0 || size_t(index) >= parent->children.size())
        parent->children.push_back(std::move(node));
    else
        parent->children.insert(parent->children.begin() + index, std::move(node));
    return made;
}

LCocoaOutlineViewManager::Node*
LCocoaOutlineViewManager::appendStoredNode(std::unique_ptr<LCocoaOutlineViewRowModel> row) {
    // The node is built inside the manager's row storage, which avoids a heap allocation of its
    // own; such nodes go to the end of the top level.
    auto* node = new (m_rowStorage.allocate(sizeof(Node), alignof(Node))) Node();
    // Must be set before the node can be destroyed: the node's operator delete reads it to run the
    // destructor without freeing memory that belongs to the storage.
    node->inRowStorage = true;
    node->row = std::move(row);
    node->row->treeNode = node;
    node->parent = &m_root;
    m_root.children.emplace_back(node);
    return node;
}

// --- Editing and deletion ---

void LCocoaOutlineViewManager::endRowEditing() {
    if (!m_pView->editable())
        return;
    QWidget* focus = QApplication::focusWidget();
    // Moving the focus from a widget inside the view, such as a cell editor, back to the view ends
    // the edit while its row still exists. That is why deletions, sorts and reloads call this
    // before they touch the tree.
    if (focus && focus != m_pView && m_pView->isAncestorOf(focus))
        m_pView->setFocus(Qt::OtherFocusReason);
}

void LCocoaOutlineViewManager::deleteAllRows() {
    endRowEditing();
    bool hadSelection = !selectedNodes().empty();
    // The old value is saved and put back rather than set to false, so that a caller that already
    // suppresses notifications keeps doing so.
    bool ignored = m_bIgnoreSelectionChangeNotification;
    m_bIgnoreSelectionChangeNotification = true;
    NodeRemoving(&m_root);
    m_pModel->BeginReset();
    // The order matters: cells may share texts held by m_textOwners, and nodes may lie in
    // m_rowStorage, so the nodes are destroyed first, then the texts, then the memory.
    m_root.children.clear();
    m_textOwners.clear();
    m_rowStorage.release();
    m_arrSelectedRowsQueued.clear();
    RebuildShown();
    m_pModel->EndReset();
    // Restored before the call below, which would otherwise just note the change and send no
    // command.
    m_bIgnoreSelectionChangeNotification = ignored;
    if (hadSelection)
        outlineViewSelectionDidChange();
}

void LCocoaOutlineViewManager::deleteRow(int row) {
    if (row < 0)
        return;
    // A number past the last visible row gives a null node, which deleteNode ignores.
    deleteNode(treeNodeOfRow(row));
}

void LCocoaOutlineViewManager::deleteNode(Node* node) {
    if (!node || !node->row || !node->parent)
        return;
    endRowEditing();
    NodeList remaining = selectedNodes();
    size_t before = remaining.size();
    // Done while the node is alive, because the parent links are needed to find selected rows
    // inside its subtree.
    RemoveFromList(remaining, node);
    bool ignored = m_bIgnoreSelectionChangeNotification;
    m_bIgnoreSelectionChangeNotification = true;
    NodeRemoving(node);
    m_pModel->BeginReset();
    RemoveFromList(m_arrSelectedRowsQueued, node);
    auto& siblings = node->parent->children;
    // Erasing the owning pointer destroys the node and everything below it. For a node in the row
    // storage the memory itself stays in use until deleteAllRows releases it.
    siblings.erase(siblings.begin() + node->IndexInParent());
    RebuildShown();
    m_pModel->EndReset();
    // The reset has dropped the view's selection, so the surviving nodes are selected again, still
    // with notifications held back.
    selectNodes(remaining);
    m_bIgnoreSelectionChangeNotification = ignored;
    // One command is sent, and only if the deleted subtree held a selected row: three selected
    // before and two remaining counts as a change, three and three does not.
    if (remaining.size() != before)
        outlineViewSelectionDidChange();
}

// --- Reloads ---

void LCocoaOutlineViewManager::RebuildShown() {
    std::function<void(Node*)> take = [&](Node* node) {
        node->shown.clear();
        node->shown.reserve(node->children.size());
        for (size_t i = 0; i < node->children.size(); ++i) {
            Node* child = node->children[i].get();
            child->shownIndex = int(i);
            node->shown.push_back(child);
            // A child that has lost its last child is visited too, so that its shown list is
            // emptied and does not keep pointers to destroyed nodes.
            if (child->HasChildren() || !child->shown.empty())
                take(child);
        }
    };
    take(&m_root);
}

void LCocoaOutlineViewManager::reloadAndRestoreGivenSelections(const NodeList* nodes) {
    bool ignored = m_bIgnoreSelectionChangeNotification;
    m_bIgnoreSelectionChangeNotification = true;
    // A null argument means the current selection, which must be read before the reset clears it.
    // Node pointers survive the reload because it rebuilds lists and destroys no rows.
    NodeList keep = nodes ? *nodes : selectedNodes();
    endRowEditing();
    m_pModel->BeginReset();
    RebuildShown();
    m_pModel->EndReset();
    // A reset collapses the view: expand again what the rows say is expanded.
    std::function<void(Node*)> expand = [&](Node* node) {
        for (const auto& child : node->children)
            if (child->row->expanded && child->HasChildren()) {
                // A parent is expanded before its children are looked at, so the view opens from
                // the top down.
                m_pView->setExpanded(m_pModel->IndexOfNode(child.get()), true);
                expand(child.get());
            }
    };
    if (m_pView->hierarchical())
        expand(&m_root);
    selectNodes(keep, true);
    // The first kept node becomes the current one, so keyboard movement goes on from there;
    // NoUpdate leaves the selection as just restored.
    if (!keep.empty())
        if (QModelIndex current = m_pModel->IndexOfNode(keep.front()); current.isValid())
            m_pView->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    m_bIgnoreSelectionChangeNotification = ignored;
    m_pView->viewport()->update();
}

// Gathers requests into one reload: three calls before the event loop runs start one timer. The
// last list given wins, and a call with null leaves an earlier list in place.
void LCocoaOutlineViewManager::queueReloadAndRestoreSelections(const NodeList* nodes) {
    if (nodes) {
        m_arrSelectedRowsQueued = *nodes;
        m_bHasSelectedRowsQueued = true;
    }
    if (m_bReloadQueued)
        return;
    m_bReloadQueued = true;
    QPointer<QWidget> windowView = pWindow ? pWindow->hWindow : nullptr;
    // Passing this as the context object cancels the call if the manager is destroyed first.
    QTimer::singleShot(0, this, [this, windowView] {
        // The flag may be down by now because a sort or a direct reload has already done the work.
        if (!m_bReloadQueued || !m_bAsyncValid)
            return;
        ReloadAndRestoreSelectionsNow(true);
        // The window is checked after the reload and against the view it had when the reload was
        // queued, so nothing is sent for one that has closed or changed in between.
        if (windowView && pWindow && pWindow->hWindow == windowView && pWindow->IsWindowValid())
            LSendCommand(m_pView, -1, 0, pWindow);
    });
}

void LCocoaOutlineViewManager::ReloadAndRestoreSelectionsNow(bool onlyIfQueued) {
    // With onlyIfQueued this carries out a waiting reload at once and otherwise does nothing;
    // without it the reload takes place in either case.
    if (onlyIfQueued && !m_bReloadQueued)
        return;
    m_bReloadQueued = false;
    // The kept selection serves this reload only.
    NodeList keep = std::move(m_arrSelectedRowsQueued);
    // A separate flag is needed because an empty list has a meaning of its own: select nothing. No
    // list at all means keep the current selection.
    bool hasKeep = m_bHasSelectedRowsQueued;
    m_arrSelectedRowsQueued.clear();
    m_bHasSelectedRowsQueued = false;
    reloadAndRestoreGivenSelections(hasKeep ? &keep : nullptr);
}

// --- Selection ---

LCocoaOutlineViewManager::NodeList LCocoaOutlineViewManager::selectedNodes() const {
    // selectedRows reports rows whose columns are all selected and promises no order, so the nodes
    // are sorted into display order below.
    QModelIndexList indexes = m_pView->selectionModel()->selectedRows(0);
    NodeList nodes;
    nodes.reserve(size_t(indexes.size()));
    for (const QModelIndex& index : indexes)
        nodes.push_back(LCocoaOutlineViewModel::NodeOf(index));
    if (!m_pView->hierarchical()) {
        // Sorting by shownIndex follows the rows as the view shows them, even when the live list
        // has changed since.
        std::sort(nodes.begin(), nodes.end(),
                  [](const Node* a, const Node* b) { return a->shownIndex < b->shownIndex; });
        return nodes;
    }
    std::vector<std::pair<int, Node*>> numbered;
    // Each number costs a walk over the visible rows. A selected node hidden below a collapsed row
    // gets -1 and so comes first.
    for (Node* node : nodes)
        numbered.emplace_back(indexOfNode(node), node);
    std::sort(numbered.begin(), numbered.end());
    nodes.clear();
    for (const auto& entry : numbered)
        nodes.push_back(entry.second);
    return nodes;
}

std::vector<int> LCocoaOutlineViewManager::selectedRows() const {
    std::vector<int> rows;
    // Nodes without a visible row number are left out, so the result can be shorter than
    // selectedNodes.
    for (Node* node : selectedNodes())
        if (int row = indexOfNode(node); row >= 0)
            rows.push_back(row);
    return rows;
}

void LCocoaOutlineViewManager::selectNodes(const NodeList& nodes, bool extend) {
    QItemSelection selection;
    int lastColumn = m_pModel->columnCount({}) - 1;
    // Without columns there is no index to select, and the selection is left as it is.
    if (lastColumn < 0)
        return;
    for (Node* node : nodes) {
        QModelIndex first = m_pModel->IndexOfNode(node, 0);
        // The range spans the full row, which selectedNodes depends on when it asks for completely
        // selected rows. Nodes the view has not been shown yet have no valid index and are
        // skipped.
        if (first.isValid())
            selection.select(first, first.siblingAtColumn(lastColumn));
    }
    // The ranges are applied in one call, so the view reports one change. Without extend, an empty
    // list clears the selection.
    m_pView->selectionModel()->select(selection, extend ? QItemSelectionModel::Select
                                                        : QItemSelectionModel::ClearAndSelect);
}

void LCocoaOutlineViewManager::selectRow(int row, bool extend) {
    // The number refers to the live tree, so it can name a row that has no index in the view until
    // the next reload.
    Node* node = treeNodeOfRow(row);
    if (!node)
        return;
    selectNodes({node}, extend);
    QModelIndex index = m_pModel->IndexOfNode(node);
    if (index.isValid())
        m_pView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void LCocoaOutlineViewManager::deselectAll() {
    m_pView->selectionModel()->clearSelection();
}

void LCocoaOutlineViewManager::outlineViewSelectionDidChange() {
    if (m_bIgnoreSelectionChangeNotification) {
        // Records that a change came in while notifications were held back.
        m_bReceivedSelectionChangeNotification = true;
        return;
    }
    sendCommand(m_selectionChangeCommand);
}

// --- Sorting ---

int LCocoaOutlineViewManager::compareTexts(const QString& a, const QString& b) const {
    return NumericCompare()(a, b);
}

// Sorts an index list and not the rows themselves, so that each text is fetched and converted
// once. Cells without text sort as empty. Node addresses do not change, so saved selections stay
// usable, but the view shows the new order only after a reload.
void LCocoaOutlineViewManager::SortChildren(Node* node, const SortDescriptor& descriptor) {
    const size_t n = node->children.size();
    std::vector<QString> keys(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string* text = node->children[i]->row->getColumnText(descriptor.dataColumn);
        keys[i] = text ? QString::fromStdString(*text) : QString();
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    const NumericComparison& compare = NumericCompare();
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int r = compare(keys[a], keys[b]);
        // Descending swaps the test instead of reversing the result, so rows with equal texts keep
        // their previous order both ways.
        return descriptor.ascending ? r < 0 : r > 0;
    });
    std::vector<std::unique_ptr<Node>> sorted(n);
    // order[i] names the old position of the row that goes to place i: the keys "b10", "b2", "b2"
    // sorted ascending give 1, 2, 0.
    for (size_t i = 0; i < n; ++i)
        sorted[i] = std::move(node->children[order[i]]);
    node->children = std::move(sorted);
    for (const auto& child : node->children)
        if (child->HasChildren())
            SortChildren(child.get(), descriptor);
}

void LCocoaOutlineViewManager::sortDescriptorsDidChange(SortDescriptor descriptor) {
    // With a header that is not sortable, the request is dropped and not remembered for sortRows.
    if (!m_pView->sortableHeader())
        return;
    endRowEditing();
    m_sort = descriptor;
    m_bHasSort = true;
    int section = modelColumnOfData(descriptor.dataColumn);
    m_pView->header()->setSortIndicatorShown(true);
    m_pView->header()->setSortIndicator(section, descriptor.ascending ? Qt::AscendingOrder
                                                                      : Qt::DescendingOrder);
    // Read before the children move, so that in a tree the list, whose first node becomes the
    // current one, has the order the user saw.
    NodeList keep = selectedNodes();
    SortChildren(&m_root, descriptor);
    // Pending additions take their place at this reload too.
    m_bReloadQueued = false;
    m_arrSelectedRowsQueued.clear();
    m_bHasSelectedRowsQueued = false;
    reloadAndRestoreGivenSelections(&keep);
}

void LCocoaOutlineViewManager::sortRows() {
    // Repeats the last sort, for instance to bring rows added since into place; before a first
    // sort it does nothing.
    if (m_bHasSort)
        sortDescriptorsDidChange(m_sort);
}

// --- Commands ---

void LCocoaOutlineViewManager::sendCommand(int id) {
    LSendCommand(m_pView, id, 0, pWindow);
}

void LCocoaOutlineViewManager::viewClicked(Qt::MouseButton button, bool doubleClick) {
    // The right button is tested first, so a double click with it still gives the right-click
    // command. A negative id means no command for that action.
    int id = button == Qt::RightButton ? m_rightClickCommand
             : doubleClick             ? m_doubleClickCommand
                                       : m_clickCommand;
    if (id >= 0 && pWindow)
        LPostCommand(id, 0, pWindow);
}

void LCocoaOutlineViewManager::handleCheckboxClick(Node*, bool) {
    // The command carries neither the row nor its new state.
    sendCommand(m_checkStateChangeCommand);
}

bool LCocoaOutlineViewManager::isItemExpandable(const Node* node) const {
    // The row's flag decides, not its children, so a row that is still empty can count as
    // expandable.
    return node->row && node->row->canHaveChildRows;
}

void LCocoaOutlineViewManager::itemExpanded(Node* node, bool expanded) {
    if (!node || !node->row)
        return;
    // Row numbering and reloads read this flag, so it has to follow each change the view reports.
    node->row->expanded = expanded;
    endRowEditing();
}

// --- Images ---

void LCocoaOutlineViewManager::setImageList(const std::vector<QPixmap>& images) {
    m_images = images;
    // Keeps one source entry per image, so both lists share their indexes. Null means unknown, and
    // setIcons never matches it.
    m_imageSources.assign(images.size(), nullptr);
}

void LCocoaOutlineViewManager::setImages(const uint32_t* ids) {
    for (; ids && *ids; ++ids) {
        QImage image = LQtLoadResourceImage(std::to_string(*ids).c_str());
        // The id list ends at 0. An image that fails to load takes no index, so later ones move
        // up: if the first of two ids fails on an empty list, the second becomes image 0.
        if (image.isNull())
            continue;
        m_images.push_back(QPixmap::fromImage(image));
        m_imageSources.push_back(nullptr);
    }
}

int LCocoaOutlineViewManager::setIcon(const LGuiIcon* icon) {
    if (!icon)
        return -1;
    QImage image = LQtImageFromPlatformImage(icon->image.GetPlatformImage());
    if (image.isNull())
        return -1;
    m_images.push_back(QPixmap::fromImage(image));
    // The platform image pointer is kept as an identity for setIcons to compare with.
    m_imageSources.push_back(icon->image.GetPlatformImage());
    return int(m_images.size()) - 1;
}

void LCocoaOutlineViewManager::setIcons(const LGuiIcon* icons, int count) {
    for (int i = 0; icons && i < count; ++i) {
        const void* source = icons[i].image.GetPlatformImage();
        // An icon whose platform image is already listed is skipped, also when it is repeated
        // within the array: A, B, A on an empty list adds images 0 and 1. Positions in the array
        // are therefore not always image indexes.
        if (source &&
            std::find(m_imageSources.begin(), m_imageSources.end(), source) == m_imageSources.end())
            setIcon(&icons[i]);
    }
}
