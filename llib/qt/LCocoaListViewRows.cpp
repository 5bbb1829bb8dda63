// The list manager's rows, cells, searches, check boxes, colours and selected-row
// snapshots.
#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaListViewDelegate.h"
#include "llib/qt/LQtText.h"

#include <QHeaderView>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

namespace {
// In pixels: the check box column's starting width and the least it shrinks to when it gets a
// title.
constexpr int kCheckboxColumnWidth = 20;
// The size getItemText passes on as its limit, so its callers must supply a buffer of at least
// this many chars.
constexpr size_t kCellTextBufferSize = 260;

QColor ColorOf(const LGuiColor& color) {
    return QColor(color.GetRed8(), color.GetGreen8(), color.GetBlue8());
}
} // namespace

// --- Rows ---

LCocoaListViewRowModel* LCocoaListViewManager::rowAtIndex(int row) const {
    // The cast relies on the rows of this list being built as LCocoaListViewRowModel, as the
    // adding methods below do. Callers must expect null for a row number without a node.
    Node* node = treeNodeOfRow(row);
    return node ? static_cast<LCocoaListViewRowModel*>(node->row.get()) : nullptr;
}

// Queues a reload instead of doing it at once, so a run of additions can share one. The result is
// the index of the last row.
int LCocoaListViewManager::AppendRow(std::unique_ptr<LCocoaListViewRowModel> row) {
    assignRow(std::move(row), "", -1);
    queueReloadAndRestoreSelections(nullptr);
    return int(rowCount()) - 1;
}

// Texts beyond the data columns are dropped: five texts for a list with three data columns fill
// columns 0 to 2. A null text becomes an empty cell, while a null array or a count below 1 adds
// nothing and gives -1.
int LCocoaListViewManager::addRow(const char* const* texts, int count) {
    if (!texts || count < 1)
        return -1;
    auto row = LCocoaListViewRowModel::Make(m_nDataColumns);
    for (int i = 0; i < count && i < m_nDataColumns; ++i)
        row->getOrCreateItem(i)->text = texts[i] ? texts[i] : "";
    return AppendRow(std::move(row));
}

// The same data value is stored in each cell filled here, so it can be read back from those
// columns. The image goes to column 0; an index outside m_images is ignored and the row is still
// added.
int LCocoaListViewManager::addRow(const char* const* texts, int count, int image, uint64_t data) {
    if (!texts || count < 1)
        return -1;
    auto row = LCocoaListViewRowModel::Make(m_nDataColumns);
    for (int i = 0; i < count && i < m_nDataColumns; ++i) {
        LCocoaOutlineViewItemModel* item = row->getOrCreateItem(i);
        item->text = texts[i] ? texts[i] : "";
        item->data = data;
    }
    if (image >= 0 && size_t(image) < m_images.size()) {
        LCocoaOutlineViewItemModel* item = row->getOrCreateItem(0);
        item->image = image;
        item->canShowImage = true;
    }
    return AppendRow(std::move(row));
}

int LCocoaListViewManager::addString(const char* text, int image, uint64_t data) {
    const char* texts[] = {text};
    return addRow(texts, 1, image, data);
}

// An index outside the current rows appends instead, and the result is then the real place: index
// 7 in a list of 5 rows gives 5. Callers should use the returned index and not the one they
// passed.
int LCocoaListViewManager::insertRow(const char* text, int index, int image, uint64_t data) {
    if (index < 0 || uint64_t(index) >= rowCount())
        return addString(text, image, data);
    auto row = LCocoaListViewRowModel::Make(m_nDataColumns);
    LCocoaOutlineViewItemModel* item = row->getOrCreateItem(0);
    item->text = text ? text : "";
    item->data = data;
    if (image >= 0 && size_t(image) < m_images.size()) {
        item->image = image;
        item->canShowImage = true;
    }
    // The rows selected before the first change of a burst stay selected.
    NodeList keep;
    // The snapshot holds nodes, not row numbers, so the insert below can shift rows without
    // spoiling it. It has to be taken before the tree changes.
    if (!isReloadQueued())
        keep = selectedNodes();
    insertNode(std::move(row), &m_root, index);
    queueReloadAndRestoreSelections(isReloadQueued() ? nullptr : &keep);
    return index;
}

// Adds many rows whose texts belong to the caller's data. The owner is kept in m_textOwners so
// that the strings live on while rows refer to them. For each row, rowAt must return at least as
// many strings as are shared: with 5 offered columns and 3 data columns, that is 3. The result is
// the number of rows added, not an index.
int LCocoaListViewManager::addSharedRows(std::shared_ptr<const void> owner, size_t count,
                                         int columns, const SharedRowTexts& rowAt) {
    const int shared = std::min(columns, m_nDataColumns);
    if (!owner || count == 0 || shared < 1)
        return 0;
    m_textOwners.push_back(std::move(owner));
    m_root.children.reserve(m_root.children.size() + count);
    for (size_t i = 0; i < count; ++i) {
        // Reset for each row, so a callback that leaves it alone gives 0 and not the value of the
        // row before.
        uint64_t data = 0;
        const std::string* texts = rowAt(i, data);
        appendStoredNode(
            LCocoaListViewRowModel::MakeShared(m_rowStorage, m_nDataColumns, texts, shared, data));
    }
    queueReloadAndRestoreSelections(nullptr);
    return int(count);
}

// --- Cells ---

LCocoaOutlineViewItemModel* LCocoaListViewManager::CellItem(int row, int column) const {
    // A valid row may still have no item in a column, so null does not prove a bad position.
    // Methods that write use getOrCreateItem instead.
    if (column < 0 || column >= m_nDataColumns)
        return nullptr;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    return model ? model->itemForColumn(column) : nullptr;
}

// Creates the cell if needed and copies column 0's data into it: if column 0 holds 42, a text set
// in column 2 gives that cell 42 too. An editor open on the cell must get the new text as well,
// because getItemText prefers the editor's text to the stored one. The view is told by model
// column, which can differ from the data column.
void LCocoaListViewManager::setItemText(const char* text, int row, int column) {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (!model || column < 0 || column >= m_nDataColumns)
        return;
    LCocoaOutlineViewItemModel* item = model->getOrCreateItem(column);
    item->text = text ? text : "";
    // Any cell of a row answers the row's data.
    if (LCocoaOutlineViewItemModel* first = model->itemForColumn(0); first && first != item)
        item->data = first->data;
    m_pDelegate->setLiveEditorText(model->treeNode, column, *item->text);
    m_pModel->CellChanged(model->treeNode, modelColumnOfData(column));
}

bool LCocoaListViewManager::LiveEditorText(int row, int column, std::string& out) const {
    Node* node = treeNodeOfRow(row);
    return node && m_pDelegate->liveEditorText(node, column, out);
}

// The text in an open editor wins over the stored text, so callers see what the user has typed so
// far. The output starts out empty and stays so for a bad row or column.
void LCocoaListViewManager::getItemText(char* out, int row, int column) const {
    *out = 0;
    if (row < 0)
        return;
    std::string live;
    if (LiveEditorText(row, column, live))
        return LQtCopyText(QString::fromStdString(live), out, kCellTextBufferSize);
    LCocoaListViewRowModel* model =
        column >= 0 && column < m_nDataColumns ? rowAtIndex(row) : nullptr;
    if (const std::string* text = model ? model->getColumnText(column) : nullptr)
        LQtCopyText(QString::fromStdString(*text), out, kCellTextBufferSize);
}

// Follows the same order as getItemText, open editor first and then the stored text, but without
// the fixed buffer's limit.
void LCocoaListViewManager::getItemLongText(LStringLongTemplate<char>& out, int row,
                                            int column) const {
    out.Empty();
    if (row < 0)
        return;
    std::string live;
    if (LiveEditorText(row, column, live)) {
        out = live.c_str();
        return;
    }
    LCocoaListViewRowModel* model =
        column >= 0 && column < m_nDataColumns ? rowAtIndex(row) : nullptr;
    if (const std::string* text = model ? model->getColumnText(column) : nullptr)
        out = text->c_str();
}

// Creates the cell if it has none yet. The model is not notified, unlike for a text or an image.
void LCocoaListViewManager::setItemData(uint64_t data, int row, int column) {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (model && column >= 0 && column < m_nDataColumns)
        model->getOrCreateItem(column)->data = data;
}

// A bad row or column also gives 0, so the result alone cannot tell that from a stored 0.
uint64_t LCocoaListViewManager::getItemData(int row, int column) const {
    LCocoaListViewRowModel* model =
        column >= 0 && column < m_nDataColumns ? rowAtIndex(row) : nullptr;
    return model ? model->getColumnData(column) : 0;
}

// An image index outside m_images is ignored and the cell keeps the image it had, so passing -1
// does not remove one.
void LCocoaListViewManager::setItemImage(int image, int row, int column) {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (!model || column < 0 || column >= m_nDataColumns || image < 0 ||
        size_t(image) >= m_images.size())
        return;
    LCocoaOutlineViewItemModel* item = model->getOrCreateItem(column);
    item->image = image;
    item->canShowImage = true;
    m_pModel->CellChanged(model->treeNode, modelColumnOfData(column));
}

// The stored index is checked again against the present image list, since an index that was valid
// when set may no longer be.
int LCocoaListViewManager::getItemImage(int row, int column) const {
    if (m_images.empty())
        return -1;
    LCocoaOutlineViewItemModel* item = CellItem(row, column);
    if (!item || item->image < 0 || size_t(item->image) >= m_images.size())
        return -1;
    return item->image;
}

// --- Finding ---

namespace {
// An empty text matches any cell. The exact form compares bytes, so "ab" matches "abc" but not
// "Abc"; the other goes through QString so that letters outside ASCII are folded as well.
bool PrefixMatch(const std::string& cell, const char* text, bool ignoreCase) {
    if (!ignoreCase)
        return std::strncmp(cell.c_str(), text, std::strlen(text)) == 0;
    return QString::fromStdString(cell).startsWith(QString::fromUtf8(text), Qt::CaseInsensitive);
}

bool WholeMatch(const std::string& cell, const char* text, bool ignoreCase) {
    if (!ignoreCase)
        return cell == text;
    return QString::fromStdString(cell).compare(QString::fromUtf8(text), Qt::CaseInsensitive) == 0;
}
} // namespace

// Matches the whole text with its case. It takes a startRow of -1, which the other searches here
// refuse.
int LCocoaListViewManager::findRowWithText(const char* text, int column, int startRow) const {
    if (startRow < -1 || !text || column < 0 || column >= m_nDataColumns)
        return -1;
    return searchForTreeNode(startRow, [&](Node* node) {
        const std::string* cell = node->row->getColumnText(column);
        return cell && *cell == text;
    });
}

int LCocoaListViewManager::findRowWithTextPartialMatch(const char* text, int column, int startRow,
                                                       bool ignoreCase) const {
    if (startRow < 0 || !text || column < 0 || column >= m_nDataColumns)
        return -1;
    return searchForTreeNode(startRow, [&](Node* node) {
        const std::string* cell = node->row->getColumnText(column);
        return cell && PrefixMatch(*cell, text, ignoreCase);
    });
}

// The column list must end with a negative number, as in {0, 2, -1}, or the loop runs past its
// end. Columns the list does not have are skipped, and a row matches as soon as one of the wanted
// columns does.
int LCocoaListViewManager::findRowWithText(const char* text, const int* columns, int startRow,
                                           bool partialMatch, bool ignoreCase) const {
    if (startRow < 0 || !text || !columns)
        return -1;
    std::vector<int> wanted;
    for (const int* column = columns; *column >= 0; ++column)
        if (*column < m_nDataColumns)
            wanted.push_back(*column);
    return searchForTreeNode(startRow, [&](Node* node) {
        for (int column : wanted) {
            const std::string* cell = node->row->getColumnText(column);
            if (cell && (partialMatch ? PrefixMatch(*cell, text, ignoreCase)
                                      : WholeMatch(*cell, text, ignoreCase)))
                return true;
        }
        return false;
    });
}

// A cell without an item does not match, not even when 0 is searched for.
int LCocoaListViewManager::findRowWithData(uint64_t data, int column, int startRow) const {
    if (startRow < 0 || column < 0 || column >= m_nDataColumns)
        return -1;
    return searchForTreeNode(startRow, [&](Node* node) {
        LCocoaOutlineViewItemModel* item = node->row->itemForColumn(column);
        return item && item->data == data;
    });
}

// Looks in column 0 for the exact text and deletes at most one row per call, even if several carry
// it.
void LCocoaListViewManager::deleteRowWithText(const char* text) {
    int row = findRowWithText(text, 0, 0);
    if (row >= 0)
        deleteRow(row);
}

// --- Check boxes ---

void LCocoaListViewManager::setHasCheckboxColumn(bool has) {
    // Works one way: the column can be added once, and passing false does not take it away.
    if (!has || m_bHasCheckboxColumn)
        return;
    m_bHasCheckboxColumn = true;
    int logical = int(m_columns.size());
    // The column goes to the end of m_columns so that the others keep their logical indexes, and
    // is then moved to the front on screen. With three columns it becomes logical 3 at visual
    // place 0. The model's begin and end calls must enclose the push_back, and the header can be
    // adjusted only after them, when it knows the new section.
    m_pModel->AddColumnsBegin(logical, logical);
    LCocoaOutlineViewColumn column;
    column.identifier = QString::fromLatin1(kLVCheckboxColumnID);
    column.minWidth = kCheckboxColumnWidth;
    m_columns.push_back(column);
    m_pModel->AddColumnsEnd();
    header()->moveSection(header()->visualIndex(logical), 0);
    header()->setSectionResizeMode(logical, QHeaderView::Fixed);
    header()->resizeSection(logical, kCheckboxColumnWidth);
}

void LCocoaListViewManager::setCheckColumnTitle(const char* title) {
    // The check box column is recognised by its negative dataColumn, the others being tied to
    // data. The title is set before the size hint is asked for, so the hint measures the new text:
    // a hint of 46 gives a width of 46, one of 12 gives 20.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].dataColumn < 0) {
            m_columns[i].title = QString::fromUtf8(title ? title : "");
            m_pModel->HeaderChanged(int(i));
            // A title wider than the box widens the column.
            const int wanted = std::max(kCheckboxColumnWidth, header()->sectionSizeHint(int(i)));
            m_columns[i].minWidth = wanted;
            header()->resizeSection(int(i), wanted);
        }
}

// Sends no command, in contrast to a click handled by handleCheckboxClick. The state is stored
// even if the row's box is hidden.
void LCocoaListViewManager::changeCheckState(int row, bool check) {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (!m_bHasCheckboxColumn || !model)
        return;
    model->checkboxState = check;
    m_pModel->RowChanged(model->treeNode);
}

// A row whose box is hidden counts as unchecked, whatever state it has stored.
bool LCocoaListViewManager::isRowChecked(int row) const {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    return m_bHasCheckboxColumn && model && model->showCheckBox && model->checkboxState;
}

// Leaves checkboxState alone, so a box that is hidden and shown again comes back with its earlier
// state.
void LCocoaListViewManager::showCheck(int row, bool show) {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (!m_bHasCheckboxColumn || !model)
        return;
    model->showCheckBox = show;
    m_pModel->RowChanged(model->treeNode);
}

// The command does not carry the node or its new state, so the receiver has to ask the list, for
// example with isRowChecked.
void LCocoaListViewManager::handleCheckboxClick(Node*, bool) {
    sendCommand(checkStateChangeCommand());
}

// --- Colours ---

void LCocoaListViewManager::setBackgroundColor(int row, const LGuiColor* color) {
    // A null colour removes the row's own one, which is how resetBackgroundColor works. The reload
    // happens at once and is not queued as it is for added rows.
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (!model)
        return;
    model->backgroundColor.reset();
    if (color)
        model->backgroundColor = ColorOf(*color);
    reloadAndRestoreSelections();
}

// Follows setBackgroundColor: null goes back to having no colour of its own, and the list reloads
// at once.
void LCocoaListViewManager::setTextColor(int row, const LGuiColor* color) {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (!model)
        return;
    model->textColor.reset();
    if (color)
        model->textColor = ColorOf(*color);
    reloadAndRestoreSelections();
}

void LCocoaListViewManager::resetBackgroundColor(int row) {
    setBackgroundColor(row, nullptr);
}

void LCocoaListViewManager::resetTextColor(int row) {
    setTextColor(row, nullptr);
}

// Tells whether a colour was set, not which one, so black counts as set.
bool LCocoaListViewManager::isBackgroundColorSet(int row) const {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    return model && model->backgroundColor;
}

bool LCocoaListViewManager::isTextColorSet(int row) const {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    return model && model->textColor;
}

// --- Selection ---

void LCocoaListViewManager::outlineViewSelectionDidChange() {
    LCocoaOutlineViewManager::outlineViewSelectionDidChange();
    listView()->viewport()->update(listView()->backgroundImageRect());
}

// Row numbers shift as rows come and go, so the delegate holds on to nodes and asks here when it
// needs the number.
int LCocoaListViewManager::rowOfNode(const Node* node) const {
    return indexOfNode(node);
}

LCocoaOutlineViewManager::NodeList LCocoaListViewManager::createSelectedRowsArray() const {
    return selectedNodes();
}

// Ends a pass over the array from createSelectedRowsArray. The notice is cleared first, so it is
// used up even if no command follows. The command goes out if something is still selected and
// differs from the array. Entries nulled by deleteRowUsingIterator count as a difference: {A,
// null, C} is not equal to {A, C}.
void LCocoaListViewManager::endSelectedRowsIteration(const NodeList& rows) {
    if (!receivedSelectionNotice())
        return;
    clearReceivedSelectionNotice();
    if (rows.empty())
        return;
    NodeList now = selectedNodes();
    if (!now.empty() && now != rows)
        sendCommand(selectionChangeCommand());
}

// The index is a place in the given array, or among the top-level rows if there is no array. Nodes
// below the top level are not deleted.
void LCocoaListViewManager::deleteRowUsingIterator(int index, NodeList* rows) {
    if (index < 0)
        return;
    // Editing ends while the row still exists; afterwards the editor would refer to a node that is
    // gone.
    endRowEditing();
    Node* node = nullptr;
    if (rows)
        node = size_t(index) < rows->size() ? (*rows)[size_t(index)] : nullptr;
    else if (size_t(index) < m_root.children.size())
        node = m_root.children[size_t(index)].get();
    if (!node || !node->row || node->parent != &m_root)
        return;
    // The earlier setting is remembered and put back, instead of being switched off, so a caller
    // that already ignores notices goes on doing so. The used entry is nulled and not erased: the
    // other indexes stay valid, and a second call with the same index does nothing.
    bool ignored = ignoresSelectionNotices();
    if (rows)
        setIgnoreSelectionNotices(true);
    // The other selected rows stay selected whatever their place.
    deleteNode(node);
    if (rows) {
        (*rows)[size_t(index)] = nullptr;
        setIgnoreSelectionNotices(ignored);
    }
}
