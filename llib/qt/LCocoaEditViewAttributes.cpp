// Character and paragraph attributes of the edit view by range. Changes go through the
// document, so its undo stack takes them back and forth.
#include "llib/qt/LCocoaEditView.h"

#include "llib/qt/LQtText.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

// Reads and changes character and paragraph attributes of the edited text by range, a location and
// a length. Most character setters fill a format with just the property to change and pass it to
// MergeCharacters, while the yes-or-no getters test characters one by one through EveryCharacter
// and FormatAt. For character attributes length 0 means the current typing format, so it is sorted
// out before RangeInside: at location 0 the subtraction wraps round and the check fails. Paragraph
// attributes go through ParagraphsOf, which clamps a range instead of refusing it.
bool LCocoaEditViewImpl::RangeInside(Range range) const {
    // As the unsigned arithmetic has it: location + length - 1 below the length.
    return range.first + range.second - 1 < static_cast<uint64_t>(toPlainText().size());
}

// The anchor goes to the start and the position to the end, so charFormat on the result reads the
// last character of the range. Callers check the range first.
QTextCursor LCocoaEditViewImpl::CursorFor(Range range) const {
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(range.first));
    cursor.setPosition(static_cast<int>(range.first + range.second), QTextCursor::KeepAnchor);
    return cursor;
}

QTextCharFormat LCocoaEditViewImpl::FormatAt(uint64_t position) const {
    // A cursor's format is the one of the character before it.
    QTextCursor cursor(document());
    // For the character at 0 the cursor must stand at 1; standing at 0 it would have no character
    // before it.
    cursor.setPosition(static_cast<int>(position + 1));
    return cursor.charFormat();
}

// True only if the test holds for the whole range, so a getter built on it answers false for mixed
// text as well as for text without the attribute. The template is defined here, so it can only be
// instantiated in this file.
template <class Test>
bool LCocoaEditViewImpl::EveryCharacter(Range range, Test test) const {
    if (!RangeInside(range))
        return false;
    for (uint64_t i = 0; i < range.second; ++i)
        if (!test(FormatAt(range.first + i)))
            return false;
    return true;
}

void LCocoaEditViewImpl::MergeCharacters(Range range, const QTextCharFormat& format) {
    if (range.second == 0) {
        // With text selected in the view, Qt applies the merge to that selection too, not just to
        // what is typed next.
        mergeCurrentCharFormat(format);
        return;
    }
    // Every setter ignores a range reaching past the end.
    if (!RangeInside(range))
        return;
    // Merging touches only the properties set in the format, so making a word bold keeps its
    // colour and size.
    CursorFor(range).mergeCharFormat(format);
}

void LCocoaEditViewImpl::setBold(bool on, Range range) {
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    MergeCharacters(range, format);
}

bool LCocoaEditViewImpl::getBoldForRange(Range range) const {
    // Weights heavier than Bold count as bold too; DemiBold does not.
    auto bold = [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; };
    return range.second == 0 ? bold(currentCharFormat()) : EveryCharacter(range, bold);
}

void LCocoaEditViewImpl::setItalic(bool on, Range range) {
    QTextCharFormat format;
    format.setFontItalic(on);
    MergeCharacters(range, format);
}

bool LCocoaEditViewImpl::getItalicForRange(Range range) const {
    auto italic = [](const QTextCharFormat& f) { return f.fontItalic(); };
    return range.second == 0 ? italic(currentCharFormat()) : EveryCharacter(range, italic);
}

void LCocoaEditViewImpl::setUnderline(bool on, Range range) {
    QTextCharFormat format;
    format.setFontUnderline(on);
    MergeCharacters(range, format);
}

bool LCocoaEditViewImpl::getUnderlineForRange(Range range) const {
    auto underline = [](const QTextCharFormat& f) { return f.fontUnderline(); };
    return range.second == 0 ? underline(currentCharFormat()) : EveryCharacter(range, underline);
}

void LCocoaEditViewImpl::setStrikeOut(bool on, Range range) {
    QTextCharFormat format;
    format.setFontStrikeOut(on);
    MergeCharacters(range, format);
}

bool LCocoaEditViewImpl::getStrikeOutForRange(Range range) const {
    auto strike = [](const QTextCharFormat& f) { return f.fontStrikeOut(); };
    return range.second == 0 ? strike(currentCharFormat()) : EveryCharacter(range, strike);
}

void LCocoaEditViewImpl::setFontSize(double size, Range range) {
    // A size of zero or less is ignored, since Qt point sizes must be positive.
    if (size <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    MergeCharacters(range, format);
}

// Reports the first character only, so a range of mixed sizes gives the size it starts with.
double LCocoaEditViewImpl::getFontSizeForRange(Range range) const {
    QTextCharFormat format = range.second == 0 ? currentCharFormat() : FormatAt(range.first);
    double size = format.fontPointSize();
    // The format answers 0 when no point size was set on the text; the font of the view then
    // decides.
    return size > 0 ? size : font().pointSizeF();
}

void LCocoaEditViewImpl::setFont(const char* family, Range range) {
    if (!family || !*family)
        return;
    QTextCharFormat format;
    format.setFontFamilies({LQtString(family)});
    MergeCharacters(range, format);
}

// Succeeds only if the whole range shares one family. The caller's buffer must hold
// kLFixedBufferSize characters.
bool LCocoaEditViewImpl::getFontForRange(Range range, char* family) const {
    if (!family)
        return false;
    // Emptied first, so that a mixed or invalid range leaves an empty string behind and not old
    // contents.
    family[0] = '\0';
    auto familyOf = [this](const QTextCharFormat& f) {
        QStringList families = f.fontFamilies().toStringList();
        return families.isEmpty() ? font().family() : families.front();
    };
    QString name;
    if (range.second == 0) {
        name = familyOf(currentCharFormat());
    } else {
        if (!RangeInside(range))
            return false;
        name = familyOf(FormatAt(range.first));
        // Starts at 1 because character 0 supplied the name to compare with.
        for (uint64_t i = 1; i < range.second; ++i)
            if (familyOf(FormatAt(range.first + i)) != name)
                return false;
    }
    if (name.isEmpty())
        return false;
    LQtCopyText(name, family, kLFixedBufferSize);
    return true;
}

void LCocoaEditViewImpl::setFontColor(const QColor& color, Range range) {
    const QColor value = color.isValid() ? color : QColor(Qt::black);
    QTextCharFormat format;
    format.setForeground(value);
    // The underline gets the same colour, so it matches the text even if it had a colour of its
    // own before.
    format.setUnderlineColor(value);
    MergeCharacters(range, format);
}

QColor LCocoaEditViewImpl::getFontColorForRange(Range range) const {
    QTextCharFormat format = range.second == 0 ? currentCharFormat() : FormatAt(range.first);
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : QColor(Qt::black);
}

void LCocoaEditViewImpl::setBackColor(const QColor& color, Range range) {
    if (range.second != 0 && !RangeInside(range))
        return;
    QTextCursor cursor = range.second == 0 ? QTextCursor() : CursorFor(range);
    // The typing format is replaced as a whole by setCurrentCharFormat, so it starts from the
    // current one to keep the other attributes. The range is merged, so an empty format is enough
    // there.
    QTextCharFormat format = range.second == 0 ? currentCharFormat() : QTextCharFormat();
    if (color.isValid()) {
        format.setBackground(color);
        if (range.second == 0)
            setCurrentCharFormat(format);
        else
            cursor.mergeCharFormat(format);
        return;
    }
    if (range.second == 0) {
        // A merge can add or change a property but not take one away, hence clear and set the full
        // format.
        format.clearBackground();
        setCurrentCharFormat(format);
        return;
    }
    // Removing a property needs each character's own format.
    cursor.beginEditBlock();
    for (uint64_t i = 0; i < range.second; ++i) {
        // With a single character selected, charFormat gives exactly that character's format, so
        // its font and colour survive the replacement.
        QTextCursor one = CursorFor({range.first + i, 1});
        QTextCharFormat own = one.charFormat();
        own.clearBackground();
        one.setCharFormat(own);
    }
    // The edit block makes the whole loop one undo step instead of one per character.
    cursor.endEditBlock();
}

// An invalid colour means no background, which is also what setBackColor takes to remove one.
QColor LCocoaEditViewImpl::getBackColorForRange(Range range) const {
    QTextCharFormat format = range.second == 0 ? currentCharFormat() : FormatAt(range.first);
    return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color()
                                                            : QColor();
}

// --- Paragraphs ---

QTextCursor LCocoaEditViewImpl::ParagraphsOf(Range range) const {
    const int length = static_cast<int>(toPlainText().size());
    const int start = static_cast<int>(std::min<uint64_t>(range.first, length));
    const int end = static_cast<int>(std::min<uint64_t>(range.first + range.second, length));
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return cursor;
}

// The whole block format of the first paragraph is written to all of them, not just the changed
// property. If the first is centred and the second right-aligned, setting an indent leaves both
// centred with that indent. An empty document is left unchanged.
void LCocoaEditViewImpl::SetParagraphs(Range range,
                                       const std::function<void(QTextBlockFormat&)>& change) {
    QTextCursor paragraphs = ParagraphsOf(range);
    if (document()->isEmpty())
        return;
    QTextBlockFormat first = document()->findBlock(paragraphs.selectionStart()).blockFormat();
    change(first);
    paragraphs.setBlockFormat(first);
}

void LCocoaEditViewImpl::setFirstLineHeadIndent(float indent, Range range) {
    SetParagraphs(range, [indent](QTextBlockFormat& f) { f.setTextIndent(indent); });
}

// Like the other paragraph getters, it reports the first paragraph touched by the range.
float LCocoaEditViewImpl::getFirstLineHeadIndent(Range range) const {
    return static_cast<float>(
        document()->findBlock(ParagraphsOf(range).selectionStart()).blockFormat().textIndent());
}

void LCocoaEditViewImpl::setParagraphSpaceBefore(float space, Range range) {
    SetParagraphs(range, [space](QTextBlockFormat& f) { f.setTopMargin(space); });
}

float LCocoaEditViewImpl::getParagraphSpaceBefore(Range range) const {
    return static_cast<float>(
        document()->findBlock(ParagraphsOf(range).selectionStart()).blockFormat().topMargin());
}

void LCocoaEditViewImpl::setParagraphSpaceAfter(float space, Range range) {
    SetParagraphs(range, [space](QTextBlockFormat& f) { f.setBottomMargin(space); });
}

float LCocoaEditViewImpl::getParagraphSpaceAfter(Range range) const {
    return static_cast<float>(
        document()->findBlock(ParagraphsOf(range).selectionStart()).blockFormat().bottomMargin());
}

void LCocoaEditViewImpl::setAlignmentX(int alignment, Range range) {
    // Values other than 1 and 2 mean left.
    const Qt::Alignment value = alignment == 2   ? Qt::AlignRight
                                : alignment == 1 ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
    SetParagraphs(range, [value](QTextBlockFormat& f) { f.setAlignment(value); });
}

int LCocoaEditViewImpl::getAlignmentX(Range range) const {
    QTextBlockFormat format =
        document()->findBlock(ParagraphsOf(range).selectionStart()).blockFormat();
    // -1 tells a paragraph whose alignment was never set from one set to left, which gives 0.
    if (!format.hasProperty(QTextFormat::BlockAlignment))
        return -1;
    // The mask drops vertical flags; justified text matches neither test below and counts as 0.
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    return alignment & Qt::AlignRight ? 2 : alignment & Qt::AlignHCenter ? 1 : 0;
}

bool LCocoaEditViewImpl::isSelectionSameCharProperties() const {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return true;
    const uint64_t start = static_cast<uint64_t>(cursor.selectionStart());
    const QTextCharFormat first = FormatAt(start);
    // Formats are compared as a whole, so a difference in any one property gives false. A caret
    // without selection gives true above.
    return EveryCharacter({start, static_cast<uint64_t>(cursor.selectionEnd()) - start},
                          [&first](const QTextCharFormat& f) { return f == first; });
}
