#pragma once
// Text fields: what the framework sends to every text field (id, text as UTF-8,
// alignment, numbers only, read only), the static label, the one-line input and the
// password input.
//
// Commands of the input: text changed (typed or set by the program) sends the command
// under keyCmdTextChanged, or the field's id when none is stored; the first typed change
// of a focus also sends the stored command as the beginning of editing; losing the focus
// sends keyCmdTextFocusLost (or the id); gaining it keyCmdTextFocusSet; a click
// keyCmdTextClick; a right click keyCmdCtrlRightClick and shows no menu. A refused
// keystroke's message appears in the window's bubble tip at the field. The password
// field sends only for typed changes, the end of editing and right clicks, and never
// marks itself changed.

#include "llib/gen/LString.h"
#include "llib/qt/LMacWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

class QValidator;
class LInputFormatter;

// The common messages of text fields.
class LTextFieldAdditions {
public:
    virtual ~LTextFieldAdditions() = default;
    // The field of a widget, or null.
    static LTextFieldAdditions* From(QWidget* widget);

    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }
    virtual void setText(const char* text) = 0;
    virtual QString text() const = 0;
    // Cut to 259 bytes (length - 1) at a whole character, always terminated.
    void getText(char* buffer) const { getText(buffer, kLFixedBufferSize); }
    void getText(char* buffer, size_t length) const;
    void getTextLong(LStringLongTemplate<char>& out) const;
    size_t getTextLength() const;
    int getInt() const;
    // 0 left, 1 right, 2 centre.
    void setTextAlignment(int alignment);
    void setTextAlignmentLeft() { setTextAlignment(0); }
    void setTextAlignmentRight() { setTextAlignment(1); }
    void setTextAlignmentCenter() { setTextAlignment(2); }
    // Labels only: 0 top, 1 centre, 2 bottom.
    virtual void setTextVertAlignment(int) {}
    // Inputs only: a numbers-only formatter that keeps the current length limit.
    virtual void setNumberOnly() {}
    virtual void setReadOnly() = 0;

protected:
    virtual void ApplyHorizontalAlignment(Qt::Alignment alignment) = 0;

private:
    int m_tag = 0;
};

class LCocoaTextStaticImpl : public QLabel, public LTextFieldAdditions {
public:
    LCocoaTextStaticImpl(const QRect& rect, LMacWindow* window, QWidget* parent);

    void setText(const char* text) override;
    QString text() const override { return QLabel::text(); }
    void setTextVertAlignment(int vAlign) override;
    int vAlign() const { return m_vAlign; }
    void setReadOnly() override {}
    // The grey of a disabled label shown in the standard colour (160/255).
    static QColor DisabledGrey() { return QColor(160, 160, 160); }
    void setTextColor(const QColor& color);
    QColor textColor() const;

protected:
    void changeEvent(QEvent* event) override;
    void ApplyHorizontalAlignment(Qt::Alignment alignment) override;

private:
    LMacWindow* pWindow;
    int m_vAlign = 0;
    Qt::Alignment m_horizontal = Qt::AlignLeft;
};

// What the input and the password field share: the window, the read-only flag, right
// clicks without a menu, the end of editing.
class LCocoaLineEditBase : public QLineEdit, public LTextFieldAdditions {
public:
    LCocoaLineEditBase(const QRect& rect, LMacWindow* window, QWidget* parent);

    QString text() const override { return QLineEdit::text(); }
    void setReadOnly() override { QLineEdit::setReadOnly(true); }
    void setReadOnlyFlag(bool flag) { bReadOnlyFlag = flag; }
    void setMaximumTextLength(unsigned length);

protected:
    void ApplyHorizontalAlignment(Qt::Alignment alignment) override { setAlignment(alignment); }
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool SendWithKey(LCommandKey key, bool fallBackToId);
    // Sets a text of the program's own, which the formatter holds even if it refuses it.
    void SetTextHeld(const QString& text);
    // Takes a new formatter (holding the present text) and drops the old one.
    void ReplaceFormatter(LInputFormatter* formatter);
    static bool IsRealFocusMove(const QFocusEvent& event);

    LMacWindow* pWindow;
    bool bReadOnlyFlag = false;
};

class LCocoaTextInputImpl : public LCocoaLineEditBase {
public:
    LCocoaTextInputImpl(const QRect& rect, LMacWindow* window, QWidget* parent);

    void setText(const char* text) override;
    void setNumberOnly() override;
    void setFormatDecimal(bool decimal);
    QString prompt() const { return placeholderText(); }
    void setPrompt(const char* prompt) { setPlaceholderText(LQtStringOf(prompt)); }
    bool textChanged() const { return m_bTextChanged; }
    void setTextChanged(bool changed) { m_bTextChanged = changed; }
    // Paste refused: the paste command is sent instead.
    bool readFromPasteboardDisabled() const { return m_bPasteDisabled; }
    void setReadFromPasteboardDisabled(bool disabled) { m_bPasteDisabled = disabled; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    static QString LQtStringOf(const char* text) { return QString::fromUtf8(text ? text : ""); }
    void TextDidChange();
    void ShowRefusal();

    bool m_bTextChanged = false;
    bool m_bPasteDisabled = false;
    bool m_bEditing = false;
};

class LCocoaTextInputPasswdImpl : public LCocoaLineEditBase {
public:
    LCocoaTextInputPasswdImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    void setText(const char* text) override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
