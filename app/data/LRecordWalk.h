#pragma once
// Walks the records of a list in the order of its folder listing.

#include "llib/gen/LFileStore.h"
#include "llib/gen/LPtr.h"
#include "llib/gen/LRecord.h"

#include <cstring>

// Calls visit (record) with each record as a Record view; visit answers false to stop. A
// record that visit changed is saved before the walk moves on. Answers false when stopped.
template <class Record, class Visit>
bool LForEachRecord(const LFileStoreListBase& list, Visit&& visit) {
    Record record;
    LPtr<LFileStoreIteratorBase> iterator(list.CreateIteratorBase(record));
    for (; record.IsBound(); iterator->Next(record))
        if (!visit(record))
            return false;
    return true;
}

// Every record of the list whose field equals oldValue byte for byte takes newValue.
inline void LChangeFieldOfEach(const LFileStoreListBase& list, const char* field,
                               const char* oldValue, const char* newValue) {
    LForEachRecord<LRecord>(list, [&](LRecord& record) {
        char value[kLFixedBufferSize];
        record.GetString(field, "", value);
        if (strcmp(value, oldValue) == 0)
            record.SetString(field, newValue);
        return true;
    });
}
