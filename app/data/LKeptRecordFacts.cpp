/*
 * Gives the kept facts their view of the record files and the store their states live in. A file
 * name is decoded to a key, the key gives a path, and the path gives a stamp that tells whether
 * facts read earlier still hold. States are stored untyped by name under one mutex, which guards
 * the list of them but not their contents. Serials and the read count are atomics outside that
 * mutex.
 */
#include "app/data/LKeptRecordFacts.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LFolderSnapshotCache.h"
#include "llib/gen/LRecordText.h"

#include <atomic>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A few businesses' lists of each kind.
constexpr size_t kMaxLists = 48;
constexpr const char* kRecordFiles = "*.dat";

// A name the list's walk takes for a record file ("*.dat", ignoring ASCII case).
bool IsRecordFileName(const std::string& file) {
    // The length is checked first because the suffix pointer below steps back four characters.
    if (file.size() < 4 || LFile::FolderIterator::IsDotFolderOrMetadata(file.c_str()))
        return false;
    const char* suffix = file.c_str() + file.size() - 4;
    // Setting bit 0x20 folds an ASCII capital to its small letter: 'D' is 0x44 and becomes 0x64,
    // 'd'.
    return suffix[0] == '.' && (suffix[1] | 0x20) == 'd' && (suffix[2] | 0x20) == 'a' &&
           (suffix[3] | 0x20) == 't';
}

struct KeptList {
    std::string name;
    // The pointer is untyped, yet still destroys the state as the type it was made with.
    std::shared_ptr<void> state;
};

std::mutex g_mutex;
// The most recently used first.
std::list<KeptList> g_lists;
std::atomic<unsigned long long> g_reads{0};

long long Nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void StampOf(const struct stat& status, LRecordFileStamp& stamp) {
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    // The folder's rule of settling: its times and the file's come from the same clock.
    LFolderStamp times;
    times.modified = stamp.modified;
    times.changed = stamp.changed;
    // Settled is judged at the moment of this call, so two stamps of an unchanged file may differ
    // in it.
    stamp.settled = times.IsSettled(LFolderSnapshotCache::Now());
}

bool StampAt(int folder, const char* fileName, LRecordFileStamp& stamp) {
    struct stat status;
    if (fstatat(folder, fileName, &status, 0) != 0)
        return false;
    StampOf(status, stamp);
    return true;
}

} // namespace

// Leaves settled out: callers that want to reuse facts have to check it themselves. The change
// time also shows a rewrite of equal size whose modification time was set back.
bool LRecordFileStamp::SameFile(const LRecordFileStamp& other) const {
    return inode == other.inode && size == other.size &&
           Nanoseconds(modified) == Nanoseconds(other.modified) &&
           Nanoseconds(changed) == Nanoseconds(other.changed);
}

std::vector<std::string> LListFolderNames(const LFileStoreListBase& list) {
    std::vector<std::string> names;
    LFile::FolderIterator listing;
    for (bool more = listing.Open(list.GetListFolder(), kRecordFiles); more; more = listing.Next())
        names.emplace_back(listing.GetFileName());
    return names;
}

bool LRecordFileKey(const std::string& file, std::string& key) {
    if (!IsRecordFileName(file))
        return false;
    char name[kLFixedBufferSize], decoded[kLFixedBufferSize];
    LFile::_GetFileNameFromPath(name, file.c_str());
    if (!LRecordDecodeKey(name, decoded))
        return false;
    key = decoded;
    return true;
}

// The key is written before the file is looked up, so entry is meaningful only when this returns
// true.
bool LRecordFileEntryOf(const LFileStoreListBase& list, const std::string& file,
                        LRecordFileEntry& entry) {
    std::string path;
    if (!LRecordFileKey(file, entry.key) || !list.MakeRecordPath(path, entry.key.c_str()) ||
        !StampAt(AT_FDCWD, path.c_str(), entry.stamp))
        return false;
    entry.file = file;
    return true;
}

bool LRecordFileEntryOfRead(const LFileStoreListBase& list, const std::string& file,
                            const LFileReadAhead& read, LRecordFileEntry& entry) {
    std::string path, listed = list.GetListFolder();
    if (!listed.empty() && listed.back() != '/')
        listed += '/';
    listed += file;
    // The name must be the very one its key leads to: "x.dat" in folder "/a/b" is taken only if
    // its key's path is "/a/b/x.dat".
    if (!LRecordFileKey(file, entry.key) || !list.MakeRecordPath(path, entry.key.c_str()) ||
        path != listed)
        return false;
    // The stamp is that of the file opened, not of whatever the path names by now, so it belongs
    // to the text that was read.
    StampOf(read.opened, entry.stamp);
    // Facts of a file that changed while it was read stand for no stamp.
    LRecordFileStamp after;
    StampOf(read.read, after);
    if (!after.SameFile(entry.stamp))
        entry.stamp.settled = false;
    entry.file = file;
    return true;
}

bool LReadRecordFileStamp(const LFileStoreListBase& list, const char* key,
                          LRecordFileStamp& stamp) {
    std::string path;
    return list.MakeRecordPath(path, key) && StampAt(AT_FDCWD, path.c_str(), stamp);
}

// make runs with g_mutex held, so it must not call back into this store.
std::shared_ptr<void> LKeptRecordsState(const std::string& name,
                                        const std::function<std::shared_ptr<void>()>& make) {
    std::lock_guard<std::mutex> guard(g_mutex);
    for (auto it = g_lists.begin(); it != g_lists.end(); ++it)
        if (it->name == name) {
            // Splicing moves the node without copying it, so the iterator stays valid for the
            // return.
            g_lists.splice(g_lists.begin(), g_lists, it);
            return it->state;
        }
    // The new state goes in front and trimming takes from the back, so it cannot be dropped here.
    // A state that is dropped lives on for those still holding its pointer.
    g_lists.push_front({name, make()});
    while (g_lists.size() > kMaxLists)
        g_lists.pop_back();
    return g_lists.front().state;
}

void LKeptRecordsClear() {
    std::lock_guard<std::mutex> guard(g_mutex);
    g_lists.clear();
}

unsigned long long LKeptRecordsReadCount() {
    return g_reads.load();
}

// One counter serves all lists. A state dropped and made again thus starts above any serial given
// earlier, and a follower holding an old one is told to start over. The first serial is 1, which
// leaves 0 for those who have seen nothing.
uint64_t LKeptRecordsNextSerial() {
    static std::atomic<uint64_t> serials{0};
    return ++serials;
}

void LKeptRecordsCountRead() {
    ++g_reads;
}
