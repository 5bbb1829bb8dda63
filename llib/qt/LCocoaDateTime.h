#pragma once
// The date (and optionally time) picker: a text with a stepper, in the Gregorian calendar
// and the formats of the system locale, without a calendar pop-up. Values cross as
// seconds since 1970, read in local time. Every change the user makes sends the command
// stored under keyCmdDTPChanged; a date the program sets sends nothing. A disabled picker
// ignores clicks and swallows keys.
//
// Digits and separators typed into a date part are gathered as one text and read whole
// when the user leaves the field, presses Return or any other key (LTypedDate.h): the date
// typed, or a message at the field that it does not exist and the date shown before.
// Escape takes the typing back. The arrows still step the selected part. Text pasted (the
// keys, the field's menu, the middle button) is taken as if typed, whatever it holds.

#include "llib/gen/LTypedDate.h"

#include <QDateTimeEdit>

#include <ctime>

class LMacWindow;

// The picker's elements.
inline constexpr unsigned kLDatePickerYearMonthDay = 1;
inline constexpr unsigned kLDatePickerHourMinuteSecond = 2;

// Shown at the picker when a typed date is refused; "%s" is the text typed.
inline constexpr const char* kLDatePickerNoSuchDate = "「%s」という日付はありません。";

class LCocoaDateTimeImpl : public QDateTimeEdit {
public:
    // Shows the clock's present date and time.
    LCocoaDateTimeImpl(const QRect& rect, LMacWindow* window, QWidget* parent);

    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }
    // A combination of kLDatePicker... (0 is taken as the date).
    void setDatePickerElements(unsigned elements);
    unsigned datePickerElements() const { return m_elements; }
    void setDateTime(time_t t);
    time_t getDateTime() const;

    // Takes what is being typed, as leaving the picker does; then, after a typed date was
    // refused and while its message is still shown, shows the message again and answers
    // true, once. A refusal the user has clicked past holds nothing.
    bool recallRefusal();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    // Adds typed text when it is digits and separators into a date part; false otherwise.
    bool type(const QString& text);
    // Adds pasted text, all of it; false when the picker shows no date.
    bool paste(const QString& text);
    void beginTyping(LDatePart part);
    bool isRefusalShown() const;
    // Reads what was typed; false when it was refused.
    bool takeTyped();
    void cancelTyping();
    void showTyped();
    void showRefusal();
    LDatePart partOf(Section section) const;

    LMacWindow* pWindow;
    int m_tag = 0;
    unsigned m_elements = kLDatePickerYearMonthDay;
    bool bDisableChangedCmd = false;
    // The text typed since the typing began, and the part then selected.
    bool m_typing = false;
    QString m_typed;
    LDatePart m_typedPart = LDatePart::kYear;
    // The text of the last refusal, until it was recalled or the user acted again.
    QString m_refused;
};

// Whether any picker inside the window, once it took what is being typed, has a refusal to
// recall: the first one shows its message again and takes the focus.
bool LCocoaDateTimeRecallRefusal(QWidget* window);
