/*
 * Converts control text between Qt strings and bounded UTF-8 buffers, doubles and undoubles
 * mnemonic marks, and reads a leading number without overflow.
 */
#include "llib/qt/LQtText.h"

#include <cstring>

void LQtCopyText(const QString& text, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    QByteArray utf8 = text.toUtf8();
    size_t n = static_cast<size_t>(utf8.size());
    // One byte is kept for the NUL. A three-byte character in a 3-byte buffer starts at n = 2,
    // backs off to 0 and leaves an empty string.
    if (n > size - 1) {
        n = size - 1;
        // Back off continuation bytes so that the cut ends on a whole character.
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    memcpy(buffer, utf8.constData(), n);
    buffer[n] = '\0';
}

QString LQtEscapeMnemonic(const QString& title) {
    QString escaped = title;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

QString LQtUnescapeMnemonic(const QString& title) {
    QString plain = title;
    plain.replace(QLatin1String("&&"), QLatin1String("&"));
    return plain;
}

int LQtLeadingInt(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        value = value * 10 + (text[i++].unicode() - '0');
        // The cap is one above the largest int, so that -2147483648 can still be reached; a
        // positive value at the cap is lowered after the sign is applied. Capping at each digit
        // keeps long digit strings from overflowing.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int>(value);
}
