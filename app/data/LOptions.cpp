#include "app/data/LOptions.h"

#include "app/data/LBusinessDates.h"
#include "llib/gen/LDateTime.h"

namespace {

constexpr int kSystemDateOrder = -1;
constexpr char kMonthNameSeparator = ' ';
constexpr char kNumericSeparator = '/';
constexpr unsigned char kFirstNonASCIIByte = 0x80;

bool IsKeptPaperCode(int code) {
    return code == kLOptionsPaperLetter || code == kLOptionsPaperLegal ||
           code == kLOptionsPaperA5 || code == kLOptionsPaperA6;
}

} // namespace

int LOptions::GetPaperSize() const {
    int code = GetOptionInt("PaperSize");
    return IsKeptPaperCode(code) ? code : kLOptionsPaperA4;
}

void LOptions::SetPaperSize(int size) {
    SetInt("PaperSize", IsKeptPaperCode(size) ? size : kLOptionsPaperA4);
}

int LOptions::GetPrintedDateOrder() const {
    int order = GetOptionInt("PrintedDateOrder");
    return order == kSystemDateOrder ? LDateTime::DateFormatOrder() : order;
}

char LOptions::GetPrintedDateSeparator() const {
    char separator[kLFixedBufferSize];
    GetOptionText("PrintedDateSeparator", separator);
    // Only a one-byte character can stand between the parts of a date; the first byte of
    // a longer one would leave half a character in every printed date.
    unsigned char first = static_cast<unsigned char>(separator[0]);
    if (first != 0 && first < kFirstNonASCIIByte)
        return separator[0];
    int format = GetOptionInt("PrintedDateFormat");
    return format == kLDateFormatLongMonth || format == kLDateFormatShortMonth ? kMonthNameSeparator
                                                                               : kNumericSeparator;
}
