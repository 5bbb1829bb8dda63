#pragma once
// The bar progress indicator: a value from 0 to 100, or a busy bar that moves without a
// value while indeterminate. A click on it first ends the text editing in its window.

#include <QProgressBar>

class LCocoaProgressBarImpl : public QProgressBar {
public:
    static constexpr int kMaxValue = 100;

    // Determinate, at 0.
    LCocoaProgressBarImpl(const QRect& rect, QWidget* parent);

    long long tag() const { return m_tag; }
    void setTag(long long tag) { m_tag = tag; }
    // Kept within 0 to 100; a value set while busy shows when the bar is determinate again.
    void setDoubleValue(double value);
    double doubleValue() const { return m_value; }
    void enableIndeterminate(bool on);
    bool isIndeterminate() const { return m_bIndeterminate; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowValue();

    long long m_tag = 0;
    double m_value = 0;
    bool m_bIndeterminate = false;
};

// Ends the text editing in the window of view: a text field or text view of that window
// with the keyboard focus loses it, which commits what was typed.
void LLoseEditControlFocus(QWidget* view);
