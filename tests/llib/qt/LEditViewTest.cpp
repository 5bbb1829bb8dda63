// The edit view on real widgets: line arithmetic, single-line rules, the length limit,
// conversions, change reporting, the remembered selection, clicks, attributes and RTF.
#include "LControlTestWindow.h"

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LRtfText.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

TEST(EditViewLines, Table) {
    // The line breaks are at 1 and 3, so the lines start at 0, 2 and 4.
    const QString abc = "a\nb\nc";
    EXPECT_EQ(LTextLineCount(abc), 3);
    EXPECT_EQ(LTextCharIndexOfLine(abc, 0), 0);
    EXPECT_EQ(LTextCharIndexOfLine(abc, 1), 2);
    EXPECT_EQ(LTextCharIndexOfLine(abc, 2), 4);
    EXPECT_EQ(LTextCharIndexOfLine(abc, 3), 0);
    EXPECT_EQ(LTextLineFromCharIndex(abc, 3), 1);
    EXPECT_EQ(LTextLineFromCharIndex(abc, 5), 0);
    EXPECT_EQ(LTextLineLength(abc, 0), 2);
    // A break at the end opens no further line, and an empty text has no lines at all.
    EXPECT_EQ(LTextLineCount("a\nb\n"), 2);
    EXPECT_EQ(LTextLineCount(""), 0);
    EXPECT_EQ(LTextCharIndexOfLine("", 0), 0);
    // CR LF and a lone CR each count as one break, but CR LF takes up two characters, so the
    // second line below starts at 4.
    EXPECT_EQ(LTextLineCount("ab\r\ncd\rx"), 3);
    EXPECT_EQ(LTextCharIndexOfLine("ab\r\ncd", 1), 4);
    // The second argument is a character index, not a line number. Index 1 lies in the first line,
    // whose length is 4 with its CR LF; the line "cd" would give 2.
    EXPECT_EQ(LTextLineLength("ab\r\ncd", 1), 4);
}

TEST(EditViewRtf, TextInAndPlainRtfOut) {
    // The font table, colour table and generator groups must add no text. The question mark after
    // each Unicode escape is the substitute for older readers and is skipped; \par becomes a line
    // break and the escaped braces become plain ones.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator x;}"
                           "\\f0\\b Caf\\'e9\\b0\\par \\u35531?\\u27714?\\tab 1\\{2\\}}";
    QString text;
    ASSERT_TRUE(LRtfToText(rtf, text));
    EXPECT_EQ(text, QString::fromUtf8("Café\n請求\t1{2}"));
    EXPECT_FALSE(LRtfToText("plain", text));
    // Braces, the backslash, a line break and Japanese text all need special treatment in RTF, so
    // the round trip covers them together.
    const QString sample = QString::fromUtf8("株式会社 {A}\\\n2行目");
    ASSERT_TRUE(LRtfToText(LRtfFromText(sample), text));
    EXPECT_EQ(text, sample);
}

class EditViewTest : public ::testing::Test {
protected:
    // The line edit is a second place for the focus, set below the area where the views are
    // placed.
    void SetUp() override {
        window.Open();
        other = window.Add(new QLineEdit(window.hWindow), 90);
        other->setGeometry(10, 300, 200, 28);
    }
    // The four notices use the ids after the view's own: view 10 sends 11 for a change, 12 at the
    // length limit, 13 for a click and 14 for a double click. Views in one test therefore take ids
    // ten apart.
    LCocoaEditViewImpl* Add(int id, LEditFlags flags = {}) {
        auto* view =
            new LCocoaEditViewImpl(QRect(10, 10, 300, 120), &window, flags, window.hWindow);
        view->setID(id);
        LSetCommandId(view, keyCmdTextChanged, id + 1);
        LSetCommandId(view, keyCmdTextMaximumLength, id + 2);
        LSetCommandId(view, keyCmdTextClick, id + 3);
        LSetCommandId(view, keyCmdTextDoubleClick, id + 4);
        return window.Add(view, id);
    }
    // The anchor is set at from and the caret at to. The cursor is a copy, so it has to be given
    // back to the view to take effect.
    static void Select(LCocoaEditViewImpl* view, int from, int to) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    }
    static void Caret(LCocoaEditViewImpl* view, int at) { Select(view, at, at); }
    LControlTestWindow window;
    QLineEdit* other = nullptr;
};

TEST_F(EditViewTest, SingleLineJoinsAndSwallowsReturnAndTab) {
    LEditFlags single;
    single.bSingleLine = true;
    LCocoaEditViewImpl* line = Add(10, single);
    LCocoaEditViewImpl* multi = Add(20);
    line->setText("a\nb");
    multi->setText("a\nb");
    // The line break becomes a space, so the words stay apart.
    EXPECT_EQ(line->toPlainText(), "a b");
    EXPECT_EQ(multi->getNumberOfLinesBasedOnLineBreaks(), 2);
    EXPECT_EQ(line->maximumTextLength(), 32767u);
    line->setFocus();
    // A single-line view takes both keys and does nothing with them: the text stays and the focus
    // does not move on, unlike Tab in the multi-line view tested below.
    QTest::keyClick(line, Qt::Key_Return);
    QTest::keyClick(line, Qt::Key_Tab);
    EXPECT_EQ(line->toPlainText(), "a b");
    EXPECT_TRUE(line->hasFocus());
    // Pasted lines are joined too.
    QApplication::clipboard()->setText("c\nd");
    line->moveCursor(QTextCursor::End);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    // The caret was at the end, so "c d", joined from the two pasted lines, follows "a b"
    // directly.
    EXPECT_EQ(line->toPlainText(), "a bc d");
    multi->setInt(-5);
    EXPECT_EQ(multi->toPlainText(), "-5");
    EXPECT_EQ(multi->getInt(), -5);
}

TEST_F(EditViewTest, LimitAllowsItsLengthAndDeletingFromAnOverLongText) {
    LCocoaEditViewImpl* view = Add(10);
    view->setMaximumTextLength(10);
    view->setText("123456789");
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    // Nine characters are there already: the 0 fills the limit of 10 and sends 11, and the x is
    // refused and sends 12.
    QTest::keyClicks(view, "0x");
    EXPECT_EQ(view->toPlainText(), "1234567890");
    EXPECT_EQ(window.commands, (std::vector<int>{11, 12}));
    // The limit does not cut a text set by the program, so 12 characters stay. Backspace leaves
    // 11, still over the limit, but must be let through or the user could not shorten the text.
    view->setText("123456789012");
    view->moveCursor(QTextCursor::End);
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(view->toPlainText(), "12345678901");
    // Replacing a selection by a longer text at the limit is refused.
    Select(view, 0, 1);
    window.commands.clear();
    QApplication::clipboard()->setText("ab");
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    // Replacing one character by two would turn 11 into 12. The paste is refused as a whole,
    // leaving the selected character in place, and just the limit notice is sent.
    EXPECT_EQ(view->toPlainText(), "12345678901");
    EXPECT_EQ(window.commands, (std::vector<int>{12}));
}

TEST_F(EditViewTest, TabMovesOnAndEveryInsertingKeyPassesTheFilter) {
    LCocoaEditViewImpl* address = Add(10);
    address->setText("東京都");
    address->setFocus();
    address->moveCursor(QTextCursor::End);
    // Plain Tab moves the focus on and Shift+Tab moves it away backwards, both without touching
    // the text; Ctrl+Tab is the way to enter a tab character.
    QTest::keyClick(address, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    address->setFocus();
    QTest::keyClick(address, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(address->hasFocus());
    EXPECT_EQ(address->toPlainText(), QString::fromUtf8("東京都"));
    address->setFocus();
    address->moveCursor(QTextCursor::End);
    QTest::keyClick(address, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(address->toPlainText(), QString::fromUtf8("東京都\t"));

    // Shift+Return, Ctrl+Tab and an input-method commit keep the limit and the rules.
    struct Row {
        // A row with neither digits nor upper gets a limit of 4, which its starting text "1234"
        // already fills. A row with a commit text sends an input-method event in place of the key.
        bool digits;
        bool upper;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* commit;
        const char* after;
    };
    // At the limit the commit "56" adds nothing, while the digits filter works by character: "3x"
    // keeps the 3 and drops the x.
    const Row rows[] = {
        {false, false, Qt::Key_Return, Qt::ShiftModifier, nullptr, "1234"},
        {false, false, Qt::Key_Tab, Qt::ControlModifier, nullptr, "1234"},
        {false, false, Qt::Key_unknown, {}, "56", "1234"},
        {true, false, Qt::Key_Return, Qt::ShiftModifier, nullptr, "12"},
        {true, false, Qt::Key_Tab, Qt::ControlModifier, nullptr, "12"},
        {true, false, Qt::Key_unknown, {}, "3x", "123"},
        {false, true, Qt::Key_unknown, {}, "ab", "12AB"},
    };
    int id = 20;
    for (const Row& row : rows) {
        LEditFlags flags;
        flags.bNumber = row.digits;
        flags.bUppercase = row.upper;
        LCocoaEditViewImpl* view = Add(id, flags);
        id += 10;
        view->setText(row.digits || row.upper ? "12" : "1234");
        if (!row.digits && !row.upper)
            view->setMaximumTextLength(4);
        view->setFocus();
        view->moveCursor(QTextCursor::End);
        if (row.commit) {
            // Text from an input method arrives in this event and not as key presses, so it
            // reaches the view by another way than the keys in the other rows.
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(row.commit));
            QApplication::sendEvent(view, &commit);
        } else {
            QTest::keyClick(view, row.key, row.modifiers);
        }
        EXPECT_EQ(view->toPlainText(), QString::fromUtf8(row.after)) << row.after;
    }
}

TEST_F(EditViewTest, ConversionsMarkTheViewChanged) {
    LEditFlags upper;
    upper.bUppercase = true;
    LEditFlags digits;
    digits.bNumber = true;
    LCocoaEditViewImpl* caps = Add(10, upper);
    LCocoaEditViewImpl* numbers = Add(20, digits);
    caps->setFocus();
    QTest::keyClicks(caps, "abc");
    EXPECT_EQ(caps->toPlainText(), "ABC");
    EXPECT_TRUE(caps->isTextChanged());
    // One notice for each key: turning the typed letter into a capital is not reported as a second
    // change.
    EXPECT_EQ(window.commands, (std::vector<int>{11, 11, 11}));
    numbers->setFocus();
    QTest::keyClicks(numbers, "1a");
    QApplication::clipboard()->setText(QString::fromUtf8("2b３"));
    QTest::keyClick(numbers, Qt::Key_V, Qt::ControlModifier);
    // The letters are dropped from both the typing and the paste, while the full-width 3 passes as
    // a digit.
    EXPECT_EQ(numbers->toPlainText(), QString::fromUtf8("12３"));
    EXPECT_TRUE(numbers->isTextChanged());
}

TEST_F(EditViewTest, ProgramChangesReportOnlyWithFocusOrRichTextAndNeverTwice) {
    LCocoaEditViewImpl* plain = Add(10);
    LEditFlags richFlags;
    richFlags.bRichText = true;
    LCocoaEditViewImpl* rich = Add(20, richFlags);
    // The focus is parked here so that neither view has it, which leaves rich text as the one
    // difference between the two.
    other->setFocus();
    plain->setText("メモ");
    EXPECT_FALSE(plain->isTextChanged());
    EXPECT_TRUE(window.commands.empty());
    rich->setText("メモ");
    EXPECT_TRUE(rich->isTextChanged());
    EXPECT_EQ(window.commands, std::vector<int>{21});

    // A handler that changes the text does not hear about its own change.
    window.commands.clear();
    // The window records a command before it calls the handler, so a notice for the handler's own
    // setText would show up as a second 21.
    window.onCommand = [&](int id) {
        if (id == 21)
            rich->setText("書き換え");
    };
    rich->setText("もう一度");
    window.onCommand = nullptr;
    EXPECT_EQ(window.commands, std::vector<int>{21});
    EXPECT_EQ(rich->toPlainText(), QString::fromUtf8("書き換え"));
    // Disabled: typing is refused.
    plain->setEnabled(false);
    QTest::keyClicks(plain, "x");
    EXPECT_EQ(plain->toPlainText(), QString::fromUtf8("メモ"));
}

TEST_F(EditViewTest, SelectionIsRememberedAcrossFocusLoss) {
    LCocoaEditViewImpl* view = Add(10);
    view->setText("0123456789");
    view->setFocus();
    Select(view, 2, 5);
    other->setFocus();
    // The selection has to be saved when the focus goes, because the click that brings the focus
    // back would otherwise reduce it to a caret.
    ASSERT_TRUE(view->HasSavedSelection());
    QTextCursor inside = view->textCursor();
    inside.setPosition(3);
    // Two pixels to the right of the boundary at 3 puts the click on a character within the
    // selection from 2 to 5, so the selection is kept.
    QPoint at = view->cursorRect(inside).center() + QPoint(2, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(view->textCursor().selectionStart(), 2);
    EXPECT_EQ(view->textCursor().selectionEnd(), 5);

    // The selection is still in place as the focus leaves again; this time the click at 8 falls
    // outside it and the selection is dropped.
    other->setFocus();
    QTextCursor outside = view->textCursor();
    outside.setPosition(8);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(outside).center());
    EXPECT_FALSE(view->textCursor().hasSelection());

    // Without a selection the range is the one character before the caret: a caret at 3 gives
    // start 2, length 1. At 0 there is none before it, so the first character is taken.
    Caret(view, 3);
    EXPECT_EQ(view->getSelectionRange(), (LCocoaEditViewImpl::Range{2, 1}));
    Caret(view, 0);
    EXPECT_EQ(view->getSelectionRange(), (LCocoaEditViewImpl::Range{0, 1}));
}

TEST_F(EditViewTest, ClickIsSentAfterTheDoubleClickInterval) {
    LCocoaEditViewImpl* view = Add(10);
    view->setText("請求書の備考");
    // The interval belongs to the whole application, so it is kept here and put back at the end. A
    // short one of 40 ms keeps the waiting brief.
    const int interval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(40);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // A click is held back while a second one could still turn it into a double click, so the
    // timer runs and nothing has been sent yet.
    EXPECT_TRUE(view->ClickTimer().isActive());
    EXPECT_TRUE(window.commands.empty());
    ASSERT_TRUE(RunUntil([&] { return !window.commands.empty(); }));
    EXPECT_EQ(window.commands, std::vector<int>{13});

    window.commands.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The wait is longer than the interval, so a click notice left over from the first press would
    // arrive in time to fail the test.
    Settle(100);
    EXPECT_EQ(window.commands, std::vector<int>{14});
    QApplication::setDoubleClickInterval(interval);
}

TEST_F(EditViewTest, CharacterAndParagraphAttributes) {
    LEditFlags richFlags;
    richFlags.bRichText = true;
    LCocoaEditViewImpl* view = Add(10, richFlags);
    view->setText("abcdef");
    using R = LCocoaEditViewImpl::Range;

    // A range is a start and a length. Setting an empty one is remembered for that empty range and
    // does not make the first three characters bold.
    view->setBold(true, R{0, 0});
    EXPECT_TRUE(view->getBoldForRange(R{0, 0}));
    EXPECT_FALSE(view->getBoldForRange(R{0, 3}));
    view->setBold(true, R{0, 2});
    // The getter answers true when the whole range has the attribute; here two of the four
    // characters lack it.
    EXPECT_FALSE(view->getBoldForRange(R{0, 4}));
    view->setBold(true, R{0, 4});
    EXPECT_TRUE(view->getBoldForRange(R{0, 4}));
    // Undo takes back the last setBold alone, so the first two characters stay bold from the call
    // before.
    view->undo();
    EXPECT_FALSE(view->getBoldForRange(R{0, 4}));
    EXPECT_TRUE(view->getBoldForRange(R{0, 2}));
    view->redo();
    EXPECT_TRUE(view->getBoldForRange(R{0, 4}));
    // Past the end: unchanged, and the getter answers false.
    view->setItalic(true, R{4, 5});
    // 4 + 5 passes the length of 6, so the call was dropped and not cut to fit: the last two
    // characters, a valid range, are still not italic.
    EXPECT_FALSE(view->getItalicForRange(R{4, 2}));
    EXPECT_FALSE(view->getItalicForRange(R{4, 5}));

    view->setFontSize(10, R{0, 3});
    view->setFontSize(12, R{3, 3});
    view->setFontSize(14, R{0, 6});
    EXPECT_EQ(view->getFontSizeForRange(R{4, 1}), 14);
    // The size 14 replaced two different sizes in one call, and one undo must bring back both 10
    // and 12.
    view->undo();
    EXPECT_EQ(view->getFontSizeForRange(R{0, 1}), 10);
    EXPECT_EQ(view->getFontSizeForRange(R{4, 1}), 12);

    view->setFont("IPAGothic", R{0, 3});
    char family[260];
    // The first half now has another font than the second, so there is no single family to report
    // for the whole text.
    EXPECT_FALSE(view->getFontForRange(R{0, 6}, family));
    EXPECT_TRUE(view->getFontForRange(R{0, 3}, family));
    EXPECT_STREQ(family, "IPAGothic");

    // An invalid colour means black for the text, but for the background below it removes the
    // colour, and the getter then returns an invalid one.
    view->setFontColor(QColor(), R{0, 2});
    EXPECT_EQ(view->getFontColorForRange(R{0, 1}), QColor(Qt::black));
    view->setBackColor(Qt::yellow, R{0, 3});
    EXPECT_EQ(view->getBackColorForRange(R{1, 1}), QColor(Qt::yellow));
    view->setBackColor(QColor(), R{0, 3});
    EXPECT_FALSE(view->getBackColorForRange(R{1, 1}).isValid());
    view->setUnderline(true, R{1, 2});
    EXPECT_TRUE(view->getUnderlineForRange(R{1, 2}));
    // Underlining covers characters 1 and 2, so a range that starts at 0 is mixed and answers
    // false.
    EXPECT_FALSE(view->getUnderlineForRange(R{0, 2}));

    view->setText("one\ntwo\nthree");
    EXPECT_EQ(view->getAlignmentX(R{5, 1}), -1);
    // The paragraphs start at 0, 4 and 8, so index 5 is inside "two". The whole of that paragraph
    // changes, and its neighbours keep the starting value of -1.
    view->setAlignmentX(1, R{5, 1});
    EXPECT_EQ(view->getAlignmentX(R{5, 1}), 1);
    EXPECT_EQ(view->getAlignmentX(R{0, 1}), -1);
    EXPECT_EQ(view->getAlignmentX(R{9, 1}), -1);
    // The range covers characters 2 to 5 and so touches the first two paragraphs. Both take the
    // spacing in full, and the third stays at 0.
    view->setParagraphSpaceBefore(6, R{2, 4});
    EXPECT_EQ(view->getParagraphSpaceBefore(R{0, 0}), 6.0f);
    EXPECT_EQ(view->getParagraphSpaceBefore(R{5, 0}), 6.0f);
    EXPECT_EQ(view->getParagraphSpaceBefore(R{9, 0}), 0.0f);
    Select(view, 0, 3);
    EXPECT_TRUE(view->isSelectionSameCharProperties());
}

} // namespace
