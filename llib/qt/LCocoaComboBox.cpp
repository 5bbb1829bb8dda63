/*
 * Turns Qt's edit, focus and popup events into key commands for the window and calls on the box's
 * manager. The manager supplies the entries, which are copied into Qt's own list; the code here
 * keeps the typed text apart from the selected row, so changing one from the program leaves the
 * other alone. Opening the list by mouse goes through ButtonZonePress, which also arms a temporary
 * application-wide filter for the release that follows.
 */
#include "llib/qt/LCocoaComboBox.h"

#include "llib/qt/LInputFormatters.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

// --- LCocoaComboBoxNumberFormatter ---

LCocoaComboBoxNumberFormatter::LCocoaComboBoxNumberFormatter(QLineEdit* field, QObject* parent)
    : QValidator(parent), m_pField(field) {}

bool LCocoaComboBoxNumberFormatter::IsPartialStringValid(const QString& text,
                                                         const QString& before) {
    if (text.isEmpty())
        return true;
    // A deletion is always allowed.
    if (text.size() < before.size())
        return true;
    bool ok = false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // Catches what the digit check cannot: 18446744073709551615 still fits, one more overflows and
    // is refused.
    text.toULongLong(&ok);
    return ok;
}

// Never answers Intermediate, so a text is either taken or refused at once. Without a field the
// earlier text counts as empty and the deletion rule cannot apply.
QValidator::State LCocoaComboBoxNumberFormatter::validate(QString& text, int&) const {
    return IsPartialStringValid(text, m_pField ? m_pField->text() : QString()) ? Acceptable
                                                                               : Invalid;
}

// --- LCocoaComboBoxImpl ---

LCocoaComboBoxImpl::LCocoaComboBoxImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QComboBox(parent), pWindow(window) {
    setGeometry(rect);
    setEditable(true);
    // The manager decides what joins the list.
    setInsertPolicy(QComboBox::NoInsert);
    // The line edit receives its own mouse presses, so the box sees those in the button part only
    // through this filter.
    lineEdit()->installEventFilter(this);
    // textEdited comes from user edits only; texts set with setText send no command.
    QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!pWindow)
            return;
        pWindow->BubbleTipHide();
        LSendCommandWithKey(this, keyCmdTextChanged, pWindow);
    });
    QObject::connect(lineEdit(), &QLineEdit::inputRejected, this, [this] { ShowRefusal(); });
    QObject::connect(this, &QComboBox::activated, this, [this] {
        if (m_pManager)
            m_pManager->comboBoxSelectionDidChange();
    });
}

LCocoaComboBoxImpl::~LCocoaComboBoxImpl() {
    DropOpeningRelease(false);
    lineEdit()->removeEventFilter(this);
}

// The previous manager is destroyed here, before the list is rebuilt from the new one. A null
// manager leaves an empty list but keeps the typed text.
void LCocoaComboBoxImpl::setManager(std::unique_ptr<LCocoaComboBoxManager> manager) {
    m_pManager = std::move(manager);
    ReloadEntries();
}

void LCocoaComboBoxImpl::setIsNumeric(bool numeric) {
    m_bNumeric = numeric;
    setValidator(new LCocoaComboBoxNumberFormatter(lineEdit(), this));
}

QString LCocoaComboBoxImpl::prompt() const {
    return lineEdit()->placeholderText();
}

void LCocoaComboBoxImpl::setPrompt(const char* prompt) {
    lineEdit()->setPlaceholderText(LQtString(prompt));
}

void LCocoaComboBoxImpl::pasteTextOverSelection(const char* text) {
    QLineEdit* field = lineEdit();
    QString inserted = LQtString(text);
    // Without a selection the replaced length is 0 and the text is inserted at the cursor. With
    // "34" selected in "12345", pasting "9" gives "1295" with the "9" selected.
    int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    QString value = field->text();
    value.replace(start, field->selectedText().size(), inserted);
    SetCurrentText(value);
    field->setSelection(start, inserted.size());
}

void LCocoaComboBoxImpl::selectTextFromIndex(int first, int last) {
    QWidget* previous = QApplication::focusWidget();
    bool focused = lineEdit()->hasFocus();
    if (!focused)
        lineEdit()->setFocus(Qt::OtherFocusReason);
    // Qt wants a start and a length: 2 to 4 inclusive becomes start 2, length 3.
    lineEdit()->setSelection(first, last - first + 1);
    if (!focused && previous && previous != lineEdit() && previous != this) {
        previous->setFocus(Qt::OtherFocusReason);
        // The line edit drops its selection with the focus: it is kept for the next one.
        lineEdit()->setSelection(first, last - first + 1);
    }
}

// clear() empties the line edit too, so text and cursor are saved first and put back last, after
// setCurrentIndex has written its own text.
void LCocoaComboBoxImpl::ReloadEntries() {
    QSignalBlocker blocker(this);
    int row = currentIndex();
    QString text = currentText();
    int cursor = lineEdit()->cursorPosition();
    clear();
    int rows = m_pManager ? m_pManager->numberOfItems() : 0;
    for (int r = 0; r < rows; ++r)
        AppendRow(m_pManager->objectValueForItemAtIndex(r));
    // The selection is kept by position, not by content: row 2 survives a reload to three rows but
    // becomes -1 with two.
    setCurrentIndex(row < rows ? row : -1);
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
}

void LCocoaComboBoxImpl::AppendRow(const std::string& text) {
    AppendRows({QString::fromStdString(text)});
}

// Entries between separators are added in one go: "a", "b", separator, "c" becomes two rows, a
// separator, then one row. A separator takes up a row of its own, so Qt's row numbers stay in step
// with the list passed in.
void LCocoaComboBoxImpl::AppendRows(const QStringList& texts) {
    QSignalBlocker blocker(this);
    // Adding the first row makes it current in Qt; the box keeps what it showed.
    int row = currentIndex();
    QString shown = currentText();
    QStringList run;
    for (const QString& text : texts) {
        if (text != QLatin1String(kLComboBoxSeparator)) {
            run.append(text);
            continue;
        }
        addItems(run);
        run.clear();
        insertSeparator(count());
    }
    addItems(run);
    if (currentIndex() != row) {
        setCurrentIndex(row);
        lineEdit()->setText(shown);
    }
}

void LCocoaComboBoxImpl::SelectRow(int row) {
    QSignalBlocker blocker(this);
    QString text = currentText();
    // Qt writes the row's text into the line edit here, hence the saved text.
    setCurrentIndex(row);
    lineEdit()->setText(text);
}

void LCocoaComboBoxImpl::SetCurrentText(const QString& text) {
    QSignalBlocker blocker(this);
    lineEdit()->setText(text);
}

void LCocoaComboBoxImpl::ShowRefusal() {
    // After the refused edit is done with; dropped when the box is gone.
    QPointer<LCocoaComboBoxImpl> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_pManager)
            self->m_pManager->didFailToValidatePartialString(kLNumberOnlyMessage);
    });
}

// The manager is called first, so entries it changes now are already in the list that opens.
void LCocoaComboBoxImpl::showPopup() {
    if (m_pManager)
        m_pManager->comboBoxWillPopUp();
    QComboBox::showPopup();
}

// Also disarms the release filter, so it does not outlive the list. The manager hears of the
// closing only after Qt has hidden the list.
void LCocoaComboBoxImpl::hidePopup() {
    DropOpeningRelease(false);
    QComboBox::hidePopup();
    if (m_pManager)
        m_pManager->comboBoxWillDismiss();
}

// In a box 120 wide, x 100 still belongs to the text and 101 opens the list.
bool LCocoaComboBoxImpl::ButtonZonePress(int x) {
    if (x <= width() - kButtonZone)
        return false;
    showPopup();
    // Armed only if the list really appeared; otherwise there is no release to hold back.
    DropOpeningRelease(view()->isVisible());
    return true;
}

// The filter sits on the application because the release may be delivered to a widget other than
// the box. The early return keeps installing and removing paired.
void LCocoaComboBoxImpl::DropOpeningRelease(bool drop) {
    if (drop == m_bDropRelease)
        return;
    m_bDropRelease = drop;
    if (drop)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void LCocoaComboBoxImpl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && ButtonZonePress(event->position().toPoint().x())) {
        event->accept();
        return;
    }
    // Left of the button part, clicks place the text cursor.
    if (event->button() == Qt::LeftButton) {
        lineEdit()->setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void LCocoaComboBoxImpl::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // Focus coming back from a popup is not a new start of editing.
    if (pWindow && event->reason() != Qt::PopupFocusReason)
        LSendCommandWithKey(this, keyCmdTextFocusSet, pWindow);
}

void LCocoaComboBoxImpl::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // The list taking the focus does not end editing.
    if (event->reason() == Qt::PopupFocusReason || (m_pManager && m_pManager->isPopupMenuOpen()))
        return;
    // The window gets its command before the manager handles the final text.
    if (pWindow)
        LSendCommandWithKey(this, keyCmdTextFocusLost, pWindow);
    if (m_pManager)
        m_pManager->handleEndEditing(currentText().toUtf8().constData());
}

bool LCocoaComboBoxImpl::eventFilter(QObject* watched, QEvent* event) {
    // The application filter also sees events sent to non-widget objects such as windows; skipping
    // them leaves the flag set until the release reaches a widget.
    if (m_bDropRelease && watched->isWidgetType()) {
        // A click opens the list and it stays open; pressing, dragging into the list and
        // releasing there still picks.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Global coordinates are needed since the event's own position is relative to
            // whichever widget received it.
            const bool overBox = rect().contains(mapFromGlobal(mouse->globalPosition().toPoint()));
            // Works once: a release over the box is swallowed, one elsewhere travels on so that
            // the list can take it as a pick.
            DropOpeningRelease(false);
            if (overBox)
                return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            DropOpeningRelease(false);
        }
    }
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The position is relative to the line edit, while the button part is measured in the
            // box's coordinates.
            QPoint at = lineEdit()->mapTo(this, mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && ButtonZonePress(at.x()))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
