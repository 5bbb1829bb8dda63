// The list's extended columns (cell types), opening a cell editor from the program and
// dragging rows.
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaListViewDelegate.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtText.h"

#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>

// Column tables give each column its cell type, and that type decides what opening a cell from the
// program does. A row drag starts in the view's startDrag, which has the manager record its
// handler and view in the statics of LListViewDragHandler and then blocks in Qt's drag loop. While
// it blocks, the view's drag events compare those statics with themselves to recognise the list's
// own rows and pass moves to the manager. Once the loop returns, the manager reports the end point
// to the handler. Callers give data columns, which are turned into model columns before m_columns
// is indexed.
void LCocoaListViewManager::setExtColumns(const LVExtCol* columns) {
    bool anyEditable = false;
    for (const LVExtCol* entry = columns; entry && entry->column >= 0; ++entry) {
        int logical = modelColumnOfData(entry->column);
        // A column the list does not have ends the walk, so the entries after it are not applied.
        if (logical < 0)
            break;
        LCocoaOutlineViewColumn& column = m_columns[size_t(logical)];
        column.type = entry->type;
        column.editable = entry->type == kLVColEditText;
        anyEditable = anyEditable || column.editable;
    }
    // A null table or one without text columns passes false here, so setDropDownColumns, which
    // passes true, has to be called afterwards.
    m_pView->setEditable(anyEditable);
}

void LCocoaListViewManager::setDropDownColumns(const LVDropDownCol* columns) {
    if (!columns || modelColumnOfData(columns->column) < 0)
        return;
    for (const LVDropDownCol* entry = columns; entry->column >= 0; ++entry) {
        int logical = modelColumnOfData(entry->column);
        if (logical < 0)
            break;
        m_columns[size_t(logical)].type = kLVColPullDown;
    }
    m_pView->setEditable(true);
}

void LCocoaListViewManager::showExtControlForRow(int row, int column, bool click) {
    int logical = modelColumnOfData(column);
    if (logical < 0)
        return;
    // Rows added in this turn of the main loop must be in the view first.
    ReloadAndRestoreSelectionsNow(false);
    int type = m_columns[size_t(logical)].type;
    // The handler gets the data column but editItem the model column. A text cell opens whatever
    // click says; the remaining types do nothing here.
    if (type == kLVColClickable && click && m_pExt)
        m_pExt->EvLVClick(row, column);
    else if (type == kLVColEditText)
        listView()->editItem(row, logical);
}

int LCocoaListViewManager::dropRowAtPoint(const QPoint& point) const {
    QModelIndex index = m_pView->indexAt(point);
    if (index.isValid())
        return rowOfNode(LCocoaOutlineViewModel::NodeOf(index));
    // With 5 rows, a point in the empty space below them gives 5, one past the last row, and y =
    // -3 gives 0.
    return point.y() < 0 ? 0 : int(rowCount());
}

QPoint LCocoaListViewManager::viewportToWindowPixels(const QPoint& point) const {
    if (!pWindow || !pWindow->hWindow)
        return point;
    // mapTo needs an ancestor of the viewport as its target, so the view has to be inside this
    // window.
    return m_pView->viewport()->mapTo(pWindow->hWindow->window(), point);
}

void LCocoaListViewManager::dragStarting() {
    if (!m_pDragHandler)
        return;
    // Both statics are set before the handler hears of the start, since dragMoved and isOwnRowDrag
    // depend on draggedListview throughout the drag.
    LListViewDragHandler::pCurrentHandler = m_pDragHandler;
    LListViewDragHandler::draggedListview = m_pView;
    m_pDragHandler->EvLVDragStart(listView()->tag());
}

void LCocoaListViewManager::dragMoved(const QPoint& viewportPoint) {
    if (!m_pDragHandler || LListViewDragHandler::draggedListview != m_pView)
        return;
    QPoint pixels = viewportToWindowPixels(viewportPoint);
    m_pDragHandler->EvLVDragMove(listView()->tag(), pixels.x(), pixels.y());
}

void LCocoaListViewManager::dragSessionEnded(const QPoint& viewportPoint) {
    if (!m_pDragHandler)
        return;
    int list = listView()->tag();
    QPoint pixels = viewportToWindowPixels(viewportPoint);
    // The handler hears of the end twice, first as a drop row and then as a window position,
    // before the session is closed.
    m_pDragHandler->EvLVDragFinish(list, dropRowAtPoint(viewportPoint));
    m_pDragHandler->EvLVDragFinish(list, pixels.x(), pixels.y());
    LListViewDragHandler::DragSessionFinished();
}

// --- The view's side of a row drag ---

void LCocoaListViewImpl::startDrag(Qt::DropActions actions) {
    LCocoaListViewManager* owner = manager();
    if (!owner || !owner->lvDragHandler() || !selectionModel()->hasSelection())
        return;
    owner->dragStarting();
    auto* drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(selectedIndexes()));
    // exec returns only when the drag is over; the move and drop events below arrive meanwhile.
    drag->exec(actions, Qt::MoveAction);
    // Handlers run during exec and may have changed the manager, so the old one is used only if
    // still attached. The end point comes from the cursor because exec returns just the action.
    if (manager() == owner)
        owner->dragSessionEnded(viewport()->mapFromGlobal(QCursor::pos()));
}

// Rows dragged within this list are its own; every other drag goes to the drop target.
bool LCocoaListViewImpl::isOwnRowDrag(const QDropEvent& event) const {
    // source() is null for a drag from another application, so such a drag never counts as the
    // list's own.
    return event.source() && LListViewDragHandler::draggedListview == this;
}

void LCocoaListViewImpl::dragEnterEvent(QDragEnterEvent* event) {
    if (isOwnRowDrag(*event))
        event->acceptProposedAction();
    else
        LCocoaOutlineViewImpl::dragEnterEvent(event);
}

void LCocoaListViewImpl::dragMoveEvent(QDragMoveEvent* event) {
    if (!isOwnRowDrag(*event)) {
        LCocoaOutlineViewImpl::dragMoveEvent(event);
        return;
    }
    if (manager())
        manager()->dragMoved(event->position().toPoint());
    event->acceptProposedAction();
}

// Accepting an own drag moves no rows here; it lets exec return in startDrag, which then reports
// the end.
void LCocoaListViewImpl::dropEvent(QDropEvent* event) {
    // The drop row is reported when the drag ends.
    if (isOwnRowDrag(*event))
        event->acceptProposedAction();
    else
        LCocoaOutlineViewImpl::dropEvent(event);
}

void LCocoaListViewManager::setExtendedColumnsHandler(LListViewExtColumnHandler* handler) {
    m_pExt = handler;
    if (handler)
        handler->SetManager(this);
}

void LCocoaListViewManager::setDropDownColumnsHandler(LListViewDropDownHandler* handler) {
    m_pDropDown = handler;
    if (handler)
        handler->SetManager(this);
}

void LCocoaListViewManager::setLvDragHandler(LListViewDragHandler* handler) {
    m_pDragHandler = handler;
    if (handler)
        handler->pManager = this;
    // The drag-drop mode sets both flags; a drop target keeps drops on.
    m_pView->setDragDropMode(handler ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // This must follow setDragDropMode, because NoDragDrop also turns drops off for a view that
    // has a drop target.
    m_pView->setAcceptDrops(handler || m_pView->dropTarget());
}

void LCocoaListViewManager::NodeRemoving(const Node* node) {
    m_pDelegate->forgetNode(node);
}

void LCocoaListViewManager::bubbleTipCell(int row, int column, const char* text) {
    if (!pWindow || !pWindow->IsWindowValid())
        return;
    Node* node = treeNodeOfRow(row);
    QModelIndex index =
        node ? m_pModel->IndexOfNode(node, modelColumnOfData(column)) : QModelIndex();
    QPoint centre = m_pView->visualRect(index).center();
    // A missing row or column leaves the index invalid, and its centre is then meaningless, so
    // both tests come before the tip is touched.
    if (!index.isValid() || !m_pView->viewport()->rect().contains(centre))
        return;
    LMacWindow::BubbleTip& tip = pWindow->bubbleTip;
    QWidget* top = pWindow->GetCocoaWindow();
    if (!tip.pPanel)
        tip.pPanel = new LCocoaTooltipImpl(QString(), true, top);
    // Hidden first, so that a tip already showing does not display the new text at its old place.
    tip.pPanel->hide();
    tip.pControl = m_pView;
    tip.kind = 0;
    tip.pPanel->setParentWindow(top);
    tip.pPanel->setText(LQtString(text));
    // In a hidden window the tip is prepared with its text and control but not shown.
    if (!pWindow->IsWindowVisible())
        return;
    tip.pPanel->moveToScreenPoint(m_pView->viewport()->mapToGlobal(centre));
    tip.pPanel->show();
}
