/*
 * Runs a combo box whose callers count choices only, while Qt counts rows that include separators.
 * Public methods take a choice index, turn it into a row with RowOfIndex, work on the row and turn
 * results back with IndexOfRow. Changes to the list remember the selection, alter the rows with
 * signals blocked and then select again, so code that edits the list sends no command. User picks,
 * from the pop-up or by a choice's key, meet in UserPicked, which sends the selection command to
 * the window.
 */
#include "llib/qt/LCocoaPullDownList.h"

#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtImage.h"
#include "llib/qt/LQtText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// Each row carries its caller's number under the first role and its key sequence under the second.
constexpr int kDataRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

} // namespace

LCocoaPullDownListImpl::LCocoaPullDownListImpl(const QRect& rect, LMacWindow* window,
                                               QWidget* parent)
    : QComboBox(parent), pWindow(window) {
    setGeometry(rect);
    setEditable(false);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so selecting from code
    // does not reach UserPicked.
    QObject::connect(this, &QComboBox::activated, this, [this](int row) { UserPicked(row); });
}

// --- Rows and indexes ---

bool LCocoaPullDownListImpl::IsSeparatorRow(int row) const {
    // QComboBox::insertSeparator marks its rows with this text under this role.
    return itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

// With the rows A, separator, B, index 1 gives row 2. A negative index or one past the last choice
// gives -1.
int LCocoaPullDownListImpl::RowOfIndex(int index) const {
    if (index < 0)
        return -1;
    int choice = 0;
    for (int row = 0; row < count(); ++row) {
        if (IsSeparatorRow(row))
            continue;
        if (choice++ == index)
            return row;
    }
    return -1;
}

// The reverse of RowOfIndex: in A, separator, B, row 2 gives index 1 and the separator's row 1
// gives -1.
int LCocoaPullDownListImpl::IndexOfRow(int row) const {
    if (row < 0 || row >= count() || IsSeparatorRow(row))
        return -1;
    int choice = 0;
    for (int r = 0; r < row; ++r)
        if (!IsSeparatorRow(r))
            ++choice;
    return choice;
}

// Row -1 leaves nothing selected. The blocker keeps listeners of the combo box's signals from
// hearing of the change.
void LCocoaPullDownListImpl::SelectRow(int row) {
    QSignalBlocker blocker(this);
    setCurrentIndex(row);
}

// --- Choices ---

int LCocoaPullDownListImpl::addItem(const char* text) {
    // Qt selects the first row added to an empty combo box; selecting the remembered index again
    // keeps an empty selection empty.
    int selected = getSelectedItem();
    {
        QSignalBlocker blocker(this);
        QComboBox::addItem(LQtString(text));
        QComboBox::setItemData(count() - 1, QVariant::fromValue<qulonglong>(kNoData), kDataRole);
    }
    SelectRow(RowOfIndex(selected));
    return getItemCount() - 1;
}

int LCocoaPullDownListImpl::addItem(const char* text, uint64_t data) {
    int index = addItem(text);
    setItemData(data, index);
    return RowOfIndex(index) >= 0 ? index : -1;
}

int LCocoaPullDownListImpl::addItem(const char* text, const LGuiImage& image, uint64_t data) {
    int index = addItem(text, data);
    if (index >= 0) {
        QImage picture = LQtImageFromPlatformImage(image.image.GetPlatformImage());
        if (!picture.isNull())
            setItemIcon(RowOfIndex(index), QIcon(QPixmap::fromImage(picture)));
    }
    return index;
}

int LCocoaPullDownListImpl::addItemWithFont(const char* text, const char* family) {
    int index = addItem(text);
    if (index >= 0) {
        QFont face(LQtString(family));
        // Only the family differs from the application's font, so the choices keep a common point
        // size.
        face.setPointSizeF(QApplication::font().pointSizeF());
        QComboBox::setItemData(RowOfIndex(index), face, Qt::FontRole);
    }
    return index;
}

int LCocoaPullDownListImpl::insertItem(const char* text, int index) {
    int row = RowOfIndex(index);
    // An index without a choice, such as the current number of choices, appends instead, and the
    // result is then the real index.
    if (row < 0)
        return addItem(text);
    int selected = getSelectedItem();
    {
        QSignalBlocker blocker(this);
        QComboBox::insertItem(row, LQtString(text));
        QComboBox::setItemData(row, QVariant::fromValue<qulonglong>(kNoData), kDataRole);
    }
    // The choices from the index on moved one up.
    if (selected >= index)
        ++selected;
    // With choice 2 selected, an insertion at 1 makes it 3. An empty selection stays -1, because
    // index is at least 0 here.
    SelectRow(RowOfIndex(selected));
    return index;
}

void LCocoaPullDownListImpl::deleteItemAtIndex(int index) {
    int row = RowOfIndex(index);
    if (row < 0)
        return;
    int selected = getSelectedItem();
    {
        QSignalBlocker blocker(this);
        removeItem(row);
    }
    // Separators may remain when the last choice goes, so the selection is cleared explicitly to
    // keep it off them.
    if (getItemCount() == 0) {
        SelectRow(-1);
        return;
    }
    if (selected != index)
        selected = selected > index ? selected - 1 : selected;
    else
        // The removed choice was selected: the one before it, or the new first choice.
        selected = std::max(index - 1, 0);
    // With choice 3 selected, deleting 1 selects 2; with choice 2 selected, deleting 2 selects 1.
    // An empty selection stays -1.
    SelectRow(RowOfIndex(selected));
}

void LCocoaPullDownListImpl::deleteAllItems() {
    QSignalBlocker blocker(this);
    clear();
}

void LCocoaPullDownListImpl::addItemSeparator() {
    QSignalBlocker blocker(this);
    // The separator goes in at the end, so the current row number stays right, and -1 is put back
    // if the list was empty.
    int row = currentIndex();
    insertSeparator(count());
    setCurrentIndex(row);
}

void LCocoaPullDownListImpl::insertItemSeparatorAtIndex(int index) {
    int row = RowOfIndex(index);
    if (row < 0)
        return;
    QSignalBlocker blocker(this);
    int selected = currentIndex();
    insertSeparator(row + 1);
    // This works in rows, since a separator changes no choice index. If the separator goes in
    // after row 0, a selection on row 1 moves to row 2.
    setCurrentIndex(selected > row ? selected + 1 : selected);
}

void LCocoaPullDownListImpl::clearSeparators() {
    int selected = getSelectedItem();
    {
        QSignalBlocker blocker(this);
        // Going backwards, a removal shifts only rows that were already checked. The choice index
        // remembered above stays right because separators never count in it.
        for (int row = count() - 1; row >= 0; --row)
            if (IsSeparatorRow(row))
                removeItem(row);
    }
    SelectRow(RowOfIndex(selected));
}

// The text must match exactly, case included; the first of several equal titles wins.
int LCocoaPullDownListImpl::findItem(const char* text) const {
    QString wanted = LQtString(text);
    for (int row = 0; row < count(); ++row)
        if (!IsSeparatorRow(row) && itemText(row) == wanted)
            return IndexOfRow(row);
    return -1;
}

void LCocoaPullDownListImpl::setItemData(uint64_t data, int index) {
    int row = RowOfIndex(index);
    if (row >= 0)
        QComboBox::setItemData(row, QVariant::fromValue<qulonglong>(data), kDataRole);
}

uint64_t LCocoaPullDownListImpl::getItemDataAtIndex(int index) const {
    int row = RowOfIndex(index);
    // A missing choice reads as 0, which the caller cannot tell from a stored 0.
    return row >= 0 ? itemData(row, kDataRole).toULongLong() : 0;
}

int LCocoaPullDownListImpl::findItemWithData(uint64_t data) const {
    for (int row = 0; row < count(); ++row)
        if (!IsSeparatorRow(row) && itemData(row, kDataRole).toULongLong() == data)
            return IndexOfRow(row);
    return -1;
}

void LCocoaPullDownListImpl::getItemTitleAtIndex(int index, char* out) const {
    int row = RowOfIndex(index);
    // A missing choice gives an empty text. The caller's buffer must have room for
    // kLFixedBufferSize.
    LQtCopyText(row >= 0 ? itemText(row) : QString(), out, kLFixedBufferSize);
}

void LCocoaPullDownListImpl::setItemKey(const LKey& key, int index) {
    int row = RowOfIndex(index);
    if (row < 0)
        return;
    char character[8] = {};
    key.GetCharUTF8Lower(character);
    QString text;
    // On macOS Qt calls the Control key Meta and the Command key Ctrl. Command and Shift with the
    // character s therefore give "Ctrl+Shift+S", which can be compared with a typed key event.
    if (key.Modifiers() & kLKeyControl)
        text += QLatin1String("Meta+");
    if (key.Modifiers() & kLKeyCommand)
        text += QLatin1String("Ctrl+");
    if (key.Modifiers() & kLKeyOption)
        text += QLatin1String("Alt+");
    if (key.Modifiers() & kLKeyShift)
        text += QLatin1String("Shift+");
    text += QString::fromUtf8(character).toUpper();
    QComboBox::setItemData(row, QKeySequence::fromString(text, QKeySequence::PortableText),
                           kKeyRole);
}

QKeySequence LCocoaPullDownListImpl::itemKey(int index) const {
    int row = RowOfIndex(index);
    return row >= 0 ? itemData(row, kKeyRole).value<QKeySequence>() : QKeySequence();
}

void LCocoaPullDownListImpl::enableItemAtIndex(int index, bool enable) {
    // The enabled state belongs to the items of QStandardItemModel, the combo box's default model;
    // with another kind of model the call does nothing.
    auto* items = qobject_cast<QStandardItemModel*>(model());
    int row = RowOfIndex(index);
    if (items && row >= 0)
        items->item(row)->setEnabled(enable);
}

void LCocoaPullDownListImpl::enableAllItems(bool enable) {
    auto* items = qobject_cast<QStandardItemModel*>(model());
    for (int row = 0; items && row < count(); ++row)
        if (!IsSeparatorRow(row))
            items->item(row)->setEnabled(enable);
}

bool LCocoaPullDownListImpl::isItemAtIndexEnabled(int index) const {
    auto* items = qobject_cast<QStandardItemModel*>(model());
    int row = RowOfIndex(index);
    // A missing choice counts as disabled.
    return items && row >= 0 && items->item(row)->isEnabled();
}

int LCocoaPullDownListImpl::getItemCount() const {
    int choices = 0;
    for (int row = 0; row < count(); ++row)
        if (!IsSeparatorRow(row))
            ++choices;
    return choices;
}

// --- Selection ---

void LCocoaPullDownListImpl::selectAtIndex(int index) {
    SelectRow(RowOfIndex(index));
}

void LCocoaPullDownListImpl::selectWithTitle(const char* text) {
    int index = findItem(text);
    // An unknown title selects the first choice, or nothing in an empty list.
    SelectRow(RowOfIndex(index >= 0 ? index : 0));
}

int LCocoaPullDownListImpl::getSelectedItem() const {
    return IndexOfRow(currentIndex());
}

void LCocoaPullDownListImpl::getSelectedItemTitle(char* out) const {
    LQtCopyText(getSelectedItem() >= 0 ? currentText() : QString(), out, kLFixedBufferSize);
}

// --- Events ---

void LCocoaPullDownListImpl::UserPicked(int row) {
    // A row that is a separator or out of range sends nothing.
    if (IndexOfRow(row) < 0)
        return;
    LSendCommand(this, m_selectionChangeCommand, 0, pWindow);
}

void LCocoaPullDownListImpl::showPopup() {
    // The command goes out before the pop-up opens, so a handler that runs at once can still
    // change the choices shown. The flag is set before Qt opens the pop-up because focusOutEvent
    // reads it.
    LSendCommandWithKey(this, keyCmdPDLDropDown, pWindow);
    m_bMenuOpen = true;
    QComboBox::showPopup();
}

void LCocoaPullDownListImpl::hidePopup() {
    QComboBox::hidePopup();
    // Qt may also call this with no pop-up open; the flag limits the closed command to one per
    // opening. It is cleared before sending, so a nested call from a handler sends no second one.
    if (!m_bMenuOpen)
        return;
    m_bMenuOpen = false;
    LSendCommandWithKey(this, keyCmdPDLDropDownClosed, pWindow);
}

void LCocoaPullDownListImpl::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // The list's own pop-up taking the focus is no loss of it.
    if (!m_bMenuOpen && event->reason() != Qt::PopupFocusReason)
        LSendCommandWithKey(this, keyCmdTextFocusLost, pWindow);
}

void LCocoaPullDownListImpl::keyPressEvent(QKeyEvent* event) {
    QKeySequence typed(event->keyCombination());
    for (int row = 0; row < count(); ++row) {
        // Disabled choices do not answer to their keys, and a later row with the same key can
        // still match.
        if (IsSeparatorRow(row) || !isItemAtIndexEnabled(IndexOfRow(row)))
            continue;
        QKeySequence key = itemData(row, kKeyRole).value<QKeySequence>();
        if (!key.isEmpty() && key == typed) {
            // The selection changes before the command goes out, so its handler reads the new
            // choice. The command is sent even if that choice was already selected.
            SelectRow(row);
            UserPicked(row);
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}
