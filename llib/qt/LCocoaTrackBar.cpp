/*
 * Sliders, scroll bars and a volume control that report the user's actions to their window as
 * commands. A left press on the slider sends start, each change of value sends changed, and the
 * release sends end; while the knob is dragged, a bubble tip can show the value. Ranges and
 * positions set by the program go through signal blockers, so they send nothing. The volume
 * control puts such a slider between two icons and forwards its level and limits to it, which has
 * an effect only after initializeControl.
 */
#include "llib/qt/LCocoaTrackBar.h"

#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtImage.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <string>

// --- LCocoaTrackBarImpl ---

LCocoaTrackBarImpl::LCocoaTrackBarImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), pWindow(window) {
    setGeometry(rect);
    // With tracking, the value changes at every step of a drag and not just on release, so the
    // command and the tip keep up with the knob.
    setTracking(true);
    UpdateTicks();
    QObject::connect(this, &QSlider::valueChanged, this, [this] {
        if (!pWindow)
            return;
        if (m_bShowToolTip && isSliderDown())
            UpdateTooltip();
        LSendCommandWithKey(this, keyCmdTrackBarChanged, pWindow);
    });
    QObject::connect(this, &QSlider::sliderReleased, this, [this] { HideTooltip(); });
}

// The tip is a child of the top-level window, not of the slider, so it would outlive it. If the
// window went first, the pointer is already null and the delete does nothing.
LCocoaTrackBarImpl::~LCocoaTrackBarImpl() {
    delete m_pValueTip.data();
}

void LCocoaTrackBarImpl::setNumberOfTickMarks(int count) {
    m_tickMarks = std::max(count, 0);
    UpdateTicks();
}

// The number of tick marks only switches them on or off; they stand a tenth of the range apart. A
// range of 0 to 100 gives 10, and 0 to 5 gives 0, raised to 1 because Qt takes an interval of 0 as
// a request to choose its own.
void LCocoaTrackBarImpl::UpdateTicks() {
    setTickPosition(m_tickMarks > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    setTickInterval(std::max(1, (maximum() - minimum()) / 10));
}

void LCocoaTrackBarImpl::setRange(int minimum, int maximum) {
    // A narrower range can move the value into it, and that must not reach the window as a change
    // by the user.
    QSignalBlocker blocker(this);
    QSlider::setRange(minimum, maximum);
    UpdateTicks();
}

void LCocoaTrackBarImpl::setPosition(int position) {
    QSignalBlocker blocker(this);
    // A vertical slider is mirrored within its range: with 0 to 100, position 30 is stored as
    // value 70, and position() turns it back into 30.
    setValue(orientation() == Qt::Vertical ? maximum() + minimum() - position : position);
}

int LCocoaTrackBarImpl::position() const {
    return orientation() == Qt::Vertical ? maximum() + minimum() - value() : value();
}

void LCocoaTrackBarImpl::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    // Start goes out before the knob moves, so the window gets it ahead of the first change. The
    // flag lets the release send an end only after a start.
    m_bPressed = true;
    if (pWindow)
        LSendCommandWithKey(this, keyCmdTrackBarStart, pWindow);
    // A press beside the knob moves the knob there and drags it from there.
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QPoint at = event->position().toPoint();
    if (!handle.contains(at)) {
        QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        bool horizontal = orientation() == Qt::Horizontal;
        // The knob's left or upper edge can travel the groove less the knob's own length, and half
        // a knob is taken off to centre it under the pointer. With a groove of 120 from x 0 and a
        // knob of 20, a press at x 70 gives offset 60 of 100, which is value 60 in 0 to 100.
        int span = horizontal ? groove.width() - handle.width() : groove.height() - handle.height();
        int offset = horizontal ? at.x() - groove.x() - handle.width() / 2
                                : at.y() - groove.y() - handle.height() / 2;
        setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), offset, std::max(span, 1),
                                                 option.upsideDown));
    }
    // The knob is now under the pointer, so the base class takes this as a press on the knob and
    // starts the drag.
    QSlider::mousePressEvent(event);
}

void LCocoaTrackBarImpl::mouseReleaseEvent(QMouseEvent* event) {
    // The base class ends the drag first, so the end command is the last of the sequence.
    QSlider::mouseReleaseEvent(event);
    HideTooltip();
    if (m_bPressed && event->button() == Qt::LeftButton) {
        m_bPressed = false;
        if (pWindow)
            LSendCommandWithKey(this, keyCmdTrackBarEnd, pWindow);
    }
}

// The tip is made on first use, or again if its window took it along. Its parent window is set
// each time, as the slider may have moved to another one. The text must be set before the move,
// because a tip without text is not placed.
void LCocoaTrackBarImpl::UpdateTooltip() {
    if (!m_pValueTip)
        m_pValueTip = new LCocoaTooltipImpl(QString(), true, window());
    m_pValueTip->hide();
    m_pValueTip->setParentWindow(window());
    m_pValueTip->setText(QString::number(value()));
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The middle of the knob's lower edge.
    QPointF point = mapToGlobal(QPointF(handle.x() + handle.width() * 0.5, handle.bottom() + 1));
    m_pValueTip->moveToScreenPoint(point);
    m_pValueTip->show();
}

void LCocoaTrackBarImpl::HideTooltip() {
    if (m_pValueTip)
        m_pValueTip->hide();
}

// --- LCocoaScrollBarImpl ---

LCocoaScrollBarImpl::LCocoaScrollBarImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QScrollBar(rect.width() >= rect.height() ? Qt::Horizontal : Qt::Vertical, parent),
      pWindow(window) {
    setGeometry(rect);
    // Qt emits this for actions of the user and not for setValue. At that moment sliderPosition()
    // is already new while value() is still the old one.
    QObject::connect(this, &QScrollBar::actionTriggered, this,
                     [this] { LSendCommandWithKey(this, keyCmdScrollBarChanged, pWindow); });
}

// --- LCocoaVolumeSliderImpl ---

LCocoaVolumeSliderImpl::LCocoaVolumeSliderImpl(const QRect& rect, QWidget* parent)
    : QWidget(parent) {
    setGeometry(rect);
}

void LCocoaVolumeSliderImpl::initializeControl(LMacWindow* window, int iconVolMin, int iconVolMax) {
    m_pLowIcon = new QLabel(this);
    m_pLowIcon->setPixmap(
        QPixmap::fromImage(LQtLoadResourceImage(std::to_string(iconVolMin).c_str())));
    m_pSlider = new LCocoaTrackBarImpl(QRect(0, 0, 500, kIconSize), window, this);
    // Takes m_tag as it stands at this moment, so that the inner slider sends its commands under
    // the tag of the whole control.
    LSetCommandId(m_pSlider, keyCmdTrackBarChanged, m_tag);
    m_pSlider->setNumberOfTickMarks(0);
    m_pSlider->setRange(0, 100);
    m_pSlider->setShowToolTip(true);
    m_pHighIcon = new QLabel(this);
    m_pHighIcon->setPixmap(
        QPixmap::fromImage(LQtLoadResourceImage(std::to_string(iconVolMax).c_str())));
    Place();
}

int LCocoaVolumeSliderImpl::minimumWidthPoints() const {
    return m_pLowIcon ? 2 * kIconSize : 0;
}

// Icon, gap, track and icon add up to the width of the widget. When it is too narrow the track
// shrinks to 0 and the right icon runs past the edge. A resize before initializeControl finds no
// slider and does nothing.
void LCocoaVolumeSliderImpl::Place() {
    if (!m_pSlider)
        return;
    int track = std::max(width() - 2 * kIconSize - kGap, 0);
    m_pLowIcon->setGeometry(0, 0, kIconSize, kIconSize);
    m_pSlider->setGeometry(kIconSize + kGap, 0, track, kIconSize);
    m_pHighIcon->setGeometry(track + kIconSize + kGap, 0, kIconSize, kIconSize);
}

void LCocoaVolumeSliderImpl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place();
}

// Sends no command. A level set before initializeControl is dropped.
void LCocoaVolumeSliderImpl::setLevel(int level) {
    if (m_pSlider)
        m_pSlider->setPosition(level);
}

int LCocoaVolumeSliderImpl::level() const {
    return m_pSlider ? m_pSlider->position() : 0;
}

// Qt raises the maximum to a minimum above it, so 120 on a range of 0 to 100 gives 120 to 120. A
// level outside the new range moves to its nearest end.
void LCocoaVolumeSliderImpl::setMinLevel(int level) {
    if (m_pSlider)
        m_pSlider->setRange(level, m_pSlider->maximum());
}

int LCocoaVolumeSliderImpl::minLevel() const {
    return m_pSlider ? m_pSlider->minimum() : 0;
}

// A maximum below the minimum is raised to it: 10 on a range of 20 to 100 gives 20 to 20.
void LCocoaVolumeSliderImpl::setMaxLevel(int level) {
    if (m_pSlider)
        m_pSlider->setRange(m_pSlider->minimum(), level);
}

int LCocoaVolumeSliderImpl::maxLevel() const {
    return m_pSlider ? m_pSlider->maximum() : 0;
}
