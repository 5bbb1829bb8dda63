#pragma once
// The date (and optionally time) picker: a text with a stepper, in the Gregorian calendar
// and the formats of the system locale, without a calendar pop-up. Values cross as
// seconds since 1970, read in local time. Every change the user makes sends the command
// stored under keyCmdDTPChanged; a date the program sets sends nothing. A disabled picker
// ignores clicks and swallows keys.

#include <QDateTimeEdit>

#include <ctime>

class LMacWindow;

// The picker's elements.
inline constexpr unsigned kLDatePickerYearMonthDay = 1;
inline constexpr unsigned kLDatePickerHourMinuteSecond = 2;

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    LMacWindow* pWindow;
    int m_tag = 0;
    unsigned m_elements = kLDatePickerYearMonthDay;
    bool bDisableChangedCmd = false;
};
