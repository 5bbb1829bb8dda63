#pragma once
// The edit control: a plain or rich text area, multi-line or single-line, optionally
// upper-casing, lower-casing or keeping digits only, with a length limit, a grey prompt
// while empty and its own undo (the document's). Commands go out under the event keys
// of the view, without falling back to its id:
// - text changed: keyCmdTextChanged, for every change while the view has the focus, and
//   for every change of a rich view; a change made by a handler of that command does not
//   report itself again;
// - focus set and lost, selection changed, an edit refused at the limit;
// - a single click after the double-click interval unless a double click came, a double
//   click at once; a right click (the context menu only when nothing took it).
// The selection is remembered when the view loses the focus; clicking back into it keeps
// it. Typed and pasted text is converted (case, digits) through the normal editing path,
// so the view is marked changed and the command follows.

#include "llib/gen/LString.h"
#include "llib/qt/LMacWindow.h"

#include <QTextEdit>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <utility>

struct LEditFlags {
    bool bAutoResize = false;
    bool bLowercase = false;
    bool bUppercase = false;
    bool bNumber = false;
    bool bReadOnly = false;
    bool bBorder = false;
    bool bHScroll = false;
    bool bVScroll = false;
    bool bSingleLine = false;
    bool bRichText = false;
    bool bAutoLink = false;
    // 0 left, 1 centre, 2 right.
    int iAlignment = 0;
};

// Line arithmetic over a text whose lines end with "\n", "\r" or "\r\n" (the terminator
// belongs to its line; a text ending with one has no empty last line).
int LTextLineCount(const QString& text);
int LTextCharIndexOfLine(const QString& text, int line);
int LTextLineLength(const QString& text, int index);
int LTextLineFromCharIndex(const QString& text, int index);

class LCocoaEditViewImpl : public QTextEdit {
public:
    using Range = std::pair<uint64_t, uint64_t>; // location, length

    LCocoaEditViewImpl(const QRect& rect, LMacWindow* window, const LEditFlags& flags,
                       QWidget* parent);

    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }

    // --- Set-up ---
    void setVerticalScroll(bool on);
    void setHorizontalScroll(bool on);
    // A limit of m lets the text hold m units; an edit that shortens it always passes.
    void setMaximumTextLength(uint32_t length) { uTextMaximumLength = length; }
    uint32_t maximumTextLength() const { return uTextMaximumLength; }
    void setReadonly(bool readOnly) { setReadOnly(readOnly); }
    bool isTextChanged() const { return bIsTextChanged; }
    void setTextChanged(bool changed) { bIsTextChanged = changed; }
    QString prompt() const { return placeholderText(); }
    void setPrompt(const char* prompt);

    // --- Content ---
    // A single-line view joins lines with a space.
    void setText(const char* text);
    void setRTFText(const char* bytes, size_t length);
    // An unreadable file leaves the view empty.
    void setTextFromFile(const char* path);
    void setRTFTextFromFile(const char* path);
    // Cut at a whole character, always terminated.
    void getText(char* buffer) const { getText(buffer, kLFixedBufferSize); }
    void getText(char* buffer, size_t size) const;
    void getTextLong(LStringLongTemplate<char>& out) const;
    // Plain-text RTF of the whole text.
    void getRTFTextLong(LStringLongTemplate<char>& out) const;
    void setInt(int value);
    int getInt() const;

    // --- Lines ---
    int getNumberOfLinesBasedOnLineBreaks() const;
    int getNumberOfLinesWrappedText() const;
    int getCharIndexOfLine(int line) const;
    int getLineLength(int index) const;
    int getLineFromCharIndex(int index) const;
    void setLeftMargin(int left, int right);

    // --- Selection ---
    void showSelection(bool show, bool focus);
    // The selection; for a caret the character before it (or the first one).
    Range getSelectionRange() const;
    bool isSelectionSameCharProperties() const;
    bool HasSavedSelection() const { return bValidSavedSelectionRange; }
    // The pending single click (for a test to look at).
    const QTimer& ClickTimer() const { return m_clickTimer; }

    // --- Character attributes (length 0: the typing attributes) ---
    void setBold(bool on, Range range);
    bool getBoldForRange(Range range) const;
    void setItalic(bool on, Range range);
    bool getItalicForRange(Range range) const;
    void setUnderline(bool on, Range range);
    bool getUnderlineForRange(Range range) const;
    void setStrikeOut(bool on, Range range);
    bool getStrikeOutForRange(Range range) const;
    void setFontSize(double size, Range range);
    double getFontSizeForRange(Range range) const;
    void setFont(const char* family, Range range);
    bool getFontForRange(Range range, char* family) const;
    // An invalid colour paints black.
    void setFontColor(const QColor& color, Range range);
    QColor getFontColorForRange(Range range) const;
    // An invalid colour removes the background.
    void setBackColor(const QColor& color, Range range);
    QColor getBackColorForRange(Range range) const;

    // --- Paragraph attributes (all paragraphs the range touches take the first one's) ---
    void setFirstLineHeadIndent(float indent, Range range);
    float getFirstLineHeadIndent(Range range) const;
    void setParagraphSpaceBefore(float space, Range range);
    float getParagraphSpaceBefore(Range range) const;
    void setParagraphSpaceAfter(float space, Range range);
    float getParagraphSpaceAfter(Range range) const;
    // 0 left, 1 centre, 2 right.
    void setAlignmentX(int alignment, Range range);
    int getAlignmentX(Range range) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The edit filter: refused (false) or the text to put in place of the selection.
    bool FilterEdit(QString& text);
    void InsertFiltered(QString text);
    void TextDidChange();
    void RestoreSelection(Range range);
    bool Send(LCommandKey key);
    void SetWholeText(const QString& text);
    bool RangeInside(Range range) const;
    QTextCursor CursorFor(Range range) const;
    QTextCharFormat FormatAt(uint64_t position) const;
    template <class Test>
    bool EveryCharacter(Range range, Test test) const;
    void MergeCharacters(Range range, const QTextCharFormat& format);
    QTextCursor ParagraphsOf(Range range) const;
    void SetParagraphs(Range range, const std::function<void(QTextBlockFormat&)>& change);

    LMacWindow* pWindow;
    int m_tag = 0;
    bool bIsUppercase = false;
    bool bIsLowercase = false;
    bool bIsNumber = false;
    bool bIsSingleline = false;
    bool bIsTextChanged = false;
    bool bIsDoubleClick = false;
    bool bHandlingTextChange = false;
    bool bRightClickTaken = false;
    uint32_t uTextMaximumLength;
    Range savedSelectionRange{0, 0};
    bool bValidSavedSelectionRange = false;
    Range m_keptSelection{0, 0};
    bool m_bKeepOnRelease = false;
    QTimer m_clickTimer;
};
