#pragma once
// What the lists need of each record of a list folder, kept per record: once the folder
// changed, only the records whose files changed are read again. The kernel's change
// notices of the folder (LFolderChangeNotices) name the files any process changed since
// the facts were kept. Without them (lost, too many, the folder not watchable) each file
// is known by its inode, size and modification and change times: facts read from a file
// that changed within the file system's clock tick of now are used once and read again
// next time, so a second write within the same tick is never missed. Callers keep what
// they make of the facts while the folder is unchanged (LListSnapshot). The kept facts
// are shared by the process's threads; a few lists are kept, the least recently used go
// first.

#include "app/data/LRecordWalk.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LFolderChangeNotices.h"
#include "llib/gen/LRecord.h"

#include <ctime>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct LRecordFileStamp {
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    // No change can still come within the tick of the last one.
    bool settled = false;

    bool SameFile(const LRecordFileStamp& other) const;
};

// A record file of a listing: its name in the folder, its key and stamp.
struct LRecordFileEntry {
    std::string file;
    std::string key;
    LRecordFileStamp stamp;
};

// The names of the list folder's record files in listing order, as the list's walk meets
// them, and the entry of one of them as it is now (false when the name is no record file's
// or the file is gone).
std::vector<std::string> LListFolderNames(const LFileStoreListBase& list);
bool LRecordFileEntryOf(const LFileStoreListBase& list, const std::string& file,
                        LRecordFileEntry& entry);
bool LReadRecordFileStamp(const LFileStoreListBase& list, const char* key, LRecordFileStamp& stamp);

template <class Facts>
struct LKeptRecord {
    std::string file;
    std::string key;
    LRecordFileStamp stamp;
    Facts facts;
};
// Shared with the lists made before: a list made again copies pointers only.
template <class Facts>
using LKeptRecords = std::vector<std::shared_ptr<const LKeptRecord<Facts>>>;

// The kept state of name made under tag (what else the facts depend on), or null.
std::shared_ptr<const void> LKeptRecordsFind(const std::string& name, const std::string& tag);
void LKeptRecordsStore(const std::string& name, const std::string& tag,
                       std::shared_ptr<const void> state);
// Forgets every list's kept records (tests).
void LKeptRecordsClear();
// How many record files were read for kept facts since the process started (tests and
// benchmarks).
unsigned long long LKeptRecordsReadCount();
void LKeptRecordsCountRead();

namespace kept_record_facts {

template <class Facts>
struct State {
    std::shared_ptr<const LKeptRecords<Facts>> records;
    // Each file's position in records.
    std::shared_ptr<const std::unordered_map<std::string, size_t>> positions;
    LFolderChangeMark mark;
    bool marked = false;
};

template <class Facts>
std::shared_ptr<const std::unordered_map<std::string, size_t>>
PositionsOf(const LKeptRecords<Facts>& records) {
    auto positions = std::make_shared<std::unordered_map<std::string, size_t>>();
    positions->reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        positions->emplace(records[i]->file, i);
    return positions;
}

// The record of the entry read now; null when it does not open.
template <class Facts, class Record, class FactsOf>
std::shared_ptr<const LKeptRecord<Facts>> Read(const LFileStoreListBase& list,
                                               LRecordFileEntry& entry, FactsOf& factsOf) {
    Record record;
    if (!list.Open(record, entry.key.c_str()))
        return nullptr;
    LKeptRecordsCountRead();
    // Facts of a file that changed while it was read stand for no stamp.
    LRecordFileStamp after;
    if (!LReadRecordFileStamp(list, entry.key.c_str(), after) || !after.SameFile(entry.stamp))
        entry.stamp.settled = false;
    return std::make_shared<const LKeptRecord<Facts>>(LKeptRecord<Facts>{
        std::move(entry.file), std::move(entry.key), entry.stamp, factsOf(record)});
}

} // namespace kept_record_facts

// The facts of every record of the list, factsOf (Record&) read only for the records whose
// file is new or changed since kept under the same kind and tag; a record that cannot be
// read is left out, as the list's walk leaves it out. A staged list is read whole.
template <class Facts, class Record, class FactsOf>
std::shared_ptr<const LKeptRecords<Facts>>
LKeptRecordFacts(const LFileStoreListBase& list, const std::string& kind, const std::string& tag,
                 FactsOf&& factsOf) {
    using namespace kept_record_facts;
    auto records = std::make_shared<LKeptRecords<Facts>>();
    if (list.IsStaged()) {
        LForEachRecord<Record>(list, [&](Record& record) {
            LKeptRecordsCountRead();
            records->push_back(std::make_shared<const LKeptRecord<Facts>>(
                LKeptRecord<Facts>{"", record.GetPrimaryKey(), {}, factsOf(record)}));
            return true;
        });
        return records;
    }
    const std::string folder = list.GetListFolder();
    const std::string name = kind + "\n" + folder;
    const auto before = std::static_pointer_cast<const State<Facts>>(LKeptRecordsFind(name, tag));
    auto state = std::make_shared<State<Facts>>();
    // Marked before anything is read: a change from now on is named next time.
    state->marked = LFolderChangeNotices::Instance().Mark(folder, state->mark);
    std::vector<std::string> changedNames;
    LFolderChangeMark now;
    const bool named =
        before && before->marked && state->marked &&
        LFolderChangeNotices::Instance().ChangedSince(folder, before->mark, changedNames, now);
    // Nothing changed since: the kept records as they are.
    if (named && changedNames.empty())
        return before->records;
    std::unordered_set<std::string> changed(changedNames.begin(), changedNames.end());
    bool sameNames = named;
    if (named)
        for (const std::string& file : changed) {
            LRecordFileEntry entry;
            const bool listed = before->positions->count(file) != 0;
            if (listed != LRecordFileEntryOf(list, file, entry))
                sameNames = false;
        }
    if (sameNames) {
        // The same records: the changed ones read again in their places.
        *records = *before->records;
        state->positions = before->positions;
        for (const std::string& file : changed) {
            const auto position = before->positions->find(file);
            if (position == before->positions->end())
                continue;
            LRecordFileEntry entry;
            std::shared_ptr<const LKeptRecord<Facts>> read;
            if (LRecordFileEntryOf(list, file, entry))
                read = Read<Facts, Record>(list, entry, factsOf);
            if (!read) {
                // Gone or unreadable since: the listing decides.
                sameNames = false;
                break;
            }
            (*records)[position->second] = std::move(read);
        }
    }
    if (!sameNames) {
        records->clear();
        for (const std::string& file : LListFolderNames(list)) {
            const std::shared_ptr<const LKeptRecord<Facts>>* kept = nullptr;
            if (before) {
                const auto position = before->positions->find(file);
                if (position != before->positions->end())
                    kept = &(*before->records)[position->second];
            }
            // Named as unchanged: taken as kept without a look at the file.
            if (kept && named && !changed.count(file)) {
                records->push_back(*kept);
                continue;
            }
            LRecordFileEntry entry;
            if (!LRecordFileEntryOf(list, file, entry))
                continue;
            if (kept && (*kept)->stamp.settled && entry.stamp.settled &&
                (*kept)->stamp.SameFile(entry.stamp)) {
                records->push_back(*kept);
                continue;
            }
            if (auto read = Read<Facts, Record>(list, entry, factsOf))
                records->push_back(std::move(read));
        }
        state->positions = PositionsOf(*records);
    }
    state->records = records;
    LKeptRecordsStore(name, tag, state);
    return records;
}
