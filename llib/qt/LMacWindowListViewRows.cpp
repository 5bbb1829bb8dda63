// The window's list-view operations on rows: adding and reading rows and cells, colours,
// selection and check boxes set by the program, finding rows, and the incremental search.
#include "llib/qt/LMacWindowListViews.h"

#include "llib/gen/LString.h"
#include "llib/qt/LMacWindowListLookup.h"

#include <QScrollBar>

#include <algorithm>

namespace {
// The texts that addRow takes at once; later ones are written cell by cell.
constexpr int kFirstTexts = 10;

// A change of selection made by the program, without the selection command and without
// the view's own scrolling to the current row; a queued reload runs first so that the row
// numbers are those of the rows now.
template <class F>
void SelectQuietly(LCocoaListViewImpl* list, LCocoaListViewManager* manager, F change) {
    // Only the change itself runs with notices ignored and scrolling off; the reload before it
    // runs under the list's usual settings.
    list->runBlockEvenIfSuspended([&] {
        manager->ReloadAndRestoreSelectionsNow(true);
        // All three states are put back as found rather than simply reset, so a call made while
        // notices were already ignored leaves them ignored.
        bool ignored = manager->ignoresSelectionNotices();
        bool received = manager->receivedSelectionNotice();
        bool autoScroll = list->hasAutoScroll();
        manager->setIgnoreSelectionNotices(true);
        list->setAutoScroll(false);
        change();
        list->setAutoScroll(autoScroll);
        manager->setIgnoreSelectionNotices(ignored);
        // A notice noted before the change stays noted; only one that the change itself brought
        // about is cleared.
        if (!received)
            manager->clearReceivedSelectionNotice();
    });
}

// Scrolls the row's top to the top of the view unless the row is wholly in view; -1
// stands for the top of the list.
void ScrollToRowIfHidden(LCocoaListViewImpl* list, int row) {
    // The view's rectangle starts at 0, 0, and the row's bounds are compared in the same
    // coordinates, so a row above the view has a negative y.
    QRect visible = list->viewport()->rect();
    QRect bounds = row >= 0 ? list->getRowBounds(row) : QRect();
    if (row < 0) {
        // The list's origin lies above the view when it is scrolled down.
        bounds = QRect(0, -list->verticalScrollBar()->value(), 0, 0);
    }
    // One edge outside is enough. In a view 200 high, a row at y 190 and 20 high ends at 210 and
    // is scrolled to. For row -1 a list scrolled down by 40 gives y -40 and goes to its top, while
    // at 0 nothing moves.
    if (bounds.x() < visible.x() || bounds.y() < visible.y() ||
        bounds.x() + bounds.width() > visible.x() + visible.width() ||
        bounds.y() + bounds.height() > visible.y() + visible.height())
        list->scrollToRow(row);
}

// The row of the texts up to a null one added; -1 when nothing was added.
int AddRowTexts(LCocoaListViewManager* manager, const char* const* texts) {
    // A first text that is null means no row at all, so an empty array of texts adds nothing.
    if (!manager || !texts || !texts[0])
        return -1;
    int count = 0;
    // The count is tested before the text, so this loop reads no entry past the tenth.
    while (count < kFirstTexts && texts[count])
        ++count;
    int row = manager->addRow(texts, count);
    // With 12 texts addRow takes columns 0 to 9 and this loop writes 10 and 11. With fewer than
    // ten the closing null has been met already, and reading on from the tenth entry could pass
    // the array's end; hence the test for a full count.
    if (row >= 0 && count == kFirstTexts)
        for (int column = kFirstTexts; texts[column]; ++column)
            manager->setItemText(texts[column], row, column);
    return row;
}
} // namespace

// --- Rows and cells ---

int LMacWindow::LVAddRowTexts(int id, const char* const* texts) {
    return AddRowTexts(LListManagerOfId(*this, id), texts);
}

// The unnamed last argument has no effect. The answer is -1 when the id has no list or the list no
// manager yet.
int LMacWindow::LVAddString(int id, const char* text, int image, unsigned long data, int) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    return manager ? manager->addString(text, image, data) : -1;
}

void LMacWindow::LVSetColumnString(int id, int row, int column, const char* text) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setItemText(text, row, column);
}

// Answers the buffer even when there is no list, then holding an empty text, where
// LVGetColumnString answers null.
char* LMacWindow::LVGetString(int id, int row, char* buffer) {
    LVGetColumnString(id, row, 0, buffer);
    return buffer;
}

// The buffer is emptied before the list is looked up, so it must not be null, and after a failed
// lookup it still holds a valid empty text.
char* LMacWindow::LVGetColumnString(int id, int row, int column, char* buffer) {
    *buffer = 0;
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    if (!manager)
        return nullptr;
    manager->getItemText(buffer, row, column);
    return buffer;
}

// Emptied first, so that a reused string does not keep the text of an earlier row when there is no
// list.
void LMacWindow::LVGetColumnString(int id, int row, int column, LStringLongTemplate<char>& text) {
    text.Empty();
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->getItemLongText(text, row, column);
}

// Item data belongs to the row but is stored through column 0; LVGetItemData must read the same
// column.
void LMacWindow::LVSetItemData(int id, int row, unsigned long data) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setItemData(data, row, 0);
}

// A 0 can mean a missing list as well as a row whose data is 0.
unsigned long LMacWindow::LVGetItemData(int id, int row) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    return manager ? manager->getItemData(row, 0) : 0;
}

void LMacWindow::LVDeleteItem(int id, int row) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->deleteRow(row);
}

void LMacWindow::LVClear(int id) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->deleteAllRows();
}

int LMacWindow::LVGetCount(int id) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    return manager ? int(manager->rowCount()) : 0;
}

void LMacWindow::LVSetRowColor(int id, int row, const LGuiColor& color) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setBackgroundColor(row, &color);
}

void LMacWindow::LVSetRowTextColor(int id, int row, const LGuiColor& color) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->setTextColor(row, &color);
}

void LMacWindow::LVUnSetRowTextColor(int id, int row) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->resetTextColor(row);
}

void LMacWindow::LVEnsureVisible(int id, int row) {
    LCocoaListViewImpl* list = LListOfId(*this, id);
    LCocoaListViewManager* manager = list ? list->manager() : nullptr;
    if (!manager)
        return;
    // A queued reload runs first, so that the row number, its node and the node's index all refer
    // to the same rows.
    manager->ReloadAndRestoreSelectionsNow(true);
    QModelIndex index = manager->model()->IndexOfNode(manager->treeNodeOfRow(row));
    // EnsureVisible moves the list no further than needed and not at all for a row in view. A row
    // without a valid index leaves the position alone.
    if (index.isValid())
        list->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void LMacWindow::LVBubbleTipCell(int id, int row, int column, const char* text) {
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, id))
        manager->bubbleTipCell(row, column, text);
}

// --- Selection and check boxes ---

void LMacWindow::LVSetCurSel(int id, int row) {
    LCocoaListViewImpl* list = LListOfId(*this, id);
    LCocoaListViewManager* manager = list ? list->manager() : nullptr;
    if (!manager)
        return;
    // SelectQuietly turns the view's own scrolling off, so the scrolling is done separately after
    // it.
    SelectQuietly(list, manager, [&] {
        if (row == -1)
            manager->deselectAll();
        else
            manager->selectRow(row);
    });
    // The cast keeps the comparison signed, so that -1 passes and takes the cleared list to its
    // top. With 5 rows, row 5 fails the test and nothing scrolls.
    if (row < int(manager->rowCount()))
        ScrollToRowIfHidden(list, row);
}

void LMacWindow::LVSetCurSel(int id, const char* text) {
    LCocoaListViewImpl* list = LListOfId(*this, id);
    LCocoaListViewManager* manager = list ? list->manager() : nullptr;
    if (!manager || !text)
        return;
    // The search runs inside the block, after the reload, so the row found is still the right one
    // when it is selected. It looks in column 0 from row 0; without a match the selection stays as
    // it was, and the list is not scrolled to the row.
    SelectQuietly(list, manager, [&] {
        if (int row = manager->findRowWithText(text, 0, 0); row >= 0)
            manager->selectRow(row);
    });
}

void LMacWindow::LVSelectNone(int id) {
    LCocoaListViewImpl* list = LListOfId(*this, id);
    if (LCocoaListViewManager* manager = list ? list->manager() : nullptr)
        SelectQuietly(list, manager, [&] { manager->deselectAll(); });
}

int LMacWindow::LVGetFirstSel(int id) {
    LCocoaListViewImpl* list = LListOfId(*this, id);
    LCocoaListViewManager* manager = list ? list->manager() : nullptr;
    if (!manager || manager->rowCount() == 0)
        return -1;
    return list->firstSelectedRow();
}

// Without a managed list the buffer keeps its contents; with one it is emptied first, so no
// selection reads as an empty text.
void LMacWindow::LVGetCurSel(int id, char* buffer) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    if (!manager)
        return;
    *buffer = 0;
    int row = LVGetFirstSel(id);
    if (row >= 0)
        manager->getItemText(buffer, row, 0);
}

// Each call fetches the selected rows anew and searches through them; a loop over many rows is
// cheaper with LVSelectedIterator.
bool LMacWindow::LVGetSel(int id, int row) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    if (!manager || row < 0)
        return false;
    std::vector<int> rows = manager->selectedRows();
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

int LMacWindow::LVGetSelCount(int id) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    if (!manager || manager->rowCount() == 0)
        return 0;
    return int(manager->selectedRows().size());
}

void LMacWindow::LVSetCheck(int id, int row, bool check) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    if (!manager)
        return;
    // The reload comes first so that the test below and the change see the current rows; a row
    // that rowAtIndex does not find is left out.
    manager->ReloadAndRestoreSelectionsNow(true);
    if (manager->rowAtIndex(row))
        manager->changeCheckState(row, check);
}

bool LMacWindow::LVGetCheck(int id, int row) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    return manager && manager->rowCount() > 0 && manager->isRowChecked(row);
}

// --- Finding ---

int LMacWindow::LVFindColumnString(int id, int column, const char* text, int start) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    return manager ? manager->findRowWithText(text, column, start) : -1;
}

int LMacWindow::LVFindColumnStringPartialMatchLower(int id, int column, const char* text,
                                                    int start) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    return manager ? manager->findRowWithTextPartialMatch(text, column, start, true) : -1;
}

int LMacWindow::LVFindMultiColumnStringLower(int id, const int* columns, const char* text,
                                             int start, bool partial) {
    LCocoaListViewManager* manager = LListManagerOfId(*this, id);
    return manager ? manager->findRowWithText(text, columns, start, partial, true) : -1;
}

// --- Shared functions of the record lists ---

int LQVLVAddSharedRows(LMacWindow& window, int id, std::shared_ptr<const void> owner, size_t count,
                       int columns, const LQVLVSharedRowTexts& rowAt) {
    // The owner is handed on to the list. Without a manager nothing takes it, the reference ends
    // with this call and the answer is 0.
    LCocoaListViewManager* manager = LListManagerOfId(window, id);
    return manager ? manager->addSharedRows(std::move(owner), count, columns, rowAt) : 0;
}

// Every row's check looks the list up again by its id, so the cost grows with the rows by more
// than the iteration itself.
int LQVLVGetCheckCount(LMacWindow& window, int id) {
    int count = 0;
    for (LMacWindow::LVIterator rows(window, id); rows.IsValid(); rows.Next())
        if (window.LVGetCheck(id, rows.GetListViewID()))
            ++count;
    return count;
}

bool LQVLVFindString(LMacWindow& window, int id, const int* columns, const char* text, int start,
                     int& next) {
    if (text && *text && columns)
        for (const int* column = columns; *column >= 0; ++column) {
            int row = window.LVFindColumnStringPartialMatchLower(id, *column, text, start);
            if (row >= 0) {
                // For a match in the last row this equals the row count, so the caller's next
                // start may lie just past the end.
                next = row + 1;
                // Scrolling by the least distance comes before selecting: LVSetCurSel then leaves
                // a row that is wholly in view where it is, instead of moving it to the top.
                window.LVEnsureVisible(id, row);
                window.LVSetCurSel(id, row);
                return true;
            }
        }
    next = 0;
    // Selecting -1 also takes the list back to its top, in step with the next search starting at
    // row 0.
    window.LVSetCurSel(id, -1);
    return false;
}
