#pragma once
// The kernel's notices of changes to the files of watched folders (inotify), for every
// process writing on this machine: which entries of a folder were created, written,
// renamed, removed or had their times set since a mark. Reading files gives no notice.
// One watcher serves the whole process; a folder is watched from its first mark on.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// A point in the notices of one folder.
struct LFolderChangeMark {
    int watch = -1;
    uint64_t count = 0;
    // Notices the kernel could not hold, of any folder, and watches started afresh in a
    // child process.
    uint64_t lost = 0;

    bool operator==(const LFolderChangeMark& other) const {
        return watch == other.watch && count == other.count && lost == other.lost;
    }
};

// The watch of a mark of a folder that did not exist.
constexpr int kLFolderAbsent = -2;

// Whether the folder lies on a local file system whose folder times change with every entry
// made, renamed or removed (not a network or FUSE one).
bool LFolderTimesFollowChanges(const char* folder);

// A folder's stat taken with its mark.
struct LFolderMarkedStat {
    struct stat status {};
    // LFolderTimesFollowChanges of the folder watched, asked when its watch began: a watch
    // ends with its folder's file system.
    bool timesFollowChanges = false;
};

// While one lives on a thread, the kernel's notices are read there once, at the first mark
// in it: work that only reads sees the folders' changes up to then (and any that other
// threads read since), without a system call at each mark. For work that only reads: a
// change it makes itself may go unnoticed by its later marks. Scopes nest.
class LFolderChangeReadScope {
public:
    LFolderChangeReadScope();
    ~LFolderChangeReadScope();
    LFolderChangeReadScope(const LFolderChangeReadScope&) = delete;
    LFolderChangeReadScope& operator=(const LFolderChangeReadScope&) = delete;
};

class LFolderChangeNotices {
public:
    static LFolderChangeNotices& Instance();
    ~LFolderChangeNotices();

    // The folder's mark now (it is watched from now on); false when it cannot be watched.
    bool Mark(const std::string& folder, LFolderChangeMark& mark);
    // The marks of the folders at one moment, the notices read once; false when one cannot
    // be watched. With absentMarked, a folder that does not exist is not watched and has
    // the mark kLFolderAbsent (with the lost notices): its making changes its mark.
    // stats, when given, takes each folder's stat, taken just before the notices were read
    // (zeroed for one absent).
    bool Mark(const std::vector<std::string>& folders, std::vector<LFolderChangeMark>& marks,
              bool absentMarked = false, std::vector<LFolderMarkedStat>* stats = nullptr);
    // The names of the folder's entries changed since the mark, and the mark now (its watch
    // -1 when the folder cannot be watched); false when they are not all known (another
    // watch, notices lost or too many to remember, or a change of the folder itself).
    bool ChangedSince(const std::string& folder, const LFolderChangeMark& since,
                      std::vector<std::string>& names, LFolderChangeMark& now);

private:
    LFolderChangeNotices() = default;
    struct Watch {
        // The folder watched: a folder of the same name put in its place is another.
        dev_t device = 0;
        ino_t inode = 0;
        bool timesFollowChanges = false;
        uint64_t count = 0;
        // The names of the latest notices, the last at count; an empty name stands for a
        // change of the folder itself.
        std::deque<std::string> names;
    };
    // Under the mutex: the watcher of this process with its notices read; false without one.
    bool ReadNotices();
    // Under the mutex, the notices read; status is the folder's, taken before the lock.
    bool MarkRead(const std::string& folder, const struct stat& status, LFolderChangeMark& mark);

    std::mutex m_mutex;
    int m_descriptor = -1;
    // The forks counted when the descriptor was made: a child's count differs.
    uint64_t m_forks = 0;
    std::map<std::string, int> m_folders;
    std::map<int, Watch> m_watches;
    uint64_t m_lost = 0;
};
