// Formatters, labels, input and password fields on real widgets, and the window's
// bubble tip that shows a refused keystroke's message.
#include "LControlTestWindow.h"

#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LInputFormatters.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QTest>

namespace {

// The message decoded from UTF-8 once, for comparison with the QString errors the formatters
// report.
const QString kNumbersOnly = QString::fromUtf8(kLNumberOnlyMessage);

TEST(InputFormatters, NumbersOnlyAndLengthTable) {
    struct Row {
        const char* text;
        bool decimal;
        size_t limit;
        bool accepted;
        bool message;
    };
    // Input that is still being typed has to pass, so the empty text and a lone "-" are accepted.
    // With decimal set, points are let through without being counted, so "1.2.3" passes. A limit
    // of 0 means none, which lets 13 digits through. The limit counts every character: "1.2.3."
    // has six and fails a limit of 5. Only a wrong character gives the message; a text that is too
    // long is refused without one.
    const Row rows[] = {
        {"", false, 0, true, false},       {"-", false, 0, true, false},
        {"12", false, 0, true, false},     {"-12", false, 0, true, false},
        {" +7 ", false, 0, true, false},   {"12a", false, 0, false, true},
        {"1.5", false, 0, false, true},    {"a", false, 0, false, true},
        {"--1", false, 0, false, true},    {"1.2.3", true, 0, true, false},
        {"12345", false, 5, true, false},  {"123456", false, 5, false, false},
        {"1.2.3.", true, 5, false, false}, {"1234567890123", false, 0, true, false},
    };
    for (const Row& row : rows) {
        // Filled beforehand, so the check also proves that the function clears an old message when
        // it accepts the text or refuses it for its length.
        QString error = "stale";
        EXPECT_EQ(
            LNumberTextAcceptable(QString::fromUtf8(row.text), row.decimal, row.limit, &error),
            row.accepted)
            << row.text;
        EXPECT_EQ(error, row.message ? kNumbersOnly : QString()) << row.text;
    }
    // UTF-16 units: a character outside the basic plane counts two.
    EXPECT_TRUE(LTextLengthAcceptable(QString::fromUtf8("請求書の宛"), 5));
    EXPECT_FALSE(LTextLengthAcceptable(QString::fromUtf8("請求書の宛先"), 5));
    // Four characters, but 3 + 2 = 5 units, one over the limit of 4.
    EXPECT_FALSE(LTextLengthAcceptable(QString::fromUtf8("請求書𠮷"), 4));
    EXPECT_TRUE(LTextLengthAcceptable(QString(5000, QLatin1Char('x')), 0));

    // The validators carry the message of their last refusal only.
    LNumberValueFormatter number;
    // validate() takes the text and the position by reference, so both have to be variables.
    QString text = "12a";
    int pos = 3;
    EXPECT_EQ(number.validate(text, pos), QValidator::Invalid);
    EXPECT_EQ(number.LastErrorDescription(), kNumbersOnly);
    text = "12";
    EXPECT_EQ(number.validate(text, pos), QValidator::Acceptable);
    // The acceptance of "12" has to wipe the message left by "12a".
    EXPECT_TRUE(number.LastErrorDescription().isEmpty());
    LEditControlFormatter filter;
    // Refuses the same "12" the number formatter has just accepted: a filter as constructed, with
    // nothing set on it, does not let this text through.
    EXPECT_EQ(filter.validate(text, pos), QValidator::Invalid);
}

// Fields are made in an open window that records the commands it receives in window.commands. The
// tests compare that list whole, so an extra command fails as surely as a missing one.
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override { window.Open(); }
    LCocoaTextInputImpl* AddInput(int id) {
        // The row comes from the id modulo 8, so up to eight consecutive ids do not overlap: 30
        // gives 10 + 40 * 6 = 250 and 31 gives 290.
        auto* field = new LCocoaTextInputImpl(QRect(10, 10 + 40 * (id % 8), 200, 28), &window,
                                              window.hWindow);
        // The id doubles as the command that is sent when no command is stored for an event.
        field->setID(id);
        return window.Add(field, id);
    }
    LControlTestWindow window;
};

TEST_F(TextFieldTest, InputCommandsFallBackToTheIdAndProgramSetsSendOnce) {
    auto* plain = AddInput(30);
    auto* stored = AddInput(31);
    // Only the text-changed command is stored for this field; its other events still fall back to
    // the id 31.
    LSetCommandId(stored, keyCmdTextChanged, 55);

    // The first keystroke begins editing (the stored command only), then the change.
    plain->setFocus();
    QTest::keyClicks(plain, "ab");
    // One 30 for each of the two keys. The start of editing adds nothing, as this field has no
    // stored command.
    EXPECT_EQ(window.commands, (std::vector<int>{30, 30}));
    EXPECT_TRUE(plain->textChanged());
    // Losing the focus sends the id when nothing is stored.
    window.commands.clear();
    stored->setFocus();
    QTest::keyClicks(stored, "x");
    // Three events in order: 30 as the first field loses the focus, then 55 for the start of
    // editing and 55 for the change.
    EXPECT_EQ(window.commands, (std::vector<int>{30, 55, 55}));
    window.commands.clear();
    plain->setFocus();
    // The stored 55 belongs to text changes, so the loss of the focus sends the id 31.
    EXPECT_EQ(window.commands, (std::vector<int>{31}));

    // A program-set text counts once and hides another control's bubble.
    window.BubbleTipShow(window.bubbleTip, 31, "取引先名を入力してください。");
    ASSERT_TRUE(window.bubbleTip.pPanel && window.bubbleTip.pPanel->isShown());
    window.commands.clear();
    // Cleared first, so that the flag seen below was set by setText and not left over from typing.
    plain->setTextChanged(false);
    plain->setText("株式会社サンプル");
    EXPECT_EQ(window.commands, (std::vector<int>{30}));
    EXPECT_TRUE(plain->textChanged());
    EXPECT_FALSE(window.bubbleTip.pPanel->isShown());

    // Reading back cuts at a whole character.
    char buffer[8];
    plain->getText(buffer, sizeof buffer);
    // Each of these characters takes 3 bytes in UTF-8. Two of them and the final null fill 7 of
    // the 8 bytes; a third would need 10.
    EXPECT_STREQ(buffer, "株式");
    // The length is in UTF-8 bytes, not characters: 8 characters of 3 bytes each.
    EXPECT_EQ(plain->getTextLength(), 24u);

    // A right click sends its command and opens no menu.
    LSetCommandId(plain, keyCmdCtrlRightClick, 77);
    window.commands.clear();
    QTest::mouseClick(plain, Qt::RightButton);
    EXPECT_EQ(window.commands, (std::vector<int>{77}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(TextFieldTest, PasswordSendsOnlyForTypingAndNeverForTheProgram) {
    auto* password = new LCocoaTextInputPasswdImpl(QRect(10, 10, 200, 28), &window, window.hWindow);
    password->setID(40);
    window.Add(password, 40);
    LSetCommandId(password, keyCmdTextChanged, 41);
    // The program's text sends nothing even though a text-changed command is stored, unlike the
    // ordinary input, where setText sends once.
    password->setText("secret");
    EXPECT_TRUE(window.commands.empty());
    password->setFocus();
    QTest::keyClicks(password, "k");
    // A single command for the first key, where the ordinary input with a stored command sends
    // two.
    EXPECT_EQ(window.commands, (std::vector<int>{41}));
    EXPECT_EQ(password->text(), "secretk");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST_F(TextFieldTest, RefusedKeystrokeShowsItsMessageAtTheField) {
    auto* field = AddInput(50);
    // The limit is set before the number rule, and the check below makes sure that setNumberOnly
    // keeps it.
    field->setMaximumTextLength(10);
    field->setNumberOnly();
    EXPECT_EQ(LFormatterMaximumTextLength(field->validator()), 10u);
    field->setFocus();
    QTest::keyClicks(field, "12a");
    EXPECT_EQ(field->text(), "12");
    // The bubble may come up after the key has been handled, so the test waits for it. ASSERT is
    // needed because the next lines use pPanel.
    ASSERT_TRUE(
        RunUntil([&] { return window.bubbleTip.pPanel && window.bubbleTip.pPanel->isShown(); }));
    EXPECT_EQ(window.bubbleTip.pControl, field);
    EXPECT_EQ(window.bubbleTip.pPanel->text(), kNumbersOnly);
    // The next accepted digit leaves the bubble at this field shown.
    QTest::keyClicks(field, "3");
    EXPECT_TRUE(window.bubbleTip.pPanel->isShown());
    // A length refusal is silent.
    window.BubbleTipHide();
    // The field holds "123". Seven of these eight digits fill it to 10, and the last one is
    // refused.
    QTest::keyClicks(field, "45678901");
    // Gives a bubble that comes late the time to appear; checking at once could pass too early.
    Settle();
    EXPECT_EQ(field->text(), "1234567890");
    EXPECT_FALSE(window.bubbleTip.pPanel->isShown());
}

// setText is not held to the formatter's rules, but typing afterwards is. A text over the limit
// may shrink although it is still too long: with a limit of 5, "1234567" loses one character to
// give "123456", and the following x is refused. After a second Backspace it is "12345", which is
// full, so x is refused again.
TEST_F(TextFieldTest, AProgramSetTextTheFormatterRefusesLeavesItsRulesInForce) {
    struct Row {
        const char* set;
        bool numbers;
        unsigned limit;
        const char* typed;
        const char* after;
    };
    const Row rows[] = {
        // Deleting from the set text passes step by step.
        {"12a", true, 0, "b", "12a"},           {"12a", true, 0, "\b\b", "1"},
        {"1234567", false, 5, "x", "1234567"},  {"1234567", false, 5, "\b\bx", "12345"},
        {"1234567", false, 5, "\bx", "123456"},
    };
    // Each row gets a new field, so no text or rule carries over from the row before.
    int id = 80;
    for (const Row& row : rows) {
        auto* field = AddInput(id++);
        field->setMaximumTextLength(row.limit);
        if (row.numbers)
            field->setNumberOnly();
        // Set after the rules, so the formatter is already in force when the text it would refuse
        // arrives.
        field->setText(row.set);
        EXPECT_EQ(field->text(), row.set);
        field->setFocus();
        // Puts the cursor at the end without selecting, so each Backspace removes just the last
        // character.
        field->end(false);
        for (const char* c = row.typed; *c; ++c) {
            // In the typed column '\b' stands for the Backspace key; other characters are typed as
            // they are.
            if (*c == '\b')
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClicks(field, QString(QLatin1Char(*c)));
        }
        EXPECT_EQ(field->text(), row.after) << row.set << " " << row.typed;
        // Now within the rules, the refused keys stay refused.
        QTest::keyClicks(field, row.numbers ? "z" : "yz");
        EXPECT_EQ(field->text(), row.after) << row.set;
    }
}

TEST_F(TextFieldTest, OnlyARealFocusMoveEndsEditing) {
    auto* field = AddInput(90);
    auto* next = AddInput(91);
    LSetCommandId(field, keyCmdTextFocusSet, 92);
    LSetCommandId(field, keyCmdTextFocusLost, 93);
    field->setFocus();
    QTest::keyClicks(field, "1200");
    field->selectAll();
    // Another window or an alert taking the activation, or a pop-up: no focus change.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        window.commands.clear();
        // sendEvent delivers the event at once, so it can live on the stack. Only the event is
        // simulated: the field keeps the real focus, which the Tab move below needs.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
        EXPECT_TRUE(window.commands.empty()) << reason;
        EXPECT_TRUE(field->hasSelectedText()) << reason;
    }
    window.commands.clear();
    next->setFocus(Qt::TabFocusReason);
    // Just the stored focus-lost command; the field that gains the focus has none stored and sends
    // nothing.
    EXPECT_EQ(window.commands, (std::vector<int>{93}));
    EXPECT_FALSE(field->hasSelectedText());
}

TEST_F(TextFieldTest, PasteRefusedAndUndoPerField) {
    auto* a = AddInput(60);
    auto* b = AddInput(61);
    QApplication::clipboard()->setText("pasted");
    // Paste is blocked for this field only. The key still sends the stored paste command 62, so
    // the window learns of the attempt, and no text-changed command follows.
    b->setReadFromPasteboardDisabled(true);
    LSetCommandId(b, keyCmdTextPaste, 62);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(b->text().isEmpty());
    EXPECT_EQ(window.commands, (std::vector<int>{62}));

    a->setFocus();
    QTest::keyClicks(a, "aaa");
    b->setFocus();
    QTest::keyClicks(b, "bbb");
    // One undo takes back the whole run of typing in this field and must not reach into the other
    // one, which was typed in earlier.
    QTest::keyClick(b, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(b->text().isEmpty());
    EXPECT_EQ(a->text(), "aaa");
    // Focus loss collapses the selection to the start.
    a->setFocus();
    a->selectAll();
    b->setFocus();
    EXPECT_FALSE(a->hasSelectedText());
    EXPECT_EQ(a->cursorPosition(), 0);
}

TEST_F(TextFieldTest, LabelsFollowTheirStateUnlessColouredAndReadOnlyInputsStaySo) {
    auto* label = new LCocoaTextStaticImpl(QRect(10, 10, 100, 20), &window, window.hWindow);
    auto* red = new LCocoaTextStaticImpl(QRect(10, 40, 100, 20), &window, window.hWindow);
    // A colour set by the program wins over the state colour: this label is red again once
    // enabled, while the plain one turns grey and back.
    red->setTextColor(Qt::red);
    label->setEnabled(false);
    red->setEnabled(false);
    EXPECT_EQ(label->textColor(), LCocoaTextStaticImpl::DisabledGrey());
    label->setEnabled(true);
    red->setEnabled(true);
    EXPECT_NE(label->textColor(), LCocoaTextStaticImpl::DisabledGrey());
    EXPECT_EQ(red->textColor(), QColor(Qt::red));
    label->setTextAlignmentRight();
    // 1 means centred vertically, as the alignment check below shows.
    label->setTextVertAlignment(1);
    EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);

    auto* input = AddInput(70);
    input->setReadOnlyFlag(true);
    // The qualified call sets the line edit's own state directly, while setReadOnlyFlag records
    // the wish. After a disable and enable the flagged field has to come back read-only and the
    // unflagged one editable.
    input->QLineEdit::setReadOnly(true);
    input->setEnabled(false);
    input->setEnabled(true);
    EXPECT_TRUE(input->isReadOnly());
    auto* other = AddInput(71);
    other->setEnabled(false);
    other->setEnabled(true);
    EXPECT_FALSE(other->isReadOnly());
    input->setText("-42円");
    // getInt reads the number at the start and stops at the first character that does not belong
    // to it.
    EXPECT_EQ(input->getInt(), -42);
}

} // namespace
