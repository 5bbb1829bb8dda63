#pragma once
// Walks the records of a list in the order of its folder listing.

#include "llib/gen/LFileStore.h"
#include "llib/gen/LPtr.h"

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
