/*
 * Maps a fractional value onto Qt's integer progress bar and switches the bar to a busy display.
 * The exact value lives in m_value, apart from the bar, so it survives the busy state, when the
 * bar's range is empty. A mouse press on the bar first takes the focus from a text editor through
 * the free function at the end.
 */
#include "llib/qt/LCocoaProgressBar.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

LCocoaProgressBarImpl::LCocoaProgressBarImpl(const QRect& rect, QWidget* parent)
    : QProgressBar(parent) {
    setGeometry(rect);
    setRange(0, kMaxValue);
    setValue(0);
    setTextVisible(false);
}

void LCocoaProgressBarImpl::setDoubleValue(double value) {
    // NaN would pass through std::clamp, so it is turned into 0 first; 130 becomes 100.
    m_value = std::isnan(value) ? 0 : std::clamp(value, 0.0, double(kMaxValue));
    ShowValue();
}

void LCocoaProgressBarImpl::ShowValue() {
    if (!m_bIndeterminate)
        setValue(static_cast<int>(std::lround(m_value)));
}

void LCocoaProgressBarImpl::enableIndeterminate(bool on) {
    if (on == m_bIndeterminate)
        return;
    m_bIndeterminate = on;
    // An empty range is Qt's busy bar: its animation runs while the range stays empty.
    if (on) {
        setRange(0, 0);
    } else {
        setRange(0, kMaxValue);
        // A value of 42.6 set while busy shows as 43 here.
        ShowValue();
    }
}

void LCocoaProgressBarImpl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        LLoseEditControlFocus(this);
    QProgressBar::mousePressEvent(event);
}

void LLoseEditControlFocus(QWidget* view) {
    QWidget* focus = QApplication::focusWidget();
    // An editor in another window keeps its focus.
    if (!view || !focus || focus->window() != view->window())
        return;
    bool editing = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                   qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
    if (editing)
        focus->clearFocus();
}
