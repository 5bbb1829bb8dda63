#include "llib/gen/LFolderSnapshotCache.h"

#include "llib/gen/LFolderChangeNotices.h"

#include <algorithm>
#include <atomic>
#include <sys/stat.h>

namespace {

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
    return stat(folder, &status) == 0 && From(status, LFolderTimesFollowChanges(folder));
}

bool LFolderStamp::From(const struct stat& status, bool timesFollowChanges) {
    if (!S_ISDIR(status.st_mode) || !timesFollowChanges)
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

bool LFolderSnapshotCache::ChangeMarks(const std::vector<std::string>& folders, bool absentAllowed,
                                       std::vector<LFolderChangeMark>& marks,
                                       std::vector<LFolderMarkedStat>* stats) {
    for (const std::string& folder : folders)
        if (folder.empty()) {
            marks.assign(folders.size(), LFolderChangeMark());
            return false;
        }
    return LFolderChangeNotices::Instance().Mark(folders, marks, absentAllowed, stats);
}

std::shared_ptr<const void> LFolderSnapshotCache::GetValue(const std::string& name,
                                                           const std::vector<std::string>& folders,
                                                           const Maker& make, bool absentAllowed) {
    std::vector<LFolderChangeMark> changesBefore;
    // The stamps are of the stats taken as the marks were: a change after a stat is
    // noticed at the mark or after it.
    std::vector<LFolderMarkedStat> stats;
    const bool watched = ChangeMarks(folders, absentAllowed, changesBefore, &stats);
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
    const bool settled = watched && (!timesNeeded || SettledStamps(changesBefore, stats, before));
    const LFolderSnapshot<void> made =
        make(settled ? changesBefore : std::vector<LFolderChangeMark>());
    if (settled && made.value && made.keep)
        Keep(name, folders, absentAllowed, std::move(changesBefore), before, made);
    return made.value;
}

bool LFolderSnapshotCache::SettledStamps(const std::vector<LFolderChangeMark>& marks,
                                         const std::vector<LFolderMarkedStat>& stats,
                                         std::vector<LFolderStamp>& stamps) {
    stamps.assign(stats.size(), LFolderStamp());
    const timespec now = Now();
    // A folder absent at the mark is still absent when the marks after are the same.
    for (size_t i = 0; i < stats.size(); ++i)
        if (marks[i].watch != kLFolderAbsent &&
            (!stamps[i].From(stats[i].status, stats[i].timesFollowChanges) ||
             !stamps[i].IsSettled(now)))
            return false;
    return true;
}

void LFolderSnapshotCache::Keep(const std::string& name, const std::vector<std::string>& folders,
                                bool absentAllowed, std::vector<LFolderChangeMark> changes,
                                const std::vector<LFolderStamp>& before,
                                const LFolderSnapshot<void>& made) {
    // A change noticed while the value was made, or a folder that changed meanwhile: it may
    // hold files the value missed.
    std::vector<LFolderChangeMark> now;
    std::vector<LFolderMarkedStat> stats;
    if (!ChangeMarks(folders, absentAllowed, now, &stats) || now != changes)
        return;
    std::vector<LFolderStamp> after;
    if (m_proof == Proof::kNoticesAndTimes &&
        (!SettledStamps(changes, stats, after) || after != before))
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
