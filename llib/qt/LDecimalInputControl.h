#pragma once
// Turns an up-down input control into a field for a decimal number within bounds: the
// object binds to the control by id and keeps the bounds, the step and the number of
// fraction digits; the control itself is made by the window.

#include <QPointer>

class LCocoaInputUpDownImpl;
class LMacWindow;
using LWindow = LMacWindow;

class LDecimalInputControl {
public:
    LDecimalInputControl() = default;

    // The up-down control of that id takes the format, bounds and step; another kind of
    // control leaves the object without a view (it answers its minimum).
    void Init(LWindow& window, int id);
    // The minimum until initialised, else the field's number kept within the bounds.
    double GetValue(LWindow& window) const;
    // Shows value and sends the change command, if one is registered, before returning.
    void SetValue(LWindow& window, double value);
    // Ignored until initialised.
    void SetMinValue(double value);
    void SetMaxValue(double value);
    // Typing in the field sends command instead of the control's id.
    void HandleChange(LWindow& window, int command);

    bool IsInitialised() const { return m_id != 0; }
    double GetMinValue() const { return m_min; }
    double GetMaxValue() const { return m_max; }

    unsigned char decimals = 3;
    double step = 0.1;

private:
    double m_min = 0.002;
    double m_max = 3600.0;
    int m_id = 0;
    QPointer<LCocoaInputUpDownImpl> m_pView;
    int m_changeCommand = -1;
};
