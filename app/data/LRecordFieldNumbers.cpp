/*
 * Builds numbered field names and bounds the counts and numbers found in a record by walking its
 * field list. The formatter writes without a format string; the two readers work on the record's
 * own fields, so their cost follows what it holds and not what a stored count says.
 */
#include "app/data/LRecordFieldNumbers.h"

#include "llib/gen/LRecord.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

void LNumberedFieldName(char* out, size_t size, const char* prefix, long long number,
                        const char* suffix) {
    if (size == 0)
        return;
    // The longest long long takes 20 characters, sign included, so to_chars cannot run out of room
    // here.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    size_t length = 0;
    const auto append = [&](const char* text, size_t n) {
        // One byte stays reserved for the closing zero: with size 6, "Item" and 12 give "Item1".
        n = std::min(n, size - 1 - length);
        memcpy(out + length, text, n);
        length += n;
    };
    append(prefix, strlen(prefix));
    append(digits, static_cast<size_t>(written.ptr - digits));
    append(suffix, strlen(suffix));
    out[length] = 0;
}

int LHighestNumberedField(const LRecord& record, const char* prefix, bool numberEndsName) {
    size_t prefixLength = strlen(prefix);
    int highest = 0;
    for (const LRecordField* field = record.GetFields().GetFirst(); field; field = field->pNext) {
        if (field->bDeleted || strncmp(field->szName, prefix, prefixLength) != 0)
            continue;
        const char* p = field->szName + prefixLength;
        if (!LIsDigitByte(*p))
            continue;
        long long number = 0;
        // Digits stop adding up once the number passes INT_MAX, so even a very long run of digits
        // cannot overflow the long long; the result is capped at INT_MAX below.
        for (; LIsDigitByte(*p); ++p)
            number = number > INT_MAX ? number : number * 10 + (*p - '0');
        // With prefix "Item", the name "Item12Code" counts as 12 unless numberEndsName is set,
        // which passes it over.
        if (numberEndsName && *p)
            continue;
        if (number > highest)
            highest = number > INT_MAX ? INT_MAX : static_cast<int>(number);
    }
    return highest;
}

int LRecordCountWithinFields(const LRecord& record, int count) {
    if (count <= 0)
        return 0;
    int fields = 0;
    // The walk ends at count or at the last field, whichever comes first: a count of 2000000000 on
    // a record of 40 fields gives 40. Deleted fields are counted too.
    for (const LRecordField* field = record.GetFields().GetFirst(); field && fields < count;
         field = field->pNext)
        ++fields;
    return count < fields ? count : fields;
}
