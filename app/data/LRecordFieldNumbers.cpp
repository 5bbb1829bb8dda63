#include "app/data/LRecordFieldNumbers.h"

#include "llib/gen/LRecord.h"
#include "llib/gen/LStringFunctions.h"

#include <climits>
#include <cstring>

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
        for (; LIsDigitByte(*p); ++p)
            number = number > INT_MAX ? number : number * 10 + (*p - '0');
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
    for (const LRecordField* field = record.GetFields().GetFirst(); field && fields < count;
         field = field->pNext)
        ++fields;
    return count < fields ? count : fields;
}
