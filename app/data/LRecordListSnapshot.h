#pragma once
// What the records of one list held at one moment, so that a change of several of them that
// fails part way can be undone: each record changed since gets its fields back, and one
// made since goes.

#include "llib/gen/LFileStore.h"

#include <functional>
#include <map>
#include <string>

class LRecordListSnapshot {
public:
    explicit LRecordListSnapshot(const LFileStoreListBase& list);

    // Lets a caller keep some of a record's fields as they are now: called with the record
    // as it is and as it is to be put back, before it is compared and written.
    using KeepFields = std::function<void(const std::string& key, const LRecord& now,
                                          LRecord& before)>;
    // False when a record could not be written back or removed (the others are).
    bool Restore(const KeepFields& keep = nullptr) const;
    // The text a record had (LRecordFormatText); false when there was none.
    bool TextHeld(const std::string& key, std::string& text) const;

private:
    LFileStoreListBase m_list;
    // Record key to its text (LRecordFormatText).
    std::map<std::string, std::string> m_records;
};
