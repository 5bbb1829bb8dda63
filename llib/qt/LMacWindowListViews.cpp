// The window's list-view operations: creating and setting up a list, its columns and
// stored widths, the command registrations and the row iterators.
#include "llib/qt/LMacWindowListViews.h"

#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LListViewClickMonitor.h"
#include "llib/qt/LMacWindowListLookup.h"
#include "llib/qt/LScreens.h"

namespace {
// Where a list waits until the layout moves it.
const QRect kParkingFrame(0, 0, 500, 30);

} // namespace

// --- Creation and set-up ---

void LMacWindow::AddList(int id) {
    AddList(id, LListFlags{});
}

// Without a content view nothing is created, and no error is reported. The new list is not kept
// here; later calls find it by its id.
void LMacWindow::AddList(int id, const LListFlags& flags) {
    if (hWindow)
        LCocoaListViewImpl::Create(*this, id, flags, kParkingFrame);
}

void LMacWindow::AddList(int id, const LListFlags& flags, int x, int y, int w, int h) {
    // With Qt's logical pixels a point is a pixel: the frame is already whole pixels.
    if (hWindow)
        LCocoaListViewImpl::Create(*this, id, flags, QRect(x, y, w, h));
}

// The cast gives the null name its type, which picks the overload with a settings name.
void LMacWindow::LVInit(int id, const LVColDynamicGlobal* columns) {
    LVInit(id, columns, static_cast<const char*>(nullptr));
}

// AddList must come first: with no list under the id this does nothing. The operations that need a
// manager have no effect, or answer their empty value, until this has run.
void LMacWindow::LVInit(int id, const LVColDynamicGlobal* columns, const char* settingsName) {
    if (LCocoaListViewImpl* list = LListOfId(*this, id))
        LCocoaListViewManager::Create(list, columns, settingsName, this);
}

void LMacWindow::LVInit(int id, const LVColDynamicGlobal* columns,
                        LListViewExtColumnHandler& handler, const LVExtCol* extColumns, bool) {
    LVInit(id, columns, nullptr, handler, extColumns, false);
}

// The handler is set up last, when the list has its manager and its own columns. The bool has no
// effect: false is passed on whatever the caller gives.
void LMacWindow::LVInit(int id, const LVColDynamicGlobal* columns, const char* settingsName,
                        LListViewExtColumnHandler& handler, const LVExtCol* extColumns, bool) {
    LVInit(id, columns, settingsName);
    handler.LVExtColumnHandlerInitFromWindow(this, id, extColumns, false);
    handler.LVExtColumnHandlerInitDropDownHandlerFromWindow(this, id, extColumns);
}

void LMacWindow::LVDestroy(int id) {
    LVDestroy(id, nullptr);
}

// Takes the manager off the list but does not remove the list view itself. A list without a
// manager is left alone, its widths unsaved.
void LMacWindow::LVDestroy(int id, const char* settingsName) {
    LCocoaListViewImpl* list = LListOfId(*this, id);
    LCocoaListViewManager* manager = list ? list->manager() : nullptr;
    if (!manager)
        return;
    // The click handler is found through the manager and the widths are read from it, so both
    // steps come while it is still attached.
    LCocoaListControlClickHandler::destroyClickHandler(manager);
    manager->saveColumnWidths(settingsName);
    // The drag handler and the manager point at each other. Both links are cut, so that a drag
    // handler living longer does not reach a manager that has been taken off its list.
    if (LListViewDragHandler* drag = manager->lvDragHandler()) {
        drag->listId = -1;
        drag->pManager = nullptr;
        manager->setLvDragHandler(nullptr);
    }
    // This comes last because the steps above still use the manager, which may not outlast the
    // call.
    list->setBaseManager(nullptr);
}

// The grid-line style appears as alternating row colours. Setters like this one that go through
// LListOfId need only the view and can be called before LVInit; those through LListManagerOfId
// cannot.
void LMacWindow::LVSetStyleGridLines(int id) {
    if (LCocoaListViewImpl* list = LListOfId(*this, id))
        list->setAlternatingRowColors(true);
}

void LMacWindow::LVSetStyleCheck(int id) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setHasCheckboxColumn(true);
}

void LMacWindow::LVSetCheckColumnTitle(int id, const char* text) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setCheckColumnTitle(text);
}

void LMacWindow::LVSetStyleDefaultText(int id, const char* text) {
    if (LCocoaListViewImpl* list = LListOfId(*this, id))
        list->setDefaultText(text);
}

void LMacWindow::LVShowHeader(int id, bool show) {
    if (LCocoaListViewImpl* list = LListOfId(*this, id))
        list->setHeaderHidden(!show);
}

void LMacWindow::LVSetMultipleSelection(int id, bool allow) {
    if (LCocoaListViewImpl* list = LListOfId(*this, id))
        list->setSingleRowSelection(!allow);
}

// With the sorter gone there is nothing to switch back on here; sorting again takes a new sorter
// set on the manager.
void LMacWindow::LVDisableAutoSorting(int id) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setLvSorter(nullptr);
}

void LMacWindow::LVSetImages(int id, const unsigned* imageIds) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setImages(imageIds);
}

// --- Columns ---

void LMacWindow::LVSetColumnName(int id, unsigned long column, const char* text) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    // The column is unsigned, so a -1 from the caller becomes a huge number and fails this one
    // test along with columns past the end.
    if (manager && column < static_cast<unsigned long>(manager->dataColumnCount()))
        manager->setColumnHeaderTitle(text, int(column));
}

// The manager's widths are in logical units and the caller's in device pixels; the factor is that
// of the list's own screen, and fractions are cut off.
int LMacWindow::LVGetColumnWidth(int id, int column) {
    LCocoaListViewImpl* list = LListOfId(*this, id);
    if (!list || !list->manager())
        return 0;
    return int(list->manager()->getColumnWidth(column) * GetBackingScaleFactor(list));
}

// Fractions are cut off here as well, so a width may not come back exactly: at a factor of 1.5,
// 100 pixels become 66 units, which read back as 99 pixels.
void LMacWindow::LVSetColumnWidth(int id, int column, int pixels) {
    LCocoaListViewImpl* list = LListOfId(*this, id);
    if (list && list->manager())
        list->manager()->setColumnWidth(int(pixels / GetBackingScaleFactor(list)), column);
}

void LMacWindow::LVFitColumnToText(int id, int column, const char* text) {
    LCocoaListViewImpl* list = LListOfId(*this, id);
    if (list && list->manager() && text)
        list->manager()->fitColumnToText(column, QString::fromUtf8(text));
}

void LMacWindow::LVShowColumn(int id, int column, bool show) {
    // The manager's function is told whether to hide the column, hence the negation.
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->showHideColumn(column, !show);
}

bool LMacWindow::LVIsColumnHidden(int id, int column) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    return manager && manager->isColumnHidden(column);
}

void LMacWindow::LVResizeColumns(int id, int count, int columnToStretch, int minWidthPixels) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->resizeColumns(count, columnToStretch, minWidthPixels);
}

void LMacWindow::LVSetColumnOrderArray(int id, int count, const int* order) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->rearrangeColumns(count, order);
}

void LMacWindow::LVGetSubItemBounds(int id, int row, int column, LRectangle& rect) {
    // The rectangle is zeroed first, so a missing list, a list without a manager or an empty cell
    // all answer an empty rectangle.
    rect = {};
    LCocoaListViewImpl* list = LListOfId(*this, id);
    LCocoaListViewManager* manager = list ? list->manager() : nullptr;
    if (!manager)
        return;
    // The caller counts data columns, which need not have the same numbers in the model, so the
    // column is translated first.
    QRect cell = list->getCellBounds(row, manager->modelColumnOfData(column));
    if (cell.isEmpty())
        return;
    double scale = GetBackingScaleFactor(list);
    // Adding 0.5 before the cut rounds to the nearest pixel. Right and bottom are built from the
    // rounded left and top plus the rounded size, so equal cells keep equal sizes wherever they
    // lie. At a factor of 1.5, x 11 and width 21 give left 17, width 32 and right 49.
    rect.left = int(cell.x() * scale + 0.5);
    rect.top = int(cell.y() * scale + 0.5);
    rect.right = rect.left + int(cell.width() * scale + 0.5);
    rect.bottom = rect.top + int(cell.height() * scale + 0.5);
}

// A list without a manager is moved too; only the reload after the move needs one. The column
// table is not used.
void LMacWindow::LVMovePixels(int id, const LVColDynamicGlobal*, int x, int y, int w, int h) {
    if (!LListOfId(*this, id))
        return;
    MoveControlPixels(id, x, y, w, h);
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->reloadAndRestoreSelections();
}

void LMacWindow::LVMovePixels(int id, const LVColDynamicGlobal*, int x, int y, int w, int h,
                              const char* settingsName) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    if (!manager)
        return;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    GetControlPixels(id, cx, cy, cw, ch);
    // An unchanged frame ends here, so a repeated layout neither writes the stored widths nor
    // reads them back.
    if (cx == x && cy == y && cw == w && ch == h)
        return;
    // A move may squeeze the columns: the user's widths come back from the store.
    manager->saveColumnWidths(settingsName);
    // The move must stay between saving and loading, and both must use the same name, or the
    // squeezed widths would be kept.
    MoveControlPixels(id, x, y, w, h);
    manager->loadColumnWidths(settingsName);
}

// --- Command registrations ---

void LMacWindow::HandleLVSelChange(int id, int command) {
    // The command is kept in the manager, so a registration made before LVInit is lost. The same
    // holds for clicks, double clicks and check changes.
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setSelectionChangeCommand(command);
}

// Clicks go through the list's click monitor; the manager's own click commands are the
// tree's.
void LMacWindow::HandleLVClick(int id, int command) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        LCocoaListControlClickHandler::clickHandlerOf(manager)->setClickCommand(command);
}

void LMacWindow::HandleLVDoubleClick(int id, int command) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        LCocoaListControlClickHandler::clickHandlerOf(manager)->setDoubleClickCommand(command);
}

// This command is kept on the list view itself, so it can be registered before LVInit, unlike the
// others.
void LMacWindow::HandleLVRightClick(int id, int command) {
    if (LCocoaListViewImpl* list = LListOfId(*this, id))
        LSetCommandId(list, keyCmdCtrlRightClick, command);
}

void LMacWindow::HandleLVCheckChange(int id, int command) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setCheckStateChangeCommand(command);
}

// --- Iterators ---

LMacWindow::LVIterator::LVIterator(LMacWindow& window, int id, int)
    : m_pList(LListOfId(window, id)) {}

// The manager is asked for anew at each step, so a loop ends when LVDestroy has taken it away or
// the last row is gone.
bool LMacWindow::LVIterator::IsValid() const {
    LCocoaListViewManager* manager = m_pList ? m_pList->manager() : nullptr;
    return manager && manager->rowCount() > 0 && m_row >= 0;
}

void LMacWindow::LVIterator::Next() {
    LCocoaListViewManager* manager = m_pList ? m_pList->manager() : nullptr;
    // The row count is read at each step, so rows added or deleted during the loop are taken into
    // account. With 3 rows the positions run 0, 1, 2 and then -1, where the iterator stays.
    if (m_row >= 0 && (!manager || uint64_t(m_row) + 1 >= manager->rowCount()))
        m_row = -1;
    else if (m_row >= 0)
        ++m_row;
}

int LMacWindow::LVIterator::GetListViewID() const {
    return m_pList && m_pList->manager() ? m_row : -1;
}

LMacWindow::LVSelectedIterator::LVSelectedIterator(LMacWindow& window, int id)
    : m_pList(LListOfId(window, id)) {
    // The selection is taken once, as nodes rather than row numbers, so later changes to it do not
    // disturb the loop.
    if (LCocoaListViewManager* manager = m_pList ? m_pList->manager() : nullptr)
        m_rows = manager->createSelectedRowsArray();
}

LMacWindow::LVSelectedIterator::~LVSelectedIterator() {
    // Ends what createSelectedRowsArray began; each array taken must be handed back while the
    // manager is still there.
    if (LCocoaListViewManager* manager = m_pList ? m_pList->manager() : nullptr)
        manager->endSelectedRowsIteration(m_rows);
}

bool LMacWindow::LVSelectedIterator::IsValid() const {
    LCocoaListViewManager* manager = m_pList ? m_pList->manager() : nullptr;
    // A gap left by a deleted row still counts as valid, so a loop must be ready for GetListViewID
    // to answer -1 and go on with Next.
    return manager && manager->rowCount() > 0 && m_position >= 0 && !m_rows.empty();
}

void LMacWindow::LVSelectedIterator::Next() {
    if (m_position >= 0 && size_t(m_position) + 1 < m_rows.size())
        ++m_position;
    else
        m_position = -1;
}

int LMacWindow::LVSelectedIterator::GetListViewID() const {
    LCocoaListViewManager* manager = m_pList ? m_pList->manager() : nullptr;
    if (!manager || m_position < 0 || size_t(m_position) >= m_rows.size())
        return -1;
    // A row deleted through the iterator leaves a gap.
    LCocoaOutlineViewNode* node = m_rows[size_t(m_position)];
    // The row number is worked out from the node at the time of the call. With rows 2 and 5
    // selected, deleting row 2 makes the second answer 4, which is where that row now is.
    return node ? manager->rowOfNode(node) : -1;
}
