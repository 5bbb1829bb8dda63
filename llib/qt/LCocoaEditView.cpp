/*
 * Implements a text view on top of QTextEdit that filters what the user enters and reports
 * changes, focus and clicks as commands. Typed keys and pasted text go through InsertFiltered,
 * which asks FilterEdit; text from an input method asks FilterEdit directly and is then handed on
 * to Qt. The line functions at the top work on plain strings and count hard line breaks, and the
 * view's own line methods pass them its text. The selection saved when the focus leaves is used by
 * the next focus-in and mouse press, and a timer keeps single clicks apart from double clicks.
 */
#include "llib/qt/LCocoaEditView.h"

#include "llib/qt/LQtText.h"
#include "llib/qt/LRtfText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The end of the line that starts at position (past its terminator).
int LineEnd(const QString& text, int position) {
    const int n = static_cast<int>(text.size());
    int i = position;
    while (i < n && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
        ++i;
    // A carriage return with a line feed is one terminator. In "ab\r\ncd" the scan from 0 stops at
    // 2 and answers 4; from 4 it meets no break and answers the size, 6.
    if (i < n && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
        return i + 2;
    return i < n ? i + 1 : n;
}

} // namespace

// A break at the very end opens no further line: "a\n" counts 1, "a\n\nb" counts 3 and an empty
// text 0.
int LTextLineCount(const QString& text) {
    int count = 0;
    for (int position = 0; position < text.size(); position = LineEnd(text, position))
        ++count;
    return count;
}

int LTextCharIndexOfLine(const QString& text, int line) {
    int position = 0;
    for (int i = 0; i < line; ++i) {
        position = LineEnd(text, position);
        if (position >= text.size())
            return 0;
    }
    return position;
}

// The index is that of a character, not of a line, and the length includes the terminator. In
// "ab\ncd" index 1 gives 3 and index 4 gives 2; an index at or past the end gives 0.
int LTextLineLength(const QString& text, int index) {
    for (int position = 0; position < text.size();) {
        int end = LineEnd(text, position);
        if (index < end)
            return end - position;
        position = end;
    }
    return 0;
}

int LTextLineFromCharIndex(const QString& text, int index) {
    int line = 0;
    for (int position = 0; position < text.size(); ++line) {
        int end = LineEnd(text, position);
        if (index >= position && index < end)
            return line;
        position = end;
    }
    return 0;
}

LCocoaEditViewImpl::LCocoaEditViewImpl(const QRect& rect, LMacWindow* window,
                                       const LEditFlags& flags, QWidget* parent)
    : QTextEdit(parent), pWindow(window) {
    setGeometry(rect);
    bIsSingleline = flags.bSingleLine;
    // The limit is compared in FilterEdit with QString sizes, so it counts UTF-16 units, not
    // bytes.
    uTextMaximumLength = bIsSingleline ? 32767u : 4294967295u;
    setVerticalScroll(flags.bVScroll && !bIsSingleline);
    // This also chooses the wrapping: a single-line view is always set not to wrap, which keeps
    // its text on one line.
    setHorizontalScroll(flags.bHScroll || bIsSingleline);
    // The setting is read again later: SetWholeText and TextDidChange behave differently for a
    // rich text view.
    setAcceptRichText(flags.bRichText);
    if (flags.bRichText && flags.bAutoLink)
        setTextInteractionFlags(textInteractionFlags() | Qt::LinksAccessibleByMouse);
    if (flags.iAlignment == 2)
        setAlignment(Qt::AlignRight);
    else if (flags.iAlignment == 1)
        setAlignment(Qt::AlignHCenter);
    else if (flags.iAlignment == 0)
        setAlignment(Qt::AlignLeft);
    bIsUppercase = flags.bUppercase;
    bIsLowercase = flags.bLowercase;
    bIsNumber = flags.bNumber;
    setReadonly(flags.bReadOnly);
    setFrameShape(flags.bBorder ? QFrame::StyledPanel : QFrame::NoFrame);
    // Tab and Shift+Tab move the focus out of a multi-line view (Ctrl+Tab types a tab);
    // a single-line view swallows them.
    setTabChangesFocus(!bIsSingleline);

    m_clickTimer.setSingleShot(true);
    // A single click is reported only once the double-click interval has run out, because until
    // then a second click may follow. The conditions are tested when the timer fires, as the view
    // may have left its window since the press.
    QObject::connect(&m_clickTimer, &QTimer::timeout, this, [this] {
        if (bIsDoubleClick || !LMacWindow::FromWidget(this))
            return;
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        Send(keyCmdTextClick);
    });
    // Connected last, so that the settings made above send no commands.
    QObject::connect(this, &QTextEdit::textChanged, this, [this] { TextDidChange(); });
    QObject::connect(this, &QTextEdit::selectionChanged, this,
                     [this] { Send(keyCmdTextSelectionChanged); });
}

bool LCocoaEditViewImpl::Send(LCommandKey key) {
    return LSendCommandWithKey(this, key, pWindow);
}

void LCocoaEditViewImpl::setVerticalScroll(bool on) {
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void LCocoaEditViewImpl::setHorizontalScroll(bool on) {
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Wrapping follows the scroll bar: with wrapping to the widget's width, lines would not
    // normally grow wide enough to need scrolling.
    setLineWrapMode(on ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
}

void LCocoaEditViewImpl::setPrompt(const char* prompt) {
    setPlaceholderText(LQtString(prompt));
}

// --- Content ---

void LCocoaEditViewImpl::SetWholeText(const QString& text) {
    if (acceptRichText())
        QTextEdit::setPlainText(text);
    else
        setPlainText(text);
}

void LCocoaEditViewImpl::setText(const char* text) {
    QString value = LQtString(text);
    // One character takes the place of one, so positions in the text do not shift.
    if (bIsSingleline)
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    SetWholeText(value);
}

void LCocoaEditViewImpl::setRTFText(const char* bytes, size_t length) {
    if (!bytes)
        return;
    QString text;
    // When the bytes cannot be read as RTF, the view keeps the text it had.
    if (LRtfToText(QByteArray(bytes, static_cast<qsizetype>(length)), text))
        SetWholeText(text);
}

void LCocoaEditViewImpl::setTextFromFile(const char* path) {
    QFile file(LQtString(path));
    // A file that cannot be opened empties the view.
    SetWholeText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
}

void LCocoaEditViewImpl::setRTFTextFromFile(const char* path) {
    QFile file(LQtString(path));
    QString text;
    if (file.open(QIODevice::ReadOnly))
        LRtfToText(file.readAll(), text);
    // Set in every case: when the file does not open, the text is still empty and the view is
    // cleared.
    SetWholeText(text);
}

void LCocoaEditViewImpl::getText(char* buffer, size_t size) const {
    LQtCopyText(toPlainText(), buffer, size);
}

void LCocoaEditViewImpl::getTextLong(LStringLongTemplate<char>& out) const {
    // The temporary byte array lives until the end of the statement, long enough for the
    // assignment to read from it.
    out = toPlainText().toUtf8().constData();
}

void LCocoaEditViewImpl::getRTFTextLong(LStringLongTemplate<char>& out) const {
    // Built from the plain text, so the formatting shown in the view is not carried over.
    out = LRtfFromText(toPlainText()).constData();
}

void LCocoaEditViewImpl::setInt(int value) {
    SetWholeText(QString::number(value));
}

int LCocoaEditViewImpl::getInt() const {
    return LQtLeadingInt(toPlainText());
}

// --- Lines ---

int LCocoaEditViewImpl::getNumberOfLinesBasedOnLineBreaks() const {
    return LTextLineCount(toPlainText());
}

int LCocoaEditViewImpl::getNumberOfLinesWrappedText() const {
    // Even an empty document has one block, which could count as a line, so it is answered
    // separately.
    if (document()->isEmpty())
        return 0;
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (QTextLayout* layout = block.layout())
            lines += layout->lineCount();
    return lines;
}

int LCocoaEditViewImpl::getCharIndexOfLine(int line) const {
    return LTextCharIndexOfLine(toPlainText(), line);
}

int LCocoaEditViewImpl::getLineLength(int index) const {
    return LTextLineLength(toPlainText(), index);
}

int LCocoaEditViewImpl::getLineFromCharIndex(int index) const {
    return LTextLineFromCharIndex(toPlainText(), index);
}

void LCocoaEditViewImpl::setLeftMargin(int left, int right) {
    setViewportMargins(left, 0, right, 0);
}

// --- Editing ---

bool LCocoaEditViewImpl::FilterEdit(QString& text) {
    if (!isEnabled() || isReadOnly())
        return false;
    QTextCursor cursor = textCursor();
    // Signed 64-bit values hold the whole unsigned limit and keep the subtraction below from
    // wrapping.
    const int64_t current = toPlainText().size();
    const int64_t replaced = cursor.selectionEnd() - cursor.selectionStart();
    const int64_t proposed = current - replaced + text.size();
    // An entry that would go over the limit is refused whole, not cut. With a limit of 5 and 5
    // characters, replacing 1 by 2 proposes 6 and fails. A text already too long can still be
    // shortened: with 8 characters, replacing 3 by 1 proposes 6, less than 8, and passes.
    if (proposed > static_cast<int64_t>(uTextMaximumLength) && proposed >= current) {
        Send(keyCmdTextMaximumLength);
        return false;
    }
    // The first flag that is set wins: uppercase, then lowercase, then number. The number filter
    // drops signs and decimal points as well as letters, so "-1.5" becomes "15".
    if (bIsUppercase)
        text = text.toUpper();
    else if (bIsLowercase)
        text = text.toLower();
    else if (bIsNumber)
        text.removeIf([](QChar c) { return !c.isDigit(); });
    return true;
}

void LCocoaEditViewImpl::InsertFiltered(QString text) {
    if (bIsSingleline) {
        // The pair has to be replaced first, or it would turn into two blanks.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    if (!FilterEdit(text))
        return;
    // An empty text still goes on when something is selected; insertText then just removes the
    // selection.
    if (text.isEmpty() && !textCursor().hasSelection())
        return;
    textCursor().insertText(text);
    ensureCursorVisible();
}

void LCocoaEditViewImpl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool isTab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (bIsSingleline && (isReturn || isTab)) {
        // Accepted although nothing is done, so that the key does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::MetaModifier;
    // Every key that puts text in goes through the filter: Return with or without Shift
    // or Meta is a line break (Qt would put a line separator past the filter), Ctrl+Tab a
    // tab.
    if (isReturn) {
        if (event->modifiers() & Qt::ControlModifier) {
            // Left unaccepted, so that Qt offers the key to the parent widget.
            event->ignore();
            return;
        }
        event->accept();
        InsertFiltered(QStringLiteral("\n"));
        return;
    }
    if (key == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier) &&
        !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        InsertFiltered(QStringLiteral("\t"));
        return;
    }
    const QString text = event->text();
    // Backspace and other control characters also arrive as text; isPrint leaves them to
    // QTextEdit, as the modifier test does with shortcuts.
    const bool typed =
        !text.isEmpty() && !isTab && text[0].isPrint() && !(event->modifiers() & commandKeys);
    if (typed) {
        event->accept();
        InsertFiltered(text);
        return;
    }
    // A paste shortcut handled here comes back through insertFromMimeData and so still meets the
    // filter.
    QTextEdit::keyPressEvent(event);
}

void LCocoaEditViewImpl::keyReleaseEvent(QKeyEvent* event) {
    // The key may have moved the caret or changed the text, so the remembered selection no longer
    // counts.
    bValidSavedSelectionRange = false;
    QTextEdit::keyReleaseEvent(event);
}

void LCocoaEditViewImpl::inputMethodEvent(QInputMethodEvent* event) {
    QString commit = event->commitString();
    // Text still being composed is passed on unfiltered; the filter applies when it is committed.
    if (commit.isEmpty() && event->replacementLength() == 0) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    // A refused commit is emptied but the event is still sent, so that Qt gets the new composition
    // state and does not keep the old one.
    if (!FilterEdit(commit))
        commit.clear();
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QTextEdit::inputMethodEvent(&filtered);
}

void LCocoaEditViewImpl::insertFromMimeData(const QMimeData* source) {
    // Takes only the plain text, so formatting and images from the clipboard or a drop do not get
    // in.
    if (source && source->hasText())
        InsertFiltered(source->text());
}

void LCocoaEditViewImpl::TextDidChange() {
    // A handler of the command may set the text again; without this guard that change would send
    // the command from within itself.
    if (bHandlingTextChange)
        return;
    // In a plain text view a change without the focus is taken as the program's own and not
    // reported. A rich text view reports it either way.
    if (!hasFocus() && !acceptRichText())
        return;
    bIsTextChanged = true;
    bHandlingTextChange = true;
    Send(keyCmdTextChanged);
    bHandlingTextChange = false;
}

// --- Focus and clicks ---

void LCocoaEditViewImpl::focusInEvent(QFocusEvent* event) {
    if (bValidSavedSelectionRange) {
        const auto [location, length] = savedSelectionRange;
        // Compares the last selected position with the text, which may have become shorter: start
        // 2 and length 3 need at least 5 characters. The arithmetic is unsigned, so a bare caret
        // at 0 wraps to the largest value and the range is simply forgotten.
        if (location + length - 1 < static_cast<uint64_t>(toPlainText().size())) {
            RestoreSelection(savedSelectionRange);
        } else {
            bValidSavedSelectionRange = false;
            savedSelectionRange = {0, 0};
        }
    }
    Send(keyCmdTextFocusSet);
    QTextEdit::focusInEvent(event);
}

void LCocoaEditViewImpl::focusOutEvent(QFocusEvent* event) {
    QTextCursor cursor = textCursor();
    // Kept as start and length, not start and end: a selection from 3 to 7 is stored as 3 and 4.
    // It is read before the command goes out, so what a handler does cannot alter it.
    savedSelectionRange = {static_cast<uint64_t>(cursor.selectionStart()),
                           static_cast<uint64_t>(cursor.selectionEnd() - cursor.selectionStart())};
    bValidSavedSelectionRange = true;
    Send(keyCmdTextFocusLost);
    QTextEdit::focusOutEvent(event);
}

void LCocoaEditViewImpl::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    if (event->button() == Qt::RightButton) {
        // When the command is taken, Qt never sees the press, and the flag lets contextMenuEvent
        // hold back the menu that follows.
        bRightClickTaken = Send(keyCmdCtrlRightClick);
        bValidSavedSelectionRange = false;
        if (!bRightClickTaken)
            QTextEdit::mousePressEvent(event);
        return;
    }
    bIsDoubleClick = false;
    // Copied before Qt handles the press, which moves the caret and replaces the selection.
    const bool keep = bValidSavedSelectionRange && savedSelectionRange.second > 0;
    const Range kept = savedSelectionRange;
    QTextEdit::mousePressEvent(event);
    // A click back into the remembered selection keeps it (also through the release,
    // where Qt would place the caret).
    m_bKeepOnRelease = false;
    if (keep) {
        const uint64_t clicked = static_cast<uint64_t>(cursorForPosition(event->pos()).position());
        // Both ends count, since these are caret positions between characters: start 3 and length
        // 4 accept 3 to 7.
        if (clicked >= kept.first && clicked <= kept.first + kept.second) {
            m_keptSelection = kept;
            m_bKeepOnRelease = true;
            RestoreSelection(kept);
        }
    }
    bValidSavedSelectionRange = false;
    if (event->button() == Qt::LeftButton)
        m_clickTimer.start(QApplication::doubleClickInterval());
}

void LCocoaEditViewImpl::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    if (m_bKeepOnRelease) {
        m_bKeepOnRelease = false;
        RestoreSelection(m_keptSelection);
    }
}

void LCocoaEditViewImpl::RestoreSelection(Range range) {
    QTextCursor cursor = textCursor();
    // The anchor goes to the start and the caret to the end, so a selection made backwards returns
    // with its caret at the end.
    cursor.setPosition(static_cast<int>(range.first));
    cursor.setPosition(static_cast<int>(range.first + range.second), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void LCocoaEditViewImpl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    QTextEdit::mouseDoubleClickEvent(event);
    // Qt delivers the second press as this event instead of a mousePressEvent, so the flag set
    // here holds until the next ordinary press clears it.
    if (event->button() == Qt::LeftButton && !bIsDoubleClick) {
        bIsDoubleClick = true;
        m_clickTimer.stop();
        Send(keyCmdTextDoubleClick);
    }
}

void LCocoaEditViewImpl::contextMenuEvent(QContextMenuEvent* event) {
    // Only the menu of the press that was taken is held back, and the flag is used up by it. A
    // menu asked for with the keyboard goes to Qt.
    if (event->reason() == QContextMenuEvent::Mouse && bRightClickTaken) {
        bRightClickTaken = false;
        event->accept();
        return;
    }
    QTextEdit::contextMenuEvent(event);
}

// --- Selection ---

void LCocoaEditViewImpl::showSelection(bool show, bool focus) {
    QPalette colours = palette();
    // The highlight comes from the application's palette, because an earlier call may have
    // overwritten the view's own.
    QColor background = !show   ? QColor(Qt::transparent)
                        : focus ? QApplication::palette(this).color(QPalette::Highlight)
                                : QColor(Qt::lightGray);
    // Both colour groups are set, so the selection looks the same when the window is not active.
    colours.setColor(QPalette::Active, QPalette::Highlight, background);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, background);
    setPalette(colours);
}

LCocoaEditViewImpl::Range LCocoaEditViewImpl::getSelectionRange() const {
    QTextCursor cursor = textCursor();
    const uint64_t start = static_cast<uint64_t>(cursor.selectionStart());
    const uint64_t length = static_cast<uint64_t>(cursor.selectionEnd()) - start;
    // Without a selection the answer is the character before the caret: a caret at 4 gives start
    // 3, length 1. At 0 it is the first character, and in an empty text the length is 0.
    if (length > 0)
        return {start, length};
    if (toPlainText().isEmpty())
        return {start, 0};
    return start > 0 ? Range{start - 1, 1} : Range{0, 1};
}
