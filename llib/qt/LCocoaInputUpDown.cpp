/*
 * Keeps a number field and a pair of arrow buttons on one value. The field's text is what value()
 * reads; the stepper holds the range, the step and a clamped copy. Typing passes the number to the
 * stepper, an arrow click passes the stepper's number to the field, and setValue writes both. An
 * event filter on the field handles Return, Up, Down and the end of editing, where the range is
 * tested. Commands to the window carry the field's id, and the owner set with setNotify is told as
 * well.
 */
#include "llib/qt/LCocoaInputUpDown.h"

#include "llib/gen/LString.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LInputFormatters.h"
#include "llib/qt/LMacWindow.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kStepperGap = 3;

} // namespace

// --- LCocoaStepperImpl ---

LCocoaStepperImpl::LCocoaStepperImpl(QWidget* parent) : QWidget(parent) {
    m_pUp = new QToolButton(this);
    m_pDown = new QToolButton(this);
    for (QToolButton* arrow : {m_pUp, m_pDown}) {
        // A click leaves the focus where it is: the field keeps being edited.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
    }
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    QObject::connect(m_pUp, &QToolButton::clicked, this, [this] { Step(m_increment); });
    QObject::connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-m_increment); });
}

void LCocoaStepperImpl::setMinValue(double value) {
    m_min = value;
    m_value = std::max(m_value, m_min);
}

void LCocoaStepperImpl::setMaxValue(double value) {
    m_max = value;
    m_value = std::min(m_value, m_max);
}

void LCocoaStepperImpl::setDoubleValue(double value) {
    // std::clamp needs a lower bound that is not above the upper one. While the minimum exceeds
    // the maximum, as it may between a setMin and the setMax after it, both bounds are the
    // minimum.
    m_value = std::clamp(value, m_min, std::max(m_min, m_max));
}

void LCocoaStepperImpl::Step(double delta) {
    // The sum is clamped: with the default range of 0 to 59 and a step of 1, Up at 59 leaves 59.
    // The action runs even then, so the field is rewritten.
    setDoubleValue(m_value + delta);
    if (action)
        action();
}

void LCocoaStepperImpl::sizeToFit(int height) {
    resize(kWidth, std::min(height, kMaxHeight));
}

void LCocoaStepperImpl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    int half = height() / 2;
    m_pUp->setGeometry(0, 0, width(), half);
    m_pDown->setGeometry(0, half, width(), height() - half);
}

// --- LCocoaInputUpDownImpl ---

LCocoaInputUpDownImpl::LCocoaInputUpDownImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QWidget(parent), pWindow(window) {
    m_pTextField = new LCocoaTextInputImpl(QRect(QPoint(0, 0), rect.size()), window, this);
    m_pStepper = new LCocoaStepperImpl(this);
    // resizeEvent lays out both children, so they must exist before the geometry is set.
    setGeometry(rect);
    m_pTextField->installEventFilter(this);
    // Typing: the stepper follows the text.
    QObject::connect(m_pTextField, &QLineEdit::textEdited, this,
                     [this] { setStepperValue(value()); });
    m_pStepper->action = [this] { StepperAction(); };
    setFormatInteger();
    SetFieldText(0);
}

LCocoaInputUpDownImpl::~LCocoaInputUpDownImpl() {
    // The field is a child, deleted only after this body has run. Without the filter a focus loss
    // during the teardown no longer starts HandleEndEditing.
    m_pTextField->removeEventFilter(this);
}

void LCocoaInputUpDownImpl::setID(int id) {
    m_tag = id;
    m_pTextField->setID(id + 1);
}

void LCocoaInputUpDownImpl::setFormatInteger() {
    m_bDecimal = false;
    m_fractionDigits = 0;
    m_pTextField->setFormatDecimal(false);
}

void LCocoaInputUpDownImpl::setFormatDouble(unsigned digits) {
    m_bDecimal = true;
    m_fractionDigits = digits;
    m_pTextField->setFormatDecimal(true);
}

void LCocoaInputUpDownImpl::setDecimalPlaces(unsigned digits) {
    // Switches the present formatter instead of calling setFormatDecimal. With a validator of
    // another type only Format changes. The text shown keeps its form until a value is set.
    m_bDecimal = digits > 0;
    m_fractionDigits = digits;
    if (auto* formatter = dynamic_cast<LNumberValueFormatter*>(
            const_cast<QValidator*>(m_pTextField->validator())))
        formatter->setDecimalFormat(m_bDecimal);
}

void LCocoaInputUpDownImpl::setReadOnly(bool readOnly) {
    m_pTextField->setReadOnlyFlag(readOnly);
    m_pTextField->QLineEdit::setReadOnly(readOnly);
}

double LCocoaInputUpDownImpl::min() const {
    return m_pStepper->minValue();
}

void LCocoaInputUpDownImpl::setMin(double value) {
    m_pStepper->setMinValue(value);
    if (auto* formatter = dynamic_cast<LNumberValueFormatter*>(
            const_cast<QValidator*>(m_pTextField->validator())))
        formatter->setMinimumValue(static_cast<int>(value));
}

double LCocoaInputUpDownImpl::max() const {
    return m_pStepper->maxValue();
}

void LCocoaInputUpDownImpl::setMax(double value) {
    // The formatter gets no upper limit here; HandleEndEditing tests it. A lower maximum pulls in
    // the stepper's number but leaves the text alone.
    m_pStepper->setMaxValue(value);
}

double LCocoaInputUpDownImpl::step() const {
    return m_pStepper->increment();
}

void LCocoaInputUpDownImpl::setStep(double step) {
    m_pStepper->setIncrement(step);
}

QString LCocoaInputUpDownImpl::Format(double value) const {
    if (!m_bDecimal)
        return QString::number(static_cast<long long>(std::llround(value)));
    QString text = QString::number(value, 'f', static_cast<int>(m_fractionDigits));
    // Zeros are cut only behind a decimal point: with 2 digits 1.50 becomes 1.5 and 2.00 becomes
    // 2, while 10 with 0 digits keeps its zero.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

void LCocoaInputUpDownImpl::SetFieldText(double value) {
    // The field's own change command is not sent for a value the control sets.
    QSignalBlocker blocker(m_pTextField);
    m_pTextField->QLineEdit::setText(Format(value));
}

void LCocoaInputUpDownImpl::SendFieldId() {
    LSendCommand(m_pTextField, m_pTextField->tag(), 0, pWindow);
}

void LCocoaInputUpDownImpl::setValue(double value) {
    // The text goes first because value() reads it: a handler of the command gets the new number,
    // though the stepper still has the old one. The text is not clamped: 70 with a maximum of 59
    // shows 70 and puts the stepper at 59.
    SetFieldText(value);
    SendFieldId();
    m_pStepper->setDoubleValue(value);
    if (pNotify)
        pNotify->EvDecimalInputValueChanged();
}

void LCocoaInputUpDownImpl::setTextFieldValue(double value) {
    SetFieldText(value);
    SendFieldId();
    if (pNotify)
        pNotify->EvDecimalInputValueChanged();
}

void LCocoaInputUpDownImpl::setStepperValue(double value) {
    m_pStepper->setDoubleValue(value);
    if (pNotify)
        pNotify->EvDecimalInputValueChanged();
}

double LCocoaInputUpDownImpl::value() const {
    return m_pTextField->text().trimmed().toDouble();
}

void LCocoaInputUpDownImpl::StepperAction() {
    if (!m_pTextField->hasFocus())
        m_pTextField->setFocus(Qt::OtherFocusReason);
    setTextFieldValue(m_pStepper->doubleValue());
    m_pTextField->setTextChanged(true);
    LSendCommandWithKey(m_pTextField, keyCmdTextChanged, pWindow);
}

void LCocoaInputUpDownImpl::HandleEndEditing() {
    double typed = value();
    double minimum = min();
    double maximum = max();
    if (typed < minimum || typed > maximum) {
        char message[kLFixedBufferSize];
        snprintf(message, sizeof message, kLUpDownRangeMessage, static_cast<int>(minimum),
                 static_cast<int>(maximum));
        if (pWindow)
            pWindow->BubbleTipShow(pWindow->bubbleTip, m_pTextField->tag(), message, 2);
        return;
    }
    double taken = typed > minimum ? std::min(typed, maximum) : minimum;
    setValue(taken);
    // Format may have rounded the number: 1.256 with 2 digits is shown as 1.26, so the field no
    // longer holds what was typed and the change command goes out.
    if (value() != taken)
        LSendCommandWithKey(m_pTextField, keyCmdTextChanged, pWindow);
}

bool LCocoaInputUpDownImpl::HandleKey(QKeyEvent* event) {
    // On macOS the ordinary arrow keys carry the keypad modifier too, so it must not count as a
    // modifier here.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (pNotify) {
            pNotify->EvDecimalInputReturn();
            return true;
        }
        // Return ends the editing and goes on (to the window's default button).
        HandleEndEditing();
        return false;
    case Qt::Key_Up:
        // Up at a maximum of 59 shows 60 and leaves the stepper at 59; HandleEndEditing reports
        // the number later.
        setValue(value() + step());
        return true;
    case Qt::Key_Down:
        setValue(value() - step());
        return true;
    default:
        return false;
    }
}

bool LCocoaInputUpDownImpl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTextField) {
        if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusOut) {
            // Another window or a pop-up taking the focus does not end the editing.
            Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                HandleEndEditing();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LCocoaInputUpDownImpl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    int w = width();
    int h = height();
    // The stepper is sized first because its width is used below. For 100 by 30 it becomes 15 by
    // 24, the field gets a width of 82, and the stepper sits at x 85, y 3.
    m_pStepper->sizeToFit(h);
    int fieldWidth = std::max(w - (m_pStepper->width() + kStepperGap), 0);
    m_pTextField->setGeometry(0, 0, fieldWidth, h);
    m_pStepper->move(fieldWidth + kStepperGap, (h - m_pStepper->height()) / 2);
}
