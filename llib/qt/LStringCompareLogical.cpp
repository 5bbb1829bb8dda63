/*
 * Walks both texts in step, a character or a whole digit run at a time, and returns at the first
 * difference.
 */
#include "llib/qt/LStringCompareLogical.h"

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Stops at the terminating null as well, since that is not a digit.
const char* EndOfDigits(const char* p) {
    while (IsDigit(*p))
        ++p;
    return p;
}

// Two digit runs by value: leading zeros dropped, the longer rest is the larger, equal
// lengths compare digit by digit. No conversion, so no run is too long.
int CompareDigitRuns(const char* a, const char* endA, const char* b, const char* endB) {
    // With "007" against "12" the rests are "7" and "12", lengths 1 and 2, so the answer is -1. A
    // run of zeros leaves an empty rest, so "0" and "000" are equal here.
    while (a < endA && *a == '0')
        ++a;
    while (b < endB && *b == '0')
        ++b;
    if (endA - a != endB - b)
        return endA - a < endB - b ? -1 : 1;
    for (; a < endA; ++a, ++b)
        if (*a != *b)
            return *a < *b ? -1 : 1;
    return 0;
}
} // namespace

int LStringCompareLogical(const char* a, const char* b) {
    for (;;) {
        if (!*a)
            return *b ? -1 : 0;
        if (!*b)
            return 1;
        if (IsDigit(*a) && IsDigit(*b)) {
            const char* endA = EndOfDigits(a);
            const char* endB = EndOfDigits(b);
            if (int order = CompareDigitRuns(a, endA, b, endB))
                return order;
            if (!*endA && !*endB) {
                long lengthA = endA - a;
                long lengthB = endB - b;
                return lengthA < lengthB ? -1 : lengthA > lengthB ? 1 : 0;
            }
            a = endA;
            b = endB;
            continue;
        }
        // The signed cast makes bytes from 0x80 up negative even where plain char is unsigned,
        // which keeps their place before ASCII the same on every platform.
        signed char ca = static_cast<signed char>(Upper(*a));
        signed char cb = static_cast<signed char>(Upper(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++a;
        ++b;
    }
}
