/*
 * Turns text typed into a date field into a checked calendar date. LTypedDateRead splits the text
 * into runs of digits, picks a reading by how many runs there are and how long they are, and lays
 * the parts over a copy of the shown date. The result reaches the caller only after
 * LCalendarDateExists accepts it, so a refusal leaves out as it was.
 */
#include "llib/gen/LTypedDate.h"

#include <string>
#include <vector>

namespace {

constexpr int kLastYear = 9999;
constexpr int kCentury = 2000;
constexpr size_t kShortYearDigits = 2;
constexpr size_t kMaxNumberDigits = 4;
// Year, month and day typed without separators.
constexpr size_t kWholeDateDigits = 8;

// The digit count is kept because the value alone loses leading zeros: 24 typed as a year becomes
// 2024, while 0024 stays the year 24.
struct TypedNumber {
    int value;
    size_t digits;
};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; LCalendarDateExists tests it before
// calling.
int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The runs of digits of the text; false when one is too long to be a part of a date.
bool SplitNumbers(const char* text, std::vector<TypedNumber>& numbers, std::string& digitsOnly) {
    TypedNumber current{0, 0};
    for (const char* p = text;; ++p) {
        if (*p >= '0' && *p <= '9') {
            // A ninth digit in a row refuses the text, which also keeps the value at 99999999 or
            // less, within an int.
            if (current.digits == kWholeDateDigits)
                return false;
            digitsOnly += *p;
            current.value = current.value * 10 + (*p - '0');
            ++current.digits;
            continue;
        }
        // The closing NUL counts as a separator too, so a number at the very end is stored before
        // the loop stops.
        if (current.digits) {
            numbers.push_back(current);
            current = {0, 0};
        }
        if (!*p)
            break;
    }
    for (const TypedNumber& number : numbers)
        if (number.digits > kMaxNumberDigits && numbers.size() > 1)
            return false;
    return true;
}

void SetPart(LCalendarDate& date, LDatePart part, const TypedNumber& number) {
    switch (part) {
    case LDatePart::kYear:
        date.year = number.digits <= kShortYearDigits ? kCentury + number.value : number.value;
        break;
    case LDatePart::kMonth:
        date.month = number.value;
        break;
    case LDatePart::kDay:
        date.day = number.value;
        break;
    }
}

size_t WidthOf(LDatePart part) {
    return part == LDatePart::kYear ? 4 : 2;
}

} // namespace

bool LCalendarDateExists(const LCalendarDate& date) {
    return date.year >= 1 && date.year <= kLastYear && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

bool LTypedDateRead(const char* text, const LDatePart (&order)[3], LDatePart selected,
                    const LCalendarDate& shown, LCalendarDate& out) {
    std::vector<TypedNumber> numbers;
    std::string digits;
    if (!text || !SplitNumbers(text, numbers, digits))
        return false;
    LCalendarDate date = shown;
    if (numbers.size() == 3) {
        for (size_t i = 0; i < 3; ++i)
            SetPart(date, order[i], numbers[i]);
    } else if (numbers.size() == 2) {
        size_t next = 0;
        for (LDatePart part : order)
            if (part != LDatePart::kYear)
                SetPart(date, part, numbers[next++]);
    } else if (numbers.size() == 1 && numbers[0].digits == kWholeDateDigits) {
        // In the order day, month, year, 05032024 is cut into 05, 03 and 2024. The year's width of
        // 4 keeps SetPart from adding the century.
        size_t at = 0;
        for (LDatePart part : order) {
            const size_t width = WidthOf(part);
            SetPart(date, part, {std::stoi(digits.substr(at, width)), width});
            at += width;
        }
    } else if (numbers.size() == 1 && numbers[0].digits <= kMaxNumberDigits) {
        SetPart(date, selected, numbers[0]);
    } else {
        return false;
    }
    // Parts kept from shown are tested along with the typed ones: with 31 January shown, typing
    // month 2 is refused.
    if (!LCalendarDateExists(date))
        return false;
    out = date;
    return true;
}
