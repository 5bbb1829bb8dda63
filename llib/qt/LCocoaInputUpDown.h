#pragma once
// The up-down input: a numbers-only input field with a stepper to its right. The stepper
// holds the range and the step, the field the value; the two are kept in step. The
// control takes two ids: its own and id + 1 for the field (the framework registers the
// control under id, marks it composite and registers textField() under id + 1; it also
// stores the control's id on the field as its keyCmdTextChanged command).
//
// Commands: a value set through setValue or the stepper sends the field's id (id + 1);
// a stepper click then also sends the field's change command. The Up and Down keys step
// the value while the field is edited, without keeping it in the range. When editing
// ends with a number outside the range, "%d～%dの間の数字を入力してください" with the
// minimum and maximum appears in the window's bubble tip at the field and the text stays
// as typed; a number inside it is taken as the value.

#include <QWidget>

#include <functional>

class LCocoaTextInputImpl;
class LMacWindow;
class QToolButton;

inline constexpr char kLUpDownRangeMessage[] = "%d～%dの間の数字を入力してください";

// What an owner of the control hears of it.
class LDecimalInputControlNotify {
public:
    virtual ~LDecimalInputControlNotify() = default;
    // Return was pressed in the field.
    virtual void EvDecimalInputReturn() = 0;
    // The value changed through the control's value messages.
    virtual void EvDecimalInputValueChanged() = 0;
};

// The stepper: a value kept inside its range (no wrapping), changed by one increment per
// click of its arrows; action runs after a click changed it.
class LCocoaStepperImpl : public QWidget {
public:
    static constexpr int kWidth = 15;
    static constexpr int kMaxHeight = 24;

    explicit LCocoaStepperImpl(QWidget* parent);
    double minValue() const { return m_min; }
    void setMinValue(double value);
    double maxValue() const { return m_max; }
    void setMaxValue(double value);
    double increment() const { return m_increment; }
    void setIncrement(double increment) { m_increment = increment; }
    double doubleValue() const { return m_value; }
    void setDoubleValue(double value);
    void sizeToFit(int height);
    QToolButton* upButton() const { return m_pUp; }
    QToolButton* downButton() const { return m_pDown; }
    std::function<void()> action;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(double delta);

    QToolButton* m_pUp;
    QToolButton* m_pDown;
    double m_min = 0;
    double m_max = 59;
    double m_increment = 1;
    double m_value = 0;
};

class LCocoaInputUpDownImpl : public QWidget {
public:
    LCocoaInputUpDownImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    ~LCocoaInputUpDownImpl() override;

    void setID(int id);
    int tag() const { return m_tag; }
    void setTag(int id) { m_tag = id; }
    void setFormatInteger();
    // Decimal numbers with at most that many fraction digits.
    void setFormatDouble(unsigned digits);
    // 0 makes the field take whole numbers.
    void setDecimalPlaces(unsigned digits);
    // Only the field: the stepper still changes the value.
    void setReadOnly(bool readOnly);
    double min() const;
    void setMin(double value);
    double max() const;
    void setMax(double value);
    double step() const;
    void setStep(double step);
    // The field shows value and sends its id; the stepper follows.
    void setValue(double value);
    void setTextFieldValue(double value);
    void setStepperValue(double value);
    // The field's number (0 for a text without one).
    double value() const;
    LDecimalInputControlNotify* notify() const { return pNotify; }
    void setNotify(LDecimalInputControlNotify* notify) { pNotify = notify; }
    LCocoaTextInputImpl* textField() const { return m_pTextField; }
    LCocoaStepperImpl* stepper() const { return m_pStepper; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Format(double value) const;
    void SetFieldText(double value);
    void SendFieldId();
    void StepperAction();
    void HandleEndEditing();
    // Whether the key was taken.
    bool HandleKey(QKeyEvent* event);

    LMacWindow* pWindow;
    LCocoaTextInputImpl* m_pTextField;
    LCocoaStepperImpl* m_pStepper;
    LDecimalInputControlNotify* pNotify = nullptr;
    int m_tag = 0;
    bool m_bDecimal = false;
    unsigned m_fractionDigits = 0;
};
