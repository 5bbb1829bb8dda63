/*
 * Decides whether a field may take a proposed text, by a number rule, a length rule or a window's
 * filter function. Each validate tries its own rule first and falls back on the held text, and
 * Verdict turns the outcome into a validator state and keeps the message. The length limit is read
 * and set through the formatter's actual type.
 */
#include "llib/qt/LInputFormatters.h"

namespace {

// One integer and nothing else, the way a scanner reads it: leading white space, an
// optional sign, at least one digit, then only white space to the end.
bool ReadsAsOneInteger(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    // Only ASCII digits count, so full-width digits are refused.
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        ++i;
        ++digits;
    }
    if (digits == 0)
        return false;
    while (i < n && text[i].isSpace())
        ++i;
    return i == n;
}

} // namespace

bool LTextLengthAcceptable(const QString& text, size_t maxLength) {
    return maxLength == 0 || static_cast<size_t>(text.size()) <= maxLength;
}

bool LNumberTextAcceptable(const QString& text, bool decimal, size_t maxLength, QString* error) {
    if (error)
        error->clear();
    if (text.isEmpty())
        return true;
    // A text that is too long is refused with error left empty.
    if (!LTextLengthAcceptable(text, maxLength))
        return false;
    // A lone minus passes so that a negative number can be typed; a lone plus does not. The size
    // of the number is not checked.
    if (!decimal && text != QLatin1String("-") && !ReadsAsOneInteger(text)) {
        if (error)
            *error = QString::fromUtf8(kLNumberOnlyMessage);
        return false;
    }
    return true;
}

bool LInputFormatter::IsHeld(const QString& text) const {
    if (m_held.isEmpty() || text.size() > m_held.size())
        return false;
    if (text == m_held)
        return true;
    // A deletion: the shorter text is the held one with one run taken out.
    const qsizetype n = text.size();
    // Matches from both ends. With "12ab34" held, "1234" matches 2 + 2 characters and passes;
    // "1294" matches 2 + 1 and fails. The suffix stops at the prefix so that no character counts
    // twice.
    qsizetype prefix = 0;
    while (prefix < n && text[prefix] == m_held[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < n - prefix && text[n - 1 - suffix] == m_held[m_held.size() - 1 - suffix])
        ++suffix;
    if (prefix + suffix < n)
        return false;
    // Later deletions are compared with this shorter text, so removed characters no longer count
    // as held.
    m_held = text;
    return true;
}

QValidator::State LInputFormatter::Verdict(bool accepted, const QString& error) const {
    m_lastError = accepted ? QString() : error;
    return accepted ? Acceptable : Invalid;
}

QValidator::State LNumberValueFormatter::validate(QString& text, int&) const {
    QString error;
    bool accepted = LNumberTextAcceptable(text, m_bDecimal, m_maximumTextLength, &error);
    // IsHeld can replace the held text, so it is asked only after the rule has refused.
    return Verdict(accepted || IsHeld(text), error);
}

QValidator::State LCocoaTextFieldFormatter::validate(QString& text, int&) const {
    return Verdict(LTextLengthAcceptable(text, m_maximumTextLength) || IsHeld(text));
}

QValidator::State LEditControlFormatter::validate(QString& text, int&) const {
    if (!m_pFunc || !m_pWindow)
        return Verdict(IsHeld(text));
    return Verdict(m_pFunc(*m_pWindow, text.toUtf8().constData()) || IsHeld(text));
}

size_t LFormatterMaximumTextLength(const QValidator* formatter) {
    if (auto* number = dynamic_cast<const LNumberValueFormatter*>(formatter))
        return number->maximumTextLength();
    if (auto* plain = dynamic_cast<const LCocoaTextFieldFormatter*>(formatter))
        return plain->maximumTextLength();
    return 0;
}

bool LFormatterSetMaximumTextLength(QValidator* formatter, size_t length) {
    if (auto* number = dynamic_cast<LNumberValueFormatter*>(formatter)) {
        number->setMaximumTextLength(length);
        return true;
    }
    if (auto* plain = dynamic_cast<LCocoaTextFieldFormatter*>(formatter)) {
        plain->setMaximumTextLength(length);
        return true;
    }
    return false;
}
