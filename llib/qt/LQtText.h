#pragma once
// Text between the controls' UTF-8 interface and Qt strings.

#include <QString>

#include <cstddef>

inline QString LQtString(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// Copies text as UTF-8 into buffer of size bytes (NUL included), cut at a whole character.
void LQtCopyText(const QString& text, char* buffer, size_t size);

// A title for a Qt button or box: "&" is shown as itself, not as a mnemonic mark.
QString LQtEscapeMnemonic(const QString& title);
QString LQtUnescapeMnemonic(const QString& title);

// The leading integer of a text (white space and a sign allowed); 0 when there is none.
int LQtLeadingInt(const QString& text);
