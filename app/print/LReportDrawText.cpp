#include "app/print/LReportDrawText.h"

#include "app/print/LInvoiceStyleOptions.h"

#include <cstring>

namespace {

constexpr unsigned char kBlank = ' ';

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
    for (; *p; ++p)
        if (static_cast<unsigned char>(*p) > kBlank)
            return false;
    return true;
}
