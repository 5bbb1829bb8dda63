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
#include "llib/gen/LFilesReadAhead.h"
#include "llib/gen/LFolderChangeNotices.h"
#include "llib/gen/LRecord.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <tuple>
#include <unordered_map>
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
// The key of a record file's name; false when the name is no record file's.
bool LRecordFileKey(const std::string& file, std::string& key);
bool LRecordFileEntryOf(const LFileStoreListBase& list, const std::string& file,
                        LRecordFileEntry& entry);
bool LReadRecordFileStamp(const LFileStoreListBase& list, const char* key, LRecordFileStamp& stamp);
// The entry of a record file as read ahead (its stamp the open file's); false when the name
// is no record file's, or not the one its key names (the list opens records by key).
bool LRecordFileEntryOfRead(const LFileStoreListBase& list, const std::string& file,
                            const LFileReadAhead& read, LRecordFileEntry& entry);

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

// The kept state of name, made by make() when there is none; the states of a few lists are
// kept, the least recently used go first.
std::shared_ptr<void> LKeptRecordsState(const std::string& name,
                                        const std::function<std::shared_ptr<void>()>& make);
// Forgets every list's kept records (tests).
void LKeptRecordsClear();
// How many record files were read for kept facts since the process started (tests and
// benchmarks).
unsigned long long LKeptRecordsReadCount();
void LKeptRecordsCountRead();

// One record of a list kept in order put in, replaced or taken out at its place.
template <class Facts>
struct LKeptRecordsEdit {
    size_t place = 0;
    // The record now at place, null where one was taken out.
    std::shared_ptr<const LKeptRecord<Facts>> record;
    // Put in before the record that was at place.
    bool inserted = false;
};

// The records that went from a list's kept facts and those that came, one step of them;
// for a list kept in order, also the edits that made the step, in order.
template <class Facts>
struct LKeptRecordsStep {
    LKeptRecords<Facts> gone;
    LKeptRecords<Facts> come;
    std::vector<LKeptRecordsEdit<Facts>> edits;
};

// What changed in a list's kept facts since an earlier answer (LKeptRecordFactsChanges).
template <class Facts>
struct LKeptRecordsChanges {
    // Give it back to ask for the changes that follow.
    uint64_t serial = 0;
    // The records now.
    std::shared_ptr<const LKeptRecords<Facts>> records;
    // True when the changes are not known: start again from records.
    bool whole = true;
    // Otherwise the steps from the earlier answer to this one, in order.
    std::vector<LKeptRecordsStep<Facts>> steps;
};

// A serial no kept list gave before.
uint64_t LKeptRecordsNextSerial();

namespace kept_record_facts {

// The steps a list remembers for those who follow its changes.
constexpr size_t kRememberedSteps = 32;
// A first listing of at least this many files has them read ahead, by so many threads at
// most so many files ahead of the listing: on a cold cache each file is a wait for the disk.
constexpr size_t kReadAheadFrom = 256;
constexpr unsigned kReadAheadThreads = 6;
constexpr size_t kReadAheadWindow = 2048;

// One list's kept records; those who ask for them take turns.
template <class Facts>
struct State {
    std::mutex mutex;
    std::string tag;
    // Changed in place when no answer given out still holds them.
    std::shared_ptr<LKeptRecords<Facts>> records;
    // The serial of records, the steps that led to it (in any order only), and the serial
    // up to which steps are not remembered.
    uint64_t serial = 0;
    std::vector<std::pair<uint64_t, LKeptRecordsStep<Facts>>> steps;
    uint64_t forgotten = 0;
    // Each file's position in records, for a list in any order; a list in order is kept
    // sorted by its records' keys (and files' names).
    std::unordered_map<std::string, size_t> positions;
    LFolderChangeMark mark;
    bool marked = false;
};

template <class Facts>
void Position(const LKeptRecords<Facts>& records,
              std::unordered_map<std::string, size_t>& positions) {
    positions.clear();
    positions.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        positions.emplace(records[i]->file, i);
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

// The record of a file read ahead, as Read would make it; null when it is not to be taken
// as read (the reader reads it itself).
template <class Facts, class Record, class FactsOf>
std::shared_ptr<const LKeptRecord<Facts>> ReadFrom(const LFileStoreListBase& list,
                                                   const std::string& file, LFileReadAhead& read,
                                                   FactsOf& factsOf) {
    LRecordFileEntry entry;
    if (!LRecordFileEntryOfRead(list, file, read, entry))
        return nullptr;
    Record record;
    list.OpenFrom(record, entry.key.c_str(), std::move(read.text));
    LKeptRecordsCountRead();
    return std::make_shared<const LKeptRecord<Facts>>(LKeptRecord<Facts>{
        std::move(entry.file), std::move(entry.key), entry.stamp, factsOf(record)});
}

// The place of the record of key and file in records kept in order: of the record itself
// when kept, else of the first after it.
template <class Facts>
typename LKeptRecords<Facts>::iterator PlaceOf(LKeptRecords<Facts>& records, const std::string& key,
                                               const std::string& file) {
    return std::lower_bound(records.begin(), records.end(), std::tie(key, file),
                            [](const auto& record, const auto& wanted) {
                                return std::tie(record->key, record->file) < wanted;
                            });
}

// The kept record of file, null when none; a list in order is searched by key.
template <class Facts>
const std::shared_ptr<const LKeptRecord<Facts>>* Find(const State<Facts>& state,
                                                      const std::string& file, bool anyOrder) {
    if (!state.records)
        return nullptr;
    LKeptRecords<Facts>& records = *state.records;
    if (anyOrder) {
        const auto position = state.positions.find(file);
        return position == state.positions.end() ? nullptr : &records[position->second];
    }
    std::string key;
    if (!LRecordFileKey(file, key))
        return nullptr;
    const auto found = PlaceOf(records, key, file);
    return found != records.end() && (*found)->file == file ? &*found : nullptr;
}

// The changed files read again in their places, new ones put in at the place of their
// keys and those gone or unreadable taken out, as a listing would have them.
template <class Facts, class Record, class FactsOf>
void ReadInOrder(const LFileStoreListBase& list, const std::vector<std::string>& changed,
                 LKeptRecords<Facts>& records, FactsOf& factsOf, LKeptRecordsStep<Facts>& step) {
    for (const std::string& file : changed) {
        std::string key;
        if (!LRecordFileKey(file, key))
            continue;
        const auto found = PlaceOf(records, key, file);
        const bool kept = found != records.end() && (*found)->file == file;
        LRecordFileEntry entry;
        std::shared_ptr<const LKeptRecord<Facts>> read;
        if (LRecordFileEntryOf(list, file, entry))
            read = Read<Facts, Record>(list, entry, factsOf);
        const size_t place = static_cast<size_t>(found - records.begin());
        if (kept)
            step.gone.push_back(*found);
        if (read)
            step.come.push_back(read);
        if (read && kept)
            *found = read;
        else if (read)
            records.insert(found, read);
        else if (kept)
            records.erase(found);
        if (read || kept)
            step.edits.push_back({place, std::move(read), !kept});
    }
}

// The changed files read again in their places, new ones added at the end and those gone
// or unreadable taken out, the last record moving into the place.
template <class Facts, class Record, class FactsOf>
void ReadInAnyOrder(const LFileStoreListBase& list, State<Facts>& state,
                    const std::vector<std::string>& changed, LKeptRecords<Facts>& records,
                    FactsOf& factsOf, LKeptRecordsStep<Facts>& step) {
    for (const std::string& file : changed) {
        LRecordFileEntry entry;
        std::shared_ptr<const LKeptRecord<Facts>> read;
        if (LRecordFileEntryOf(list, file, entry))
            read = Read<Facts, Record>(list, entry, factsOf);
        const auto position = state.positions.find(file);
        if (read)
            step.come.push_back(read);
        if (position != state.positions.end())
            step.gone.push_back(records[position->second]);
        if (read && position != state.positions.end()) {
            records[position->second] = std::move(read);
        } else if (read) {
            state.positions.emplace(file, records.size());
            records.push_back(std::move(read));
        } else if (position != state.positions.end()) {
            const size_t place = position->second;
            state.positions.erase(position);
            if (place + 1 != records.size()) {
                records[place] = std::move(records.back());
                state.positions[records[place]->file] = place;
            }
            records.pop_back();
        }
    }
}

// Every record as the folder lists it (in its keys' order for a list in order), those
// kept taken as they are when their files' stamps are the same.
template <class Facts, class Record, class FactsOf>
void ReadListing(const LFileStoreListBase& list, const State<Facts>& state, bool anyOrder,
                 LKeptRecords<Facts>& records, FactsOf& factsOf) {
    records.clear();
    const std::vector<std::string> names = LListFolderNames(list);
    // Kept records are mostly not read again: only a first listing is read ahead.
    std::unique_ptr<LFilesReadAhead> ahead;
    if (!state.records && names.size() >= kReadAheadFrom)
        ahead = std::make_unique<LFilesReadAhead>(list.GetListFolder(), names, kReadAheadThreads,
                                                  kReadAheadWindow);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& file = names[i];
        LFileReadAhead read;
        if (ahead && ahead->Take(i, read)) {
            if (auto record = ReadFrom<Facts, Record>(list, file, read, factsOf)) {
                records.push_back(std::move(record));
                continue;
            }
        }
        const std::shared_ptr<const LKeptRecord<Facts>>* kept = Find(state, file, anyOrder);
        LRecordFileEntry entry;
        if (!LRecordFileEntryOf(list, file, entry))
            continue;
        if (kept && (*kept)->stamp.settled && entry.stamp.settled &&
            (*kept)->stamp.SameFile(entry.stamp)) {
            records.push_back(*kept);
            continue;
        }
        if (auto read = Read<Facts, Record>(list, entry, factsOf))
            records.push_back(std::move(read));
    }
    if (!anyOrder)
        std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
            return std::tie(a->key, a->file) < std::tie(b->key, b->file);
        });
}

// Brings the state's records up to date, under its lock.
template <class Facts, class Record, class FactsOf>
void Update(const LFileStoreListBase& list, const std::string& folder, const std::string& tag,
            FactsOf& factsOf, bool anyOrder, State<Facts>& state) {
    if (state.tag != tag) {
        state.tag = tag;
        state.records = nullptr;
        state.positions.clear();
    }
    // Marked before anything is read: a change from now on is named next time.
    std::vector<std::string> changed;
    bool named = false;
    if (state.marked && state.records) {
        const LFolderChangeMark before = state.mark;
        named = LFolderChangeNotices::Instance().ChangedSince(folder, before, changed, state.mark);
        state.marked = state.mark.watch >= 0;
    } else {
        state.marked = LFolderChangeNotices::Instance().Mark(folder, state.mark);
    }
    // Nothing changed since: the kept records as they are.
    if (named && changed.empty())
        return;
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    if (named) {
        // Changed in place unless an answer given out still holds them.
        if (state.records.use_count() == 1)
            std::atomic_thread_fence(std::memory_order_acquire);
        else
            state.records = std::make_shared<LKeptRecords<Facts>>(*state.records);
        LKeptRecordsStep<Facts> step;
        if (anyOrder)
            ReadInAnyOrder<Facts, Record>(list, state, changed, *state.records, factsOf, step);
        else
            ReadInOrder<Facts, Record>(list, changed, *state.records, factsOf, step);
        state.serial = LKeptRecordsNextSerial();
        state.steps.emplace_back(state.serial, std::move(step));
        if (state.steps.size() > kRememberedSteps) {
            state.forgotten = state.steps.front().first;
            state.steps.erase(state.steps.begin());
        }
        return;
    }
    auto records = std::make_shared<LKeptRecords<Facts>>();
    ReadListing<Facts, Record>(list, state, anyOrder, *records, factsOf);
    state.records = std::move(records);
    if (anyOrder)
        Position(*state.records, state.positions);
    // Those who follow the changes start again.
    state.serial = LKeptRecordsNextSerial();
    state.forgotten = state.serial;
    state.steps.clear();
}

// The records now, and the changes since serial `since` when asked for.
template <class Facts, class Record, class FactsOf>
std::shared_ptr<const LKeptRecords<Facts>>
Kept(const LFileStoreListBase& list, const std::string& kind, const std::string& tag,
     FactsOf& factsOf, bool anyOrder, LKeptRecordsChanges<Facts>* changes = nullptr,
     uint64_t since = 0) {
    if (list.IsStaged()) {
        auto records = std::make_shared<LKeptRecords<Facts>>();
        LForEachRecord<Record>(list, [&](Record& record) {
            LKeptRecordsCountRead();
            records->push_back(std::make_shared<const LKeptRecord<Facts>>(
                LKeptRecord<Facts>{"", record.GetPrimaryKey(), {}, factsOf(record)}));
            return true;
        });
        if (changes) {
            changes->serial = LKeptRecordsNextSerial();
            changes->records = records;
        }
        return records;
    }
    const std::string folder = list.GetListFolder();
    const auto state = std::static_pointer_cast<State<Facts>>(
        LKeptRecordsState(kind + (anyOrder ? "\nany order\n" : "\n") + folder, [] {
            return std::static_pointer_cast<void>(std::make_shared<State<Facts>>());
        }));
    std::lock_guard<std::mutex> guard(state->mutex);
    Update<Facts, Record>(list, folder, tag, factsOf, anyOrder, *state);
    if (changes) {
        changes->serial = state->serial;
        changes->records = state->records;
        changes->whole = since < state->forgotten || since > state->serial;
        if (!changes->whole)
            for (const auto& [serial, step] : state->steps)
                if (serial > since)
                    changes->steps.push_back(step);
    }
    return state->records;
}

} // namespace kept_record_facts

// The facts of every record of the list in its keys' order, factsOf (Record&) read
// only for the records whose file is new or changed since kept under the same kind and
// tag; a record that cannot be read is left out, as the list's walk leaves it out. A new
// record is put in at its place and one gone taken out without listing the folder. A
// staged list is read whole, in its walk's order.
template <class Facts, class Record, class FactsOf>
std::shared_ptr<const LKeptRecords<Facts>>
LKeptRecordFacts(const LFileStoreListBase& list, const std::string& kind, const std::string& tag,
                 FactsOf&& factsOf) {
    return kept_record_facts::Kept<Facts, Record>(list, kind, tag, factsOf, false);
}

// The facts in their keys' order (as LKeptRecordFacts) with the steps that changed
// them since the answer of serial since (0 at first), each step's edits in order.
template <class Facts, class Record, class FactsOf>
LKeptRecordsChanges<Facts>
LKeptRecordFactsChangesInOrder(const LFileStoreListBase& list, const std::string& kind,
                               const std::string& tag, FactsOf&& factsOf, uint64_t since) {
    LKeptRecordsChanges<Facts> changes;
    kept_record_facts::Kept<Facts, Record>(list, kind, tag, factsOf, false, &changes, since);
    return changes;
}

// The facts in no particular order (as LKeptRecordFactsInAnyOrder) with the steps that
// changed them since the answer of serial since (0 at first): those who keep what they made
// of each record follow the steps instead of holding and comparing the records.
template <class Facts, class Record, class FactsOf>
LKeptRecordsChanges<Facts> LKeptRecordFactsChanges(const LFileStoreListBase& list,
                                                   const std::string& kind, const std::string& tag,
                                                   FactsOf&& factsOf, uint64_t since) {
    LKeptRecordsChanges<Facts> changes;
    kept_record_facts::Kept<Facts, Record>(list, kind, tag, factsOf, true, &changes, since);
    return changes;
}

// The same facts in no particular order, for those who need each record but not the
// listing's order: a new record is added and one gone taken out without listing the
// folder, so a record written costs the same however many the folder holds.
template <class Facts, class Record, class FactsOf>
std::shared_ptr<const LKeptRecords<Facts>>
LKeptRecordFactsInAnyOrder(const LFileStoreListBase& list, const std::string& kind,
                           const std::string& tag, FactsOf&& factsOf) {
    return kept_record_facts::Kept<Facts, Record>(list, kind, tag, factsOf, true);
}
