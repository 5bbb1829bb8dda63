#include "llib/gen/LFolderSnapshotCache.h"

#include "llib/gen/LFolderChangeNotices.h"

#include <algorithm>
#include <atomic>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

// Local file systems whose folder times change with every entry made, renamed or removed.
bool FolderTimesFollowChanges(const char* folder) {
    struct statfs system;
    if (statfs(folder, &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

long long Nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// A file system with nanosecond times still stamps changes from a clock that ticks every few
// milliseconds; one that keeps whole seconds (its times end in no nanoseconds) may round
// to two.
constexpr long long kFineGranularityNs = 100'000'000LL;
constexpr long long kCoarseGranularityNs = 2'000'000'000LL;

std::atomic<timespec (*)()> g_clockForTests{nullptr};

} // namespace

timespec LFolderSnapshotCache::Now() {
    if (timespec(*now)() = g_clockForTests.load())
        return now();
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool LFolderStamp::Read(const char* folder) {
    struct stat status;
    if (stat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || !FolderTimesFollowChanges(folder))
        return false;
    device = status.st_dev;
    inode = status.st_ino;
    size = status.st_size;
    modified = status.st_mtim;
    changed = status.st_ctim;
    return true;
}

bool LFolderStamp::IsSettled(const timespec& now) const {
    const bool coarse = modified.tv_nsec == 0 && changed.tv_nsec == 0;
    const long long granularity = coarse ? kCoarseGranularityNs : kFineGranularityNs;
    const long long latest = std::max(Nanoseconds(modified), Nanoseconds(changed));
    // Times ahead of a clock that was put back are as safe: a write now stamps others.
    const long long since = Nanoseconds(now) - latest;
    return since >= granularity || since <= -granularity;
}

bool LFolderStamp::ReadSettled(const char* folder) {
    return Read(folder) && IsSettled(LFolderSnapshotCache::Now());
}

bool LFolderStamp::operator==(const LFolderStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           Nanoseconds(modified) == Nanoseconds(other.modified) &&
           Nanoseconds(changed) == Nanoseconds(other.changed);
}

LFolderSnapshotCache::LFolderSnapshotCache(size_t maxValues, size_t maxBytes, Proof proof)
    : m_proof(proof), m_kept(maxValues, maxBytes) {}

bool LFolderSnapshotCache::ChangeMarks(const std::vector<std::string>& folders,
                                       std::vector<LFolderChangeMark>& marks) {
    for (const std::string& folder : folders)
        if (folder.empty()) {
            marks.assign(folders.size(), LFolderChangeMark());
            return false;
        }
    return LFolderChangeNotices::Instance().Mark(folders, marks);
}

std::shared_ptr<const void>
LFolderSnapshotCache::GetValue(const std::string& name, const std::vector<std::string>& folders,
                               const std::function<LFolderSnapshot<void>()>& make) {
    std::vector<LFolderChangeMark> changesBefore;
    // Marked first: a change while the stamps are read is noticed after.
    const bool watched = ChangeMarks(folders, changesBefore);
    {
        // A value is kept only while its folders are watched, from before it was made until
        // after: no notice since then means no name or file in them changed, and the marks
        // are of the same folders (a folder put in another's place is watched afresh).
        std::lock_guard<std::mutex> guard(m_mutex);
        if (const Kept* kept = m_kept.Find(name)) {
            if (watched && kept->changes == changesBefore)
                return kept->value;
            m_kept.Erase(name);
        }
        ++m_made;
    }
    const bool timesNeeded = m_proof == Proof::kNoticesAndTimes;
    std::vector<LFolderStamp> before;
    const bool settled = watched && (!timesNeeded || ReadSettledStamps(folders, before));
    const LFolderSnapshot<void> made = make();
    // A folder that changed while the value was made may hold files the value missed.
    std::vector<LFolderStamp> after;
    if (settled && made.value && made.keep &&
        (!timesNeeded || (ReadSettledStamps(folders, after) && after == before)))
        Keep(name, folders, std::move(changesBefore), made);
    return made.value;
}

bool LFolderSnapshotCache::ReadSettledStamps(const std::vector<std::string>& folders,
                                             std::vector<LFolderStamp>& stamps) {
    stamps.assign(folders.size(), LFolderStamp());
    const timespec now = Now();
    for (size_t i = 0; i < folders.size(); ++i)
        if (!stamps[i].Read(folders[i].c_str()) || !stamps[i].IsSettled(now))
            return false;
    return true;
}

void LFolderSnapshotCache::Keep(const std::string& name, const std::vector<std::string>& folders,
                                std::vector<LFolderChangeMark> changes,
                                const LFolderSnapshot<void>& made) {
    // A change noticed while the value was made: it may have missed it.
    std::vector<LFolderChangeMark> now;
    if (!ChangeMarks(folders, now) || now != changes)
        return;
    std::lock_guard<std::mutex> guard(m_mutex);
    // Another thread may have kept a value of other stamps meanwhile; the newer made wins,
    // and either is checked against the folders before it is answered.
    m_kept.Emplace(name, made.bytes, Kept{std::move(changes), made.value});
}

void LFolderSnapshotCache::Clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_kept.Clear();
}

uint64_t LFolderSnapshotCache::GetMadeCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_made;
}

size_t LFolderSnapshotCache::GetBytes() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_kept.GetBytes();
}

void LFolderSnapshotCache::SetClockForTests(timespec (*now)()) {
    g_clockForTests.store(now);
}
