/*
 * Turns cell text into a sortable number and gives bare line feeds their carriage returns, each in
 * one pass.
 */
#include "app/web/LWebTextHelpers.h"

#include <climits>
#include <cstring>
#include <utility>

long long StringToNumber(const char* text) {
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text; ++text) {
        // A minus after other text is skipped too: "¥-5" gives 5.
        if (*text < '0' || *text > '9')
            continue;
        const int digit = *text - '0';
        // Tested before multiplying, so value never passes LLONG_MAX and negating it cannot
        // overflow.
        if (value > (LLONG_MAX - digit) / 10)
            break;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

void LWebDialogMultilineConvert(LStringLongTemplate<char>& text) {
    const char* source = text.c_str();
    if (!strchr(source, '\n'))
        return;
    LStringLongTemplate<char> converted;
    for (const char* p = source; *p; ++p) {
        // Testing p == source first keeps p[-1] from reading before the text.
        if (*p == '\n' && (p == source || p[-1] != '\r'))
            converted.Append("\r");
        converted.Append(*p);
    }
    // Replaced only now, because source points into text during the loop.
    text = std::move(converted);
}

void QVStringFormatNewLine(const LStringLongTemplate<char>& source,
                           LStringLongTemplate<char>& result) {
    result.Empty();
    if (source.GetLength() == 0)
        return;
    result = source;
    LWebDialogMultilineConvert(result);
}
