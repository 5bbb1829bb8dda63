#pragma once
// What the records of one list held at one moment, so that a change of several of them that
// fails part way can be undone: each record changed since gets its fields back, and one
// made since goes.

#include "llib/gen/LFileStore.h"

#include <map>
#include <string>

class LRecordListSnapshot {
public:
    explicit LRecordListSnapshot(const LFileStoreListBase& list);

    // False when a record could not be written back or removed (the others are).
    bool Restore() const;

private:
    LFileStoreListBase m_list;
    // Record key to its text (LRecordFormatText).
    std::map<std::string, std::string> m_records;
};
