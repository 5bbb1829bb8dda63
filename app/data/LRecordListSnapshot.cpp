/*
 * Keeps the text of each record of a list in memory and later brings the list back to it. The
 * constructor reads the whole list, so it must run before the first change that may need undoing.
 * Restore first deletes records whose keys were not held, then compares each held record with its
 * text and rewrites those that differ. It carries on after a failure and reports it at the end.
 */
#include "app/data/LRecordListSnapshot.h"

#include "app/data/LRecordWalk.h"
#include "llib/gen/LRecordText.h"

#include <set>

namespace {

std::string TextOf(const LRecord& record) {
    LStringLongTemplate<char> text;
    LRecordFormatText(record, text);
    return text.c_str();
}

} // namespace

LRecordListSnapshot::LRecordListSnapshot(const LFileStoreListBase& list) : m_list(list) {
    LForEachRecord<LRecord>(list, [&](LRecord& record) {
        m_records[record.GetPrimaryKey()] = TextOf(record);
        return true;
    });
}

bool LRecordListSnapshot::TextHeld(const std::string& key, std::string& text) const {
    const auto held = m_records.find(key);
    if (held == m_records.end())
        return false;
    text = held->second;
    return true;
}

bool LRecordListSnapshot::Restore(const KeepFields& keep) const {
    bool restored = true;
    // Records made since go.
    std::set<std::string> made;
    // The keys are gathered first and deleted after the walk, so the listing is not changed while
    // it is being iterated.
    LForEachRecord<LRecord>(m_list, [&](LRecord& record) {
        if (!m_records.count(record.GetPrimaryKey()))
            made.insert(record.GetPrimaryKey());
        return true;
    });
    // Delete stands first in the condition, so it still runs after an earlier one has failed.
    for (const std::string& key : made)
        restored = m_list.Delete(key.c_str()) && restored;
    for (const auto& entry : m_records) {
        const std::string& key = entry.first;
        std::string text = entry.second;
        const bool written = m_list.Update(key.c_str(), [&](LRecord& record) {
            LRecord before;
            LRecordParseText(LStringLongTemplate<char>(text.c_str()), before);
            if (keep) {
                keep(key, record, before);
                // The kept fields alter what is to be put back, so the text is made again; both
                // the comparison below and the check after Update use it.
                text = TextOf(before);
            }
            if (TextOf(record) == text)
                return false;
            // Clearing first removes fields added since the snapshot, which setting the old ones
            // alone would leave behind.
            record.ClearFields();
            for (const LRecordField* field = before.GetFields().GetFirst(); field;
                 field = field->pNext)
                if (!field->bDeleted)
                    record.SetString(field->szName, field->GetValue().c_str());
            return true;
        });
        // Update answers false both for a failed write and for nothing to write.
        LRecord now;
        // Reading the record back tells the two apart: a record that already has the wanted text
        // counts as restored.
        if (!written && (!m_list.Load(key.c_str(), now) || TextOf(now) != text))
            restored = false;
    }
    return restored;
}
