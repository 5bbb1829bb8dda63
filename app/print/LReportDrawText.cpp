/*
 * Classifies report texts for the layout templates: the drawing alignment of an attribute code,
 * whether a text gets the closing-parenthesis shift, and whether a cell must stay on one line. The
 * functions only read their argument and keep no state, so the order of calls does not matter.
 * Both text tests take null and answer false.
 */
#include "app/print/LReportDrawText.h"

#include "app/print/LInvoiceStyleOptions.h"

#include <cstring>

namespace {

constexpr unsigned char kBlank = ' ';
// What may stand between the digits of an amount: thousands and decimal symbols.
constexpr const char* kNumberSeparators = ",.'";

} // namespace

int LReportAlignmentFromAttribute(int alignment) {
    switch (alignment) {
    case kLTextAlignCentre:
        return kLAlignCentreX;
    case kLTextAlignRight:
        return kLAlignRight;
    default:
        return kLAlignLeft;
    }
}

bool LReportHasClosingParenthesisShift(const char* text) {
    const char* parenthesis = text ? strchr(text, ')') : nullptr;
    if (!parenthesis)
        return false;
    const char* p = parenthesis;
    while (*p == ')')
        ++p;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and pass
    // for blanks. "(5) " answers true, "(1) (2)" false.
    for (; *p; ++p)
        if (static_cast<unsigned char>(*p) > kBlank)
            return false;
    return true;
}

bool LReportIsUnbrokenAmount(const char* text) {
    if (!text)
        return false;
    const char* begin = text;
    while (*begin == ' ')
        ++begin;
    const char* end = begin + strlen(begin);
    while (end > begin && end[-1] == ' ')
        --end;
    const char* firstDigit = nullptr;
    const char* lastDigit = nullptr;
    for (const char* p = begin; p < end; ++p) {
        if (static_cast<unsigned char>(*p) <= kBlank)
            return false;
        if (*p >= '0' && *p <= '9') {
            firstDigit = firstDigit ? firstDigit : p;
            lastDigit = p;
        }
    }
    if (!firstDigit)
        return false;
    // Only the span between the outer digits is checked, so "(¥1,234)" passes while "1-2" fails.
    for (const char* p = firstDigit; p <= lastDigit; ++p)
        if ((*p < '0' || *p > '9') && !strchr(kNumberSeparators, *p))
            return false;
    return true;
}
