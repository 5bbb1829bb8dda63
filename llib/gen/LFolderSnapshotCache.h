#pragma once
// Values made from the files of a few folders (a list's parsed records), kept between
// requests while none of the folders changed, and shared by every thread of the process.
// A value is kept only when its folders' kernel change notices (inotify, which every
// process's writes give, a file written in place too) said nothing while it was made, and
// each folder had the same device, inode, modification and change times (in nanoseconds)
// and size before and after. It is answered while no notice of its folders came since: a
// request then costs no look at the folders' times. A value whose folders cannot be
// watched is not kept. It is never stale, whichever process wrote:
// - a folder changed within one tick of the file system's clock of now is not kept, as a
//   second write in the same tick would leave the same times;
// - a folder that cannot be read, or lies on a file system whose folder times are not
//   known to follow every change (network and FUSE file systems), is never kept;
// - anything unexpected drops the value and makes it afresh.
// Readers write nothing: no lock files, no marks.
//
// The cache holds at most a number of values and of bytes (as their makers count them);
// the least recently used go first.
//
// One made to trust the notices alone keeps a value whatever its folders' times, while no
// notice came from before it was made until after: for what a process of this machine
// leaves in a folder (an operation it did not finish), which the next look must not wait
// for a settled folder to see.

#include "llib/gen/LBoundedLruMap.h"
#include "llib/gen/LFolderChangeNotices.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// What tells one state of a folder's listing from another.
struct LFolderStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    // False when the folder cannot be read or its file system is not one whose folder
    // times follow every change.
    bool Read(const char* folder);
    // The same from the folder's stat taken now and whether its file system's folder
    // times follow every change (LFolderTimesFollowChanges).
    bool From(const struct stat& status, bool timesFollowChanges);
    // Whether no change can still be coming within the tick of the last one: the folder
    // changed at least the file system's timestamp granularity before now, or as far after
    // it (a clock put back stamps a new change apart from it).
    bool IsSettled(const timespec& now) const;
    // Read and settled now: two such stamps that are equal mean the folder's names did not
    // change between the reads.
    bool ReadSettled(const char* folder);
    bool operator==(const LFolderStamp& other) const;
};

// A made value and the bytes it holds (about). A value that turned out to depend on more
// than its folders is answered once and not kept.
template <class T>
struct LFolderSnapshot {
    std::shared_ptr<const T> value;
    size_t bytes = 0;
    bool keep = true;
};

class LFolderSnapshotCache {
public:
    enum class Proof { kNoticesAndTimes, kNoticesOnly };
    LFolderSnapshotCache(size_t maxValues, size_t maxBytes, Proof proof = Proof::kNoticesAndTimes);
    LFolderSnapshotCache(const LFolderSnapshotCache&) = delete;
    LFolderSnapshotCache& operator=(const LFolderSnapshotCache&) = delete;

    // The value named name, made from the files of folders by make() (which answers a
    // LFolderSnapshot<T>), or the one kept while the folders are unchanged. A name stands
    // for one kind of value only. With absentAllowed, a folder that does not exist holds
    // no files: the value is kept while it still does not.
    template <class T, class Make>
    std::shared_ptr<const T> Get(const std::string& name, const std::vector<std::string>& folders,
                                 Make&& make, bool absentAllowed = false) {
        return std::static_pointer_cast<const T>(GetValue(
            name, folders,
            [&make](const std::vector<LFolderChangeMark>&) -> LFolderSnapshot<void> {
                LFolderSnapshot<T> made = make();
                return {std::move(made.value), made.bytes, made.keep};
            },
            absentAllowed));
    }

    // The same, make(marks) given the folders' change marks taken before it was called when
    // every folder is watched and settled, else none: a folder with the same such mark at
    // two makings had nothing in it changed between them.
    template <class T, class Make>
    std::shared_ptr<const T> GetMarked(const std::string& name,
                                       const std::vector<std::string>& folders, Make&& make,
                                       bool absentAllowed = false) {
        return std::static_pointer_cast<const T>(GetValue(
            name, folders,
            [&make](const std::vector<LFolderChangeMark>& marks) -> LFolderSnapshot<void> {
                LFolderSnapshot<T> made = make(marks);
                return {std::move(made.value), made.bytes, made.keep};
            },
            absentAllowed));
    }

    // Drops every value.
    void Clear();
    // How many values were made rather than answered from the cache (tests).
    uint64_t GetMadeCount() const;
    size_t GetBytes() const;

    // Tests: the clock that decides whether a folder's change has settled; null for the
    // system's real-time clock.
    static void SetClockForTests(timespec (*now)());
    // That clock's time now.
    static timespec Now();

private:
    struct Kept {
        std::vector<LFolderChangeMark> changes;
        std::shared_ptr<const void> value;
    };

    using Maker = std::function<LFolderSnapshot<void>(const std::vector<LFolderChangeMark>&)>;
    std::shared_ptr<const void> GetValue(const std::string& name,
                                         const std::vector<std::string>& folders, const Maker& make,
                                         bool absentAllowed);
    // The stamps of the folders that exist by their marks, from their stats taken with the
    // marks, when every one is a folder of a file system that vouches and has settled.
    static bool SettledStamps(const std::vector<LFolderChangeMark>& marks,
                              const std::vector<LFolderMarkedStat>& stats,
                              std::vector<LFolderStamp>& stamps);
    // Keeps the value when the folders' marks now are changes, and their stamps (when
    // needed) are before: nothing changed while it was made.
    void Keep(const std::string& name, const std::vector<std::string>& folders, bool absentAllowed,
              std::vector<LFolderChangeMark> changes, const std::vector<LFolderStamp>& before,
              const LFolderSnapshot<void>& made);
    // The folders' change marks now (LFolderChangeNotices), with the stats taken with them;
    // false when one cannot be watched.
    static bool ChangeMarks(const std::vector<std::string>& folders, bool absentAllowed,
                            std::vector<LFolderChangeMark>& marks,
                            std::vector<LFolderMarkedStat>* stats = nullptr);

    const Proof m_proof;
    mutable std::mutex m_mutex;
    LBoundedLruMap<std::string, Kept> m_kept;
    uint64_t m_made = 0;
};
