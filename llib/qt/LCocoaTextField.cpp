/*
 * Implements the shared text-field messages, the label and the two line inputs. Typed edits arrive
 * through Qt's textEdited signal and program edits through setText; in the plain input both meet
 * in TextDidChange, which marks the field changed and sends the command. A formatter installed as
 * the validator judges input, and must be told of a program's text before the field takes it.
 * Commands are looked up by key on the widget and go out through SendWithKey, with the field's id
 * as a fallback where the caller asks for it.
 */
#include "llib/qt/LCocoaTextField.h"

#include "llib/qt/LInputFormatters.h"
#include "llib/qt/LQtText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

// --- LTextFieldAdditions ---

LTextFieldAdditions* LTextFieldAdditions::From(QWidget* widget) {
    // A run-time cross-cast, as QWidget and this class are unrelated bases; a null widget gives
    // null.
    return dynamic_cast<LTextFieldAdditions*>(widget);
}

void LTextFieldAdditions::getText(char* buffer, size_t length) const {
    LQtCopyText(text(), buffer, length);
}

void LTextFieldAdditions::getTextLong(LStringLongTemplate<char>& out) const {
    out = text().toUtf8().constData();
}

size_t LTextFieldAdditions::getTextLength() const {
    // Counts UTF-8 bytes, not characters, without the terminator: "é" counts as 2.
    return static_cast<size_t>(text().toUtf8().size());
}

int LTextFieldAdditions::getInt() const {
    return LQtLeadingInt(text());
}

void LTextFieldAdditions::setTextAlignment(int alignment) {
    ApplyHorizontalAlignment(alignment == 1   ? Qt::AlignRight
                             : alignment == 2 ? Qt::AlignHCenter
                                              : Qt::AlignLeft);
}

// --- LCocoaTextStaticImpl ---

LCocoaTextStaticImpl::LCocoaTextStaticImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QLabel(parent), pWindow(window) {
    setGeometry(rect);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColor(palette().color(QPalette::WindowText));
}

void LCocoaTextStaticImpl::setText(const char* text) {
    QLabel::setText(LQtString(text));
}

// Qt keeps both directions in one value, so each half is stored and the two are joined again
// whenever one changes. Alignment 2 with vertical alignment 2 gives AlignHCenter | AlignBottom.
void LCocoaTextStaticImpl::ApplyHorizontalAlignment(Qt::Alignment alignment) {
    m_horizontal = alignment;
    setTextVertAlignment(m_vAlign);
}

void LCocoaTextStaticImpl::setTextVertAlignment(int vAlign) {
    m_vAlign = vAlign;
    Qt::Alignment vertical = vAlign == 1   ? Qt::AlignVCenter
                             : vAlign == 2 ? Qt::AlignBottom
                                           : Qt::AlignTop;
    setAlignment(m_horizontal | vertical);
}

void LCocoaTextStaticImpl::setTextColor(const QColor& color) {
    QPalette colours = palette();
    // All three groups get the colour, so Qt's own disabled shade never shows through; changeEvent
    // does the greying instead.
    colours.setColor(QPalette::Active, QPalette::WindowText, color);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, color);
    colours.setColor(QPalette::Disabled, QPalette::WindowText, color);
    setPalette(colours);
}

QColor LCocoaTextStaticImpl::textColor() const {
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void LCocoaTextStaticImpl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Only a label in the standard colour or the grey follows its state: one given
        // a colour of its own keeps it.
        QColor standard = QApplication::palette(this).color(QPalette::Active, QPalette::WindowText);
        // A red label stays red when disabled. One in the standard colour turns to 160, 160, 160
        // and gets the standard colour back on enabling, because the grey is recognised here too.
        QColor current = textColor();
        if (current == standard || current == DisabledGrey())
            setTextColor(isEnabled() ? standard : DisabledGrey());
    }
    QLabel::changeEvent(event);
}

// --- LCocoaLineEditBase ---

LCocoaLineEditBase::LCocoaLineEditBase(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QLineEdit(parent), pWindow(window) {
    setGeometry(rect);
    setValidator(new LCocoaTextFieldFormatter(this));
}

// The formatter learns the text first because QLineEdit::setText consults the validator. With
// another kind of validator, or none, the text is simply set.
void LCocoaLineEditBase::SetTextHeld(const QString& text) {
    if (auto* formatter = dynamic_cast<LInputFormatter*>(const_cast<QValidator*>(validator())))
        formatter->HoldText(text);
    QLineEdit::setText(text);
}

// The new formatter holds the present text before it is installed. The old one is deleted only
// after the field has let go of it, and only if the field owns it.
void LCocoaLineEditBase::ReplaceFormatter(LInputFormatter* formatter) {
    formatter->HoldText(text());
    const QValidator* old = validator();
    setValidator(formatter);
    if (old && old->parent() == this)
        delete old;
}

bool LCocoaLineEditBase::IsRealFocusMove(const QFocusEvent& event) {
    // Another window or a pop-up taking the focus is no focus move of the field.
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

void LCocoaLineEditBase::setMaximumTextLength(unsigned length) {
    LFormatterSetMaximumTextLength(const_cast<QValidator*>(validator()), length);
}

// A negative id means no command is stored under the key. With the fallback, a field with id 40
// then sends 40; without it, the negative id is passed on as it is.
bool LCocoaLineEditBase::SendWithKey(LCommandKey key, bool fallBackToId) {
    int id = LGetCommandId(this, key);
    if (id < 0 && fallBackToId)
        id = tag();
    return LSendCommand(this, id, 0, pWindow);
}

void LCocoaLineEditBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        SendWithKey(keyCmdCtrlRightClick, false);
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

// Accepted without calling the base class, which would open Qt's editing menu, also from the
// keyboard's menu key.
void LCocoaLineEditBase::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

void LCocoaLineEditBase::changeEvent(QEvent* event) {
    // Enabling makes the field editable again unless it is read-only by its flag.
    if (event->type() == QEvent::EnabledChange && isEnabled() && !bReadOnlyFlag)
        QLineEdit::setReadOnly(false);
    QLineEdit::changeEvent(event);
}

// --- LCocoaTextInputImpl ---

LCocoaTextInputImpl::LCocoaTextInputImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : LCocoaLineEditBase(rect, window, parent) {
    // textEdited fires for the user's edits, not for setText. The first edit of a focus sends the
    // stored command here as the beginning of editing, and then TextDidChange sends it again as
    // the change.
    QObject::connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_bEditing) {
            m_bEditing = true;
            SendWithKey(keyCmdTextChanged, false);
        }
        TextDidChange();
    });
    QObject::connect(this, &QLineEdit::inputRejected, this, [this] { ShowRefusal(); });
}

void LCocoaTextInputImpl::setText(const char* text) {
    {
        // Signals are off just for the assignment; TextDidChange then reports the change once,
        // with signals on again.
        QSignalBlocker blocker(this);
        SetTextHeld(LQtString(text));
    }
    TextDidChange();
}

void LCocoaTextInputImpl::TextDidChange() {
    // A tip shown at another control goes away, while one at this field stays.
    if (pWindow && pWindow->bubbleTip.pControl != this)
        pWindow->BubbleTipHide();
    // Set before sending, so that a handler of the command can already read or clear the mark.
    m_bTextChanged = true;
    SendWithKey(keyCmdTextChanged, true);
}

void LCocoaTextInputImpl::ShowRefusal() {
    // The message is copied now, because the formatter may have judged other input by the time the
    // timer runs.
    auto* formatter = dynamic_cast<const LInputFormatter*>(validator());
    QString message = formatter ? formatter->LastErrorDescription() : QString();
    if (message.isEmpty())
        return;
    // After the refused edit is done with; dropped when the field or window is gone.
    QTimer::singleShot(0, this, [this, message] {
        // The window is looked up afresh and pWindow only compared with it, so a pointer to a
        // closed window is not followed.
        LMacWindow* window = LMacWindow::FromWidget(this);
        if (window && window == pWindow)
            window->BubbleTipShow(window->bubbleTip, tag(), message.toUtf8().constData(), 2);
    });
}

void LCocoaTextInputImpl::setNumberOnly() {
    // Read before ReplaceFormatter deletes the formatter that carries the limit.
    size_t limit = LFormatterMaximumTextLength(validator());
    auto* formatter = new LNumberValueFormatter(this);
    formatter->setMaximumTextLength(limit);
    ReplaceFormatter(formatter);
}

void LCocoaTextInputImpl::setFormatDecimal(bool decimal) {
    auto* formatter = new LNumberValueFormatter(this);
    formatter->setDecimalFormat(decimal);
    ReplaceFormatter(formatter);
}

void LCocoaTextInputImpl::focusInEvent(QFocusEvent* event) {
    LCocoaLineEditBase::focusInEvent(event);
    // Also when the window comes back: a window opening gives its field the focus so.
    SendWithKey(keyCmdTextFocusSet, false);
}

void LCocoaTextInputImpl::focusOutEvent(QFocusEvent* event) {
    LCocoaLineEditBase::focusOutEvent(event);
    // Switching windows or opening a pop-up leaves the caret, the selection and the editing state
    // alone and sends no command.
    if (!IsRealFocusMove(*event))
        return;
    // The selection collapses to the start, so a later focus by Tab starts there.
    deselect();
    setCursorPosition(0);
    // The next typed change counts as the beginning of editing again.
    m_bEditing = false;
    SendWithKey(keyCmdTextFocusLost, true);
}

void LCocoaTextInputImpl::keyPressEvent(QKeyEvent* event) {
    // Matches each paste shortcut of the platform, not just one key pair.
    if (m_bPasteDisabled && event->matches(QKeySequence::Paste)) {
        SendWithKey(keyCmdTextPaste, false);
        event->accept();
        return;
    }
    LCocoaLineEditBase::keyPressEvent(event);
}

void LCocoaTextInputImpl::mousePressEvent(QMouseEvent* event) {
    // The middle button pastes the X selection: refused like any paste.
    if (m_bPasteDisabled && event->button() == Qt::MiddleButton) {
        SendWithKey(keyCmdTextPaste, false);
        event->accept();
        return;
    }
    // The base class runs first, so the caret is already placed when the click command goes out;
    // it also deals with the right button.
    LCocoaLineEditBase::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        SendWithKey(keyCmdTextClick, false);
}

// --- LCocoaTextInputPasswdImpl ---

LCocoaTextInputPasswdImpl::LCocoaTextInputPasswdImpl(const QRect& rect, LMacWindow* window,
                                                     QWidget* parent)
    : LCocoaLineEditBase(rect, window, parent) {
    setEchoMode(QLineEdit::Password);
    QObject::connect(this, &QLineEdit::textEdited, this,
                     [this] { SendWithKey(keyCmdTextChanged, false); });
}

void LCocoaTextInputPasswdImpl::setText(const char* text) {
    QSignalBlocker blocker(this);
    SetTextHeld(LQtString(text));
}

void LCocoaTextInputPasswdImpl::focusOutEvent(QFocusEvent* event) {
    LCocoaLineEditBase::focusOutEvent(event);
    // No fallback to the id here, unlike the plain input.
    if (IsRealFocusMove(*event))
        SendWithKey(keyCmdTextFocusLost, false);
}
