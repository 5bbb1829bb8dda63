/*
 * Connects handler objects for sorting, pull-down cells, extended columns and dragging to the
 * manager of a list, which is looked up by window and list id. The init methods register the
 * handler with the manager; later calls go through the manager pointer the handler keeps. If no
 * manager is found, they register nothing. The destructors take a handler out of its manager
 * again, so the manager is not left with a pointer to a destroyed object.
 */
#include "llib/qt/LListViewHandlers.h"

#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaListViewDelegate.h"
#include "llib/qt/LCocoaPullDownList.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LScrollView.h"

#include <QPalette>

#include <vector>

namespace {
// The manager of the list of that id; null without a list or before its columns exist.
LCocoaListViewManager* ListManager(LMacWindow* window, int list) {
    if (!window)
        return nullptr;
    auto* view = window->ScrollableControlGetImplById<LCocoaListViewImpl>(list);
    return view ? view->manager() : nullptr;
}
} // namespace

// --- Sorter ---

int LListViewSorter::LVCompareFunc(LListViewSorter*, const char* a, const char* b) {
    // The comparison is always made in ascending order and its sign turned for descending: an
    // order of -1 becomes 1, and equal texts stay 0.
    int order = LStringCompareLogical(a, b);
    return IsAscending() ? order : -order;
}

LListViewSorter::~LListViewSorter() {
    // Another sorter may have taken over the list in the meantime; its registration must not be
    // cleared.
    if (m_pManager && m_pManager->lvSorter() == this)
        m_pManager->setLvSorter(nullptr);
}

void LListViewSorter::SetManager(LCocoaListViewManager* manager) {
    m_pManager = manager;
}

LCocoaListViewManager* LListViewSorter::GetManager() const {
    return m_pManager;
}

int LListViewSorter::GetSortColumn() const {
    return m_pManager ? m_pManager->getSortColumn() : 0;
}

bool LListViewSorter::IsAscending() const {
    return m_pManager && m_pManager->isSortAscending();
}

// Registers only. The overload with a third argument also calls SortStarting and sorts by the
// initial column.
void LListViewSorter::LVSorterInit(LMacWindow* window, int list) {
    if (LCocoaListViewManager* manager = ListManager(window, list))
        manager->setLvSorter(this);
}

void LListViewSorter::LVSorterInit(LMacWindow* window, int list, const char*) {
    LCocoaListViewManager* manager = ListManager(window, list);
    if (!manager)
        return;
    manager->setLvSorter(this);
    SortStarting();
    // -1 means no initial column: the sorter is registered but the rows keep their order.
    if (m_initialSortColumn != -1)
        manager->sortRowsUsingColumn(m_initialSortColumn);
}

void LListViewSorter::LVSorterSort(int column) {
    // SortStarting runs even when column is -1 or there is no manager, so a call to it does not
    // prove that a sort follows.
    SortStarting();
    if (column != -1 && m_pManager)
        m_pManager->sortRowsUsingColumn(column);
}

void LListViewSorter::LVSorterSort(int column, bool ascending) {
    SortStarting();
    if (column != -1 && m_pManager)
        m_pManager->sortRowsUsingColumn(column, ascending);
}

void LListViewSorter::LVSorterSort() {
    SortStarting();
    if (m_pManager)
        m_pManager->sortRows();
}

// --- Pull-down and extended columns ---

LListViewDropDownHandler::~LListViewDropDownHandler() {
    // One object can be registered in both roles, so each is checked and cleared by itself.
    if (!m_pManager)
        return;
    if (m_pManager->dropDownColumnsHandler() == this)
        m_pManager->setDropDownColumnsHandler(nullptr);
    if (m_pManager->extendedColumnsHandler() == this)
        m_pManager->setExtendedColumnsHandler(nullptr);
}

void LListViewDropDownHandler::SetManager(LCocoaListViewManager* manager) {
    m_pManager = manager;
}

void LListViewDropDownHandler::LVDropDownClear() {
    if (!m_pManager)
        return;
    // Only the cell editor open at the moment is changed: a pull-down if there is one, else a
    // combo box, else nothing.
    if (LCocoaPullDownListImpl* open = m_pManager->cellDelegate()->openedPDL())
        open->deleteAllItems();
    else if (QComboBox* box = m_pManager->cellDelegate()->openedComboBox())
        box->clear();
}

void LListViewDropDownHandler::LVDropDownAddString(const char* text) {
    // Empty text is dropped here, so a blank entry cannot be added this way.
    if (!m_pManager || !text || !*text)
        return;
    // A combo-box cell opening is filled the same way as a pull-down.
    if (LCocoaPullDownListImpl* open = m_pManager->cellDelegate()->openedPDL())
        open->addItem(text);
    else if (QComboBox* box = m_pManager->cellDelegate()->openedComboBox())
        box->addItem(QString::fromUtf8(text));
}

void LListViewDropDownHandler::LVDropDownHandlerInitFromWindow(LMacWindow* window, int list,
                                                               const LVDropDownCol* columns) {
    LCocoaListViewManager* manager = ListManager(window, list);
    if (!manager)
        return;
    manager->setDropDownColumnsHandler(this);
    manager->setDropDownColumns(columns);
}

void LListViewExtColumnHandler::LVExtColumnHandlerInitFromWindow(LMacWindow* window, int list,
                                                                 const LVExtCol* columns, bool) {
    LCocoaListViewManager* manager = ListManager(window, list);
    if (!manager)
        return;
    manager->setExtendedColumnsHandler(this);
    manager->setExtColumns(columns);
}

void LListViewExtColumnHandler::LVExtColumnHandlerInitDropDownHandlerFromWindow(
    LMacWindow* window, int list, const LVExtCol* columns) {
    // Checked before the list is built, since without a manager the result could not be
    // registered. A null columns also ends here, as the loop below reads its first entry.
    if (!ListManager(window, list) || !columns)
        return;
    std::vector<LVDropDownCol> choices;
    // Picks the columns that offer choices and ends the new list with -1 like the source. A
    // pull-down in column 2, some other type in 4 and a combo box in 5 give 2, 5, -1.
    for (const LVExtCol* entry = columns; entry->column >= 0; ++entry)
        if (entry->type == kLVColPullDown || entry->type == kLVColComboBox)
            choices.push_back({entry->column, false});
    // With no such column the function leaves before registering, so a pull-down handler set
    // earlier stays in place.
    if (choices.empty())
        return;
    choices.push_back({-1, false});
    LVDropDownHandlerInitFromWindow(window, list, choices.data());
}

void EvListExtControlShow(QWidget* view, int row, int column, bool click) {
    LMacWindow* window = view ? LMacWindow::GetControlParent(view) : nullptr;
    // The caller may pass the list itself or the scroll view around it; both carry the id used for
    // the lookup. Any other widget leaves the id at -1.
    int list = -1;
    if (auto* listView = dynamic_cast<LCocoaListViewImpl*>(view))
        list = listView->tag();
    else if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(view))
        list = scroll->GetTag();
    if (LCocoaListViewManager* manager = ListManager(window, list))
        manager->showExtControlForRow(row, column, click);
}

// --- Drag ---

LListViewDragHandler::~LListViewDragHandler() {
    // The drag handler is cleared only if it is still this one. If this object is also the current
    // handler of a drag, the session's pointers are reset so that they do not outlive it.
    if (pManager && pManager->lvDragHandler() == this)
        pManager->setLvDragHandler(nullptr);
    if (pCurrentHandler == this)
        DragSessionFinished();
}

void LListViewDragHandler::LVDragInit(LMacWindow* window, int list) {
    // The id is stored before the manager learns of the handler and goes back to -1 if there is no
    // manager.
    listId = list;
    LCocoaListViewManager* manager = ListManager(window, list);
    if (!manager) {
        listId = -1;
        return;
    }
    manager->setLvDragHandler(this);
}

// The flags are ignored; both overloads do the same.
void LListViewDragHandler::LVDragInit(LMacWindow* window, int list, const LListViewDragFlags&) {
    LVDragInit(window, list);
}

void LListViewDragHandler::LVDragDestroy(LMacWindow* window, int list) {
    listId = -1;
    // Only a manager that is still there is told: the list may have gone first.
    LCocoaListViewManager* manager = ListManager(window, list);
    // pManager is only compared, not followed, because its object may be gone; the calls go
    // through the manager just looked up. Setting pManager to null afterwards also keeps the
    // destructor away from it.
    if (manager && manager == pManager && manager->lvDragHandler() == this)
        manager->setLvDragHandler(nullptr);
    pManager = nullptr;
}

void LListViewDragHandler::DragSessionFinished() {
    pCurrentHandler = nullptr;
    draggedListview = nullptr;
}

// --- Colours ---

void LListViewAlternateColorHandler::LVAlternateColorInit(LMacWindow* window, int list,
                                                          const LGuiColor& color) {
    auto* view = window ? window->ScrollableControlGetImplById<LCocoaListViewImpl>(list) : nullptr;
    if (!view)
        return;
    // Works on a copy of the view's palette and replaces only the Base colour, so the text and
    // selection colours stay as they were.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, QColor(color.GetRed8(), color.GetGreen8(), color.GetBlue8()));
    view->setPalette(palette);
}
