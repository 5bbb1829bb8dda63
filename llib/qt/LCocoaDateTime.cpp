#include "llib/qt/LCocoaDateTime.h"

#include "llib/gen/LClock.h"
#include "llib/qt/LMacWindow.h"

#include <QCalendar>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QWheelEvent>

LCocoaDateTimeImpl::LCocoaDateTimeImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QDateTimeEdit(parent), pWindow(window) {
    setGeometry(rect);
    setCalendarPopup(false);
    setCalendar(QCalendar(QCalendar::System::Gregorian));
    setLocale(QLocale::system());
    setTimeSpec(Qt::LocalTime);
    setDatePickerElements(kLDatePickerYearMonthDay);
    setDateTime(LClockGetTime());
    QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!bDisableChangedCmd)
            LSendCommandWithKey(this, keyCmdDTPChanged, pWindow);
    });
}

void LCocoaDateTimeImpl::setDatePickerElements(unsigned elements) {
    if (!(elements & (kLDatePickerYearMonthDay | kLDatePickerHourMinuteSecond)))
        elements = kLDatePickerYearMonthDay;
    m_elements = elements;
    QLocale locale = QLocale::system();
    QString format;
    if (elements & kLDatePickerYearMonthDay) {
        format = locale.dateFormat(QLocale::ShortFormat);
        // Years are always shown whole.
        if (!format.contains(QLatin1String("yyyy")))
            format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    if (elements & kLDatePickerHourMinuteSecond) {
        if (!format.isEmpty())
            format += QLatin1Char(' ');
        format += QStringLiteral("HH:mm:ss");
    }
    bDisableChangedCmd = true;
    setDisplayFormat(format);
    bDisableChangedCmd = false;
}

void LCocoaDateTimeImpl::setDateTime(time_t t) {
    bDisableChangedCmd = true;
    QDateTimeEdit::setDateTime(
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t), Qt::LocalTime));
    bDisableChangedCmd = false;
}

time_t LCocoaDateTimeImpl::getDateTime() const {
    return static_cast<time_t>(dateTime().toSecsSinceEpoch());
}

void LCocoaDateTimeImpl::keyPressEvent(QKeyEvent* event) {
    if (!isEnabled()) {
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void LCocoaDateTimeImpl::keyReleaseEvent(QKeyEvent* event) {
    if (!isEnabled()) {
        event->accept();
        return;
    }
    QDateTimeEdit::keyReleaseEvent(event);
}

void LCocoaDateTimeImpl::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled()) {
        event->accept();
        return;
    }
    QDateTimeEdit::mousePressEvent(event);
}

void LCocoaDateTimeImpl::wheelEvent(QWheelEvent* event) {
    if (!isEnabled()) {
        event->accept();
        return;
    }
    QDateTimeEdit::wheelEvent(event);
}
