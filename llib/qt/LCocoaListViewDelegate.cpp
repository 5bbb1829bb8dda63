/*
 * Puts an editor into a list cell and reports what the user does there to the window's handlers. A
 * plain press reaches editorEvent, which selects the row and starts the edit; createEditor then
 * builds a text field, pull-down or combo box by the column's type. The text field is tracked as
 * an editor, a node and a data column, so the manager can read or replace its text until
 * destroyEditor reports the end. The two choice widgets call back as their popups open, and their
 * cell is found from their position on screen, so they must lie over the cell they edit.
 */
#include "llib/qt/LCocoaListViewDelegate.h"

#include "llib/qt/LCocoaComboBox.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaPullDownList.h"
#include "llib/qt/LMacWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
class LListCellPullDown : public LCocoaPullDownListImpl {
public:
    LListCellPullDown(LCocoaListViewDelegate* cells, LMacWindow* window, QWidget* parent)
        : LCocoaPullDownListImpl(QRect(), window, parent), m_pCells(cells) {
        // QComboBox sends activated for the user's picks and not for selections made in code, so
        // those made by setEditorData and menuWillOpen are not reported as picks.
        connect(this, &QComboBox::activated, this, [this] { m_pCells->pullDownPicked(this); });
    }
    void showPopup() override {
        // The handler has to fill the entries before the base class shows the popup, which
        // displays what the list holds at that moment.
        m_pCells->menuWillOpen(this);
        LCocoaPullDownListImpl::showPopup();
    }
    void hidePopup() override {
        LCocoaPullDownListImpl::hidePopup();
        m_pCells->menuDidClose();
    }

private:
    LCocoaListViewDelegate* m_pCells;
};

// Unlike the pull-down, it reports the opening and closing of its popup but not the pick.
class LListCellComboBox : public LCocoaComboBoxImpl {
public:
    LListCellComboBox(LCocoaListViewDelegate* cells, LMacWindow* window, QWidget* parent)
        : LCocoaComboBoxImpl(QRect(), window, parent), m_pCells(cells) {}
    void showPopup() override {
        m_pCells->comboBoxWillPopUp(this);
        LCocoaComboBoxImpl::showPopup();
    }
    void hidePopup() override {
        LCocoaComboBoxImpl::hidePopup();
        m_pCells->comboBoxWillDismiss();
    }

private:
    LCocoaListViewDelegate* m_pCells;
};

bool ExtendsSelection(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
}
} // namespace

LCocoaListViewDelegate::LCocoaListViewDelegate(LCocoaListViewManager* manager)
    : QStyledItemDelegate(manager), m_pManager(manager) {}

// Works from the view's column, not the data column. A plain column marked editable is turned into
// kLVColEditText here, so callers need to test the type alone.
int LCocoaListViewDelegate::CellType(const QModelIndex& index) const {
    const auto& columns = m_pManager->columns();
    if (!index.isValid() || size_t(index.column()) >= columns.size())
        return kLVColPlain;
    const LCocoaOutlineViewColumn& column = columns[size_t(index.column())];
    if (column.type == kLVColPlain && column.editable)
        return kLVColEditText;
    return column.type;
}

// Finds the row from the node, so it is right after rows have moved. The outputs are written even
// when the result is false: the check box column has a negative dataColumn and fails here, as does
// a node without a row.
bool LCocoaListViewDelegate::Place(const QModelIndex& index, int& row, int& column) const {
    if (!index.isValid())
        return false;
    row = m_pManager->rowOfNode(LCocoaOutlineViewModel::NodeOf(index));
    column = m_pManager->columns()[size_t(index.column())].dataColumn;
    return row >= 0 && column >= 0;
}

// Returning null means the cell gets no editor, which is the case for plain and clickable columns.
// The choice widgets need a non-const delegate for their callbacks, hence the cast in this const
// override.
QWidget* LCocoaListViewDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    LMacWindow* window = m_pManager->llibWindow();
    int list = m_pManager->listView()->tag();
    switch (CellType(index)) {
    case kLVColPullDown:
        return new LListCellPullDown(const_cast<LCocoaListViewDelegate*>(this), window, parent);
    case kLVColComboBox:
        return new LListCellComboBox(const_cast<LCocoaListViewDelegate*>(this), window, parent);
    case kLVColEditText:
        break;
    default:
        return nullptr;
    }
    auto* field = static_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    int row = -1;
    int column = -1;
    if (!field || !Place(index, row, column))
        return field;
    field->setGeometry(option.rect);
    // The live state is set before the handler is called, so that a handler which reads or sets
    // this cell's text through the manager already reaches the open field.
    m_liveEditor = field;
    m_liveNode = LCocoaOutlineViewModel::NodeOf(index);
    m_liveColumn = column;
    LListViewExtColumnHandler* handler = m_pManager->extendedColumnsHandler();
    const std::string* text = m_liveNode->row->getColumnText(column);
    field->setText(text ? QString::fromStdString(*text) : QString());
    if (handler) {
        handler->EvLVEditInitData(list, column, row);
        handler->EvLVEditTextChanging(list, row, column, text ? text->c_str() : "");
    }
    // The delegate is a child of the manager, so a null owner means this object is going too and
    // must be tested before any member is read. The row is looked up at each keystroke because
    // rows may have moved since the edit began.
    QPointer<LCocoaListViewManager> owner = m_pManager;
    connect(field, &QLineEdit::textEdited, field, [this, owner, field, list](const QString& now) {
        int r = -1;
        int c = -1;
        if (!owner || m_liveEditor != field)
            return;
        r = m_liveNode ? m_pManager->rowOfNode(m_liveNode) : -1;
        c = m_liveColumn;
        if (LListViewExtColumnHandler* h = m_pManager->extendedColumnsHandler(); h && r >= 0)
            h->EvLVEditTextChanging(list, r, c, now.toUtf8().constData());
    });
    return field;
}

// Text fields are left alone here, since createEditor has filled them and the handler may have
// changed the text since. The single entry put into a pull-down is what menuWillOpen later reads
// back as the current title.
void LCocoaListViewDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* pullDown = dynamic_cast<LCocoaPullDownListImpl*>(editor);
    if (!pullDown)
        return;
    // The cell's value is the one entry until the menu opens.
    pullDown->deleteAllItems();
    QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        pullDown->addItem(text.toUtf8().constData());
        pullDown->selectAtIndex(0);
    }
}

// Copies the live state and clears it before calling the handler, so a handler that asks for the
// cell's text gets the stored one and not that of a field about to go. As setModelData is empty,
// EvLVEditLostFocus is how the final text gets out.
void LCocoaListViewDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == m_liveEditor) {
        QString text = m_liveEditor->text();
        const LCocoaOutlineViewNode* node = m_liveNode;
        int column = m_liveColumn;
        m_liveEditor = nullptr;
        m_liveNode = nullptr;
        int row = node ? m_pManager->rowOfNode(node) : -1;
        LListViewExtColumnHandler* handler = m_pManager->extendedColumnsHandler();
        LMacWindow* window = m_pManager->llibWindow();
        if (handler && row >= 0 && column >= 0)
            handler->EvLVEditLostFocus(m_pManager->listView()->tag(), row, column,
                                       text.toUtf8().constData(),
                                       window ? window->hWindow : nullptr);
        if (window && (!handler || (row >= 0 && column >= 0)))
            if (LMacWindow* top = window->GetRealParent())
                top->RedrawWindow();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Walks up from the edited node, so removing an ancestor counts as well. The editor pointer stays
// set: destroyEditor still runs its branch, gets row -1 and sends no end-of-edit notice.
void LCocoaListViewDelegate::forgetNode(const LCocoaOutlineViewNode* gone) {
    for (const LCocoaOutlineViewNode* node = m_liveNode; node; node = node->parent)
        if (node == gone) {
            m_liveNode = nullptr;
            return;
        }
}

// Matches by node rather than row number, so the answer holds while rows are added or removed
// above the edited one.
bool LCocoaListViewDelegate::liveEditorText(const LCocoaOutlineViewNode* node, int column,
                                            std::string& out) const {
    if (!m_liveEditor || node != m_liveNode || column != m_liveColumn)
        return false;
    out = m_liveEditor->text().toStdString();
    return true;
}

// QLineEdit does not send textEdited for setText, so text set from here does not come back to the
// handler as a user's change.
void LCocoaListViewDelegate::setLiveEditorText(const LCocoaOutlineViewNode* node, int column,
                                               const std::string& text) {
    if (m_liveEditor && node == m_liveNode && column == m_liveColumn)
        m_liveEditor->setText(QString::fromStdString(text));
}

bool LCocoaListViewDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    int type = CellType(index);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    bool plainLeft =
        mouse && mouse->button() == Qt::LeftButton && !ExtendsSelection(mouse->modifiers());
    // A click needs a plain left press and release on the same cell. The pressed cell is kept as a
    // persistent index, which follows its row if the model changes in between. Returning false
    // leaves the event unhandled, so the view can still select the row.
    if (type == kLVColClickable && mouse) {
        if (event->type() == QEvent::MouseButtonPress)
            m_pressedClickable = plainLeft ? QPersistentModelIndex(index) : QPersistentModelIndex();
        if (event->type() == QEvent::MouseButtonRelease && plainLeft &&
            m_pressedClickable == index) {
            m_pressedClickable = QPersistentModelIndex();
            int row = -1;
            int column = -1;
            LListViewExtColumnHandler* handler = m_pManager->extendedColumnsHandler();
            if (handler && Place(index, row, column))
                handler->EvLVClick(row, column);
        }
        return false;
    }
    // With Shift, Control or Meta held, plainLeft is false and the press goes on to the base class
    // instead of opening an editor.
    bool editable = type == kLVColEditText || type == kLVColPullDown || type == kLVColComboBox;
    if (editable && m_pManager->listView()->editable() && plainLeft &&
        event->type() == QEvent::MouseButtonPress) {
        // A click into an editable cell selects its row alone, then edits the cell.
        LCocoaListViewImpl* view = m_pManager->listView();
        m_pManager->selectRow(m_pManager->rowOfNode(LCocoaOutlineViewModel::NodeOf(index)));
        view->setCurrentIndex(index);
        view->edit(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void LCocoaListViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    // The row's own text colour wins over the style's.
    QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.isValid() && !(option.state & QStyle::State_Selected)) {
        cell.palette.setColor(QPalette::Text, foreground.value<QColor>());
    }
    QStyledItemDelegate::paint(painter, cell, index);
}

// Maps a point one pixel inside the editor to the viewport and asks which cell lies there. An
// editor whose corner is at (100, 40) in the viewport is looked up at (101, 41).
bool LCocoaListViewDelegate::PlaceOfEditor(const QWidget* editor, int& row, int& column) const {
    QAbstractItemView* view = m_pManager->listView();
    QPoint inside = view->viewport()->mapFromGlobal(editor->mapToGlobal(QPoint(1, 1)));
    return Place(view->indexAt(inside), row, column);
}

// The title is saved before the list is emptied and selected again by text, since the index
// changes: the lone entry was at 0 and may now be the fourth. Without a handler or a cell the
// single entry stays. EvLVDropDownInitData takes the column before the row, while
// EvLVDropDownSelectionChanged takes the row first.
void LCocoaListViewDelegate::menuWillOpen(LCocoaPullDownListImpl* cell) {
    LListViewDropDownHandler* handler = m_pManager->dropDownColumnsHandler();
    if (!handler)
        return;
    int row = -1;
    int column = -1;
    if (!PlaceOfEditor(cell, row, column))
        return;
    char title[260];
    cell->getSelectedItemTitle(title);
    m_openedPDL = cell;
    cell->deleteAllItems();
    handler->EvLVDropDownInitData(m_pManager->listView()->tag(), column, row);
    if (*title)
        cell->selectWithTitle(title);
}

// Asks the extended columns' handler, not the drop-down one that serves pull-downs.
// m_openedComboBox is set before the call so the handler's side can find the box to fill.
void LCocoaListViewDelegate::comboBoxWillPopUp(QComboBox* cell) {
    LListViewExtColumnHandler* handler = m_pManager->extendedColumnsHandler();
    if (!handler)
        return;
    int row = -1;
    int column = -1;
    if (!PlaceOfEditor(cell, row, column))
        return;
    m_openedComboBox = cell;
    cell->clear();
    handler->EvLVDropDownInitData(m_pManager->listView()->tag(), column, row);
}

// Takes the cell from the widget's position and not from m_openedPDL, so it does not matter
// whether the popup has already closed and cleared that pointer.
void LCocoaListViewDelegate::pullDownPicked(LCocoaPullDownListImpl* cell) {
    LListViewDropDownHandler* handler = m_pManager->dropDownColumnsHandler();
    if (!handler)
        return;
    int row = -1;
    int column = -1;
    if (!PlaceOfEditor(cell, row, column))
        return;
    char title[260];
    cell->getSelectedItemTitle(title);
    handler->EvLVDropDownSelectionChanged(m_pManager->listView()->tag(), row, column,
                                          cell->getSelectedItem(), title);
}
