/*
 * Binds to an up-down control by id and keeps the number it answers within bounds. The format and
 * step are handed over only in Init, so they have to be set before it; the bounds can be changed
 * only after it. One registered command reports both typing and SetValue.
 */
#include "llib/qt/LDecimalInputControl.h"

#include "llib/qt/LCocoaInputUpDown.h"
#include "llib/qt/LMacWindow.h"

#include <algorithm>

void LDecimalInputControl::Init(LWindow& window, int id) {
    m_id = id;
    m_pView = dynamic_cast<LCocoaInputUpDownImpl*>(window.GetControl(id));
    if (!m_pView)
        return;
    m_pView->setFormatDouble(decimals);
    m_pView->setMin(m_min);
    m_pView->setMax(m_max);
    m_pView->setStep(step);
}

double LDecimalInputControl::GetValue(LWindow&) const {
    if (!IsInitialised() || !m_pView)
        return m_min;
    double value = m_pView->value();
    // With the default bounds a field showing 5000 answers 3600 and one showing 0 answers 0.002;
    // the field itself is not rewritten.
    return value > m_min ? std::min(value, m_max) : m_min;
}

void LDecimalInputControl::SetValue(LWindow& window, double value) {
    if (!IsInitialised() || !m_pView)
        return;
    m_pView->setValue(value);
    m_pView->update();
    if (m_changeCommand >= 0)
        window.SendCommand(m_changeCommand);
}

void LDecimalInputControl::SetMinValue(double value) {
    if (!IsInitialised())
        return;
    m_min = value;
    if (m_pView)
        m_pView->setMin(value);
}

void LDecimalInputControl::SetMaxValue(double value) {
    if (!IsInitialised())
        return;
    m_max = value;
    if (m_pView)
        m_pView->setMax(value);
}

void LDecimalInputControl::HandleChange(LWindow& window, int command) {
    if (!IsInitialised())
        return;
    m_changeCommand = command;
    // The editable field has the id after the control's own; without it only SetValue sends the
    // command.
    if (QWidget* field = window.ControlGetRealControlHandle(m_id + 1))
        LSetCommandId(field, keyCmdTextChanged, command);
}
