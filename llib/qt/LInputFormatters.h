#pragma once
// The formatters of text fields: validators that judge every proposed text (the whole
// text as it would be after the keystroke) and refuse it, leaving the field unchanged.
// Lengths count UTF-16 units (QString length). A refusal may carry a message that the
// field shows in its window's bubble tip.

#include <QString>
#include <QValidator>

#include <cstddef>

class LMacWindow;

inline constexpr char kLNumberOnlyMessage[] = "ここには数字のみ入力できます。";

// Numbers-only rule of a proposed text: empty and within the limit (0: none) is
// accepted; in integer mode a lone "-" or one integer (white space around it and a sign
// allowed) and nothing else, otherwise refused with kLNumberOnlyMessage in error. The
// decimal mode checks only the length; the finished text is judged when editing ends.
bool LNumberTextAcceptable(const QString& text, bool decimal, size_t maxLength, QString* error);
// The plain length rule: limit 0 never refuses, otherwise a text of at most limit units.
bool LTextLengthAcceptable(const QString& text, size_t maxLength);

// The common base: the message of the last refusal, empty when it had none. A text the
// program puts in the field is held: it passes even when the rule would refuse it, and
// so does a deletion from it (which is held in turn), so the field stays valid and goes
// on refusing what the user types (a field whose text fails its formatter would take
// any edit).
class LInputFormatter : public QValidator {
public:
    using QValidator::QValidator;
    QString LastErrorDescription() const { return m_lastError; }
    void HoldText(const QString& text) { m_held = text; }

protected:
    bool IsHeld(const QString& text) const;
    State Verdict(bool accepted, const QString& error = QString()) const;

private:
    mutable QString m_lastError;
    mutable QString m_held;
};

// Numbers-only formatter: integer mode at creation.
class LNumberValueFormatter : public LInputFormatter {
public:
    explicit LNumberValueFormatter(QObject* parent = nullptr) : LInputFormatter(parent) {}
    void setDecimalFormat(bool decimal) { m_bDecimal = decimal; }
    bool isDecimalFormat() const { return m_bDecimal; }
    // Kept for the owner; not consulted by the validation.
    int minimumValue() const { return m_minimumValue; }
    void setMinimumValue(int value) { m_minimumValue = value; }
    size_t maximumTextLength() const { return m_maximumTextLength; }
    void setMaximumTextLength(size_t length) { m_maximumTextLength = length; }

    State validate(QString& text, int& pos) const override;

private:
    bool m_bDecimal = false;
    int m_minimumValue = 0;
    size_t m_maximumTextLength = 0;
};

// The plain formatter of every input and password field: only the length limit.
class LCocoaTextFieldFormatter : public LInputFormatter {
public:
    explicit LCocoaTextFieldFormatter(QObject* parent = nullptr) : LInputFormatter(parent) {}
    size_t maximumTextLength() const { return m_maximumTextLength; }
    void setMaximumTextLength(size_t length) { m_maximumTextLength = length; }
    State validate(QString& text, int& pos) const override;

private:
    size_t m_maximumTextLength = 0;
};

// Asks a filter function of the window about each proposed text; without one every
// text is refused. Refusals are silent.
class LEditControlFormatter : public LInputFormatter {
public:
    using FilterFunction = bool (*)(LMacWindow&, const char*);
    explicit LEditControlFormatter(QObject* parent = nullptr) : LInputFormatter(parent) {}
    FilterFunction filterFunction() const { return m_pFunc; }
    void setFilterFunction(FilterFunction func) { m_pFunc = func; }
    LMacWindow* llibWindow() const { return m_pWindow; }
    void setLlibWindow(LMacWindow* window) { m_pWindow = window; }
    State validate(QString& text, int& pos) const override;

private:
    FilterFunction m_pFunc = nullptr;
    LMacWindow* m_pWindow = nullptr;
};

// The length limit of a field's formatter: 0 when it has none or keeps no limit.
size_t LFormatterMaximumTextLength(const QValidator* formatter);
// Sets the limit on a length-limiting formatter; false (nothing done) for any other.
bool LFormatterSetMaximumTextLength(QValidator* formatter, size_t length);
