#include "llib/gen/LFolderChangeNotices.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// Every change of a folder's entries or of a file in it.
constexpr uint32_t kChangeMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                 IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// The names a folder's notices remember: more changes than this between two looks read the
// folder whole.
constexpr size_t kRememberedNames = 4096;

// Counted in every child as it is forked, so a mark needs no call to know its process.
std::atomic<uint64_t> g_forks{0};

void CountFork() {
    g_forks.fetch_add(1, std::memory_order_relaxed);
}

// The read scopes living on this thread, and whether the notices were read in them.
thread_local int tReadScopes = 0;
thread_local bool tReadInScope = false;

} // namespace

LFolderChangeReadScope::LFolderChangeReadScope() {
    ++tReadScopes;
}

LFolderChangeReadScope::~LFolderChangeReadScope() {
    if (--tReadScopes == 0)
        tReadInScope = false;
}

bool LFolderTimesFollowChanges(const char* folder) {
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

LFolderChangeNotices& LFolderChangeNotices::Instance() {
    static LFolderChangeNotices notices;
    static const bool forksCounted = pthread_atfork(nullptr, nullptr, CountFork) == 0;
    (void)forksCounted;
    return notices;
}

LFolderChangeNotices::~LFolderChangeNotices() {
    if (m_descriptor >= 0)
        close(m_descriptor);
}

bool LFolderChangeNotices::ReadNotices() {
    if (m_descriptor >= 0 && m_forks != g_forks.load(std::memory_order_relaxed)) {
        // A forked child shares its parent's watcher: reading it would take notices the
        // parent never sees. The child watches afresh, and no mark of before holds.
        close(m_descriptor);
        m_descriptor = -1;
        m_folders.clear();
        m_watches.clear();
        ++m_lost;
    }
    if (m_descriptor < 0) {
        m_forks = g_forks.load(std::memory_order_relaxed);
        m_descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (m_descriptor < 0)
        return false;
    if (tReadScopes > 0) {
        if (tReadInScope)
            return true;
        tReadInScope = true;
    }
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(m_descriptor, buffer, sizeof buffer);
        if (got <= 0)
            return true;
        for (ssize_t at = 0; at < got;) {
            const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
            if (notice->mask & IN_Q_OVERFLOW) {
                ++m_lost;
                continue;
            }
            const auto watch = m_watches.find(notice->wd);
            if (watch == m_watches.end())
                continue;
            ++watch->second.count;
            watch->second.names.emplace_back(notice->len ? notice->name : "");
            if (watch->second.names.size() > kRememberedNames)
                watch->second.names.pop_front();
            // A folder moved or gone is watched afresh under its name.
            if (notice->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
                std::erase_if(m_folders,
                              [&](const auto& entry) { return entry.second == notice->wd; });
        }
    }
}

bool LFolderChangeNotices::MarkRead(const std::string& folder, const struct stat& status,
                                    LFolderChangeMark& mark) {
    auto known = m_folders.find(folder);
    if (known != m_folders.end()) {
        const Watch& watch = m_watches[known->second];
        if (watch.device != status.st_dev || watch.inode != status.st_ino) {
            // Another folder took the name (a restore): its notices start afresh.
            inotify_rm_watch(m_descriptor, known->second);
            m_folders.erase(known);
            known = m_folders.end();
        }
    }
    if (known == m_folders.end()) {
        const int watch = inotify_add_watch(m_descriptor, folder.c_str(), kChangeMask);
        if (watch < 0)
            return false;
        // The same folder under another name shares the watch: its notices go on, and its
        // file system is asked only when no other name shares the watch now.
        const bool shared = std::any_of(m_folders.begin(), m_folders.end(),
                                        [&](const auto& entry) { return entry.second == watch; });
        Watch& added = m_watches[watch];
        if (!shared)
            added.timesFollowChanges = LFolderTimesFollowChanges(folder.c_str());
        added.device = status.st_dev;
        added.inode = status.st_ino;
        known = m_folders.emplace(folder, watch).first;
    }
    mark = {known->second, m_watches[known->second].count, m_lost};
    return true;
}

// A folder's stat is taken before the lock, so that threads do not wait on each other's:
// a folder that took the name meanwhile is watched afresh at the next mark.
bool LFolderChangeNotices::Mark(const std::string& folder, LFolderChangeMark& mark) {
    struct stat status;
    if (stat(folder.c_str(), &status) != 0)
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    return ReadNotices() && MarkRead(folder, status, mark);
}

bool LFolderChangeNotices::Mark(const std::vector<std::string>& folders,
                                std::vector<LFolderChangeMark>& marks, bool absentMarked,
                                std::vector<LFolderMarkedStat>* stats) {
    marks.assign(folders.size(), LFolderChangeMark());
    std::vector<LFolderMarkedStat> own;
    std::vector<LFolderMarkedStat>& stat = stats ? *stats : own;
    stat.assign(folders.size(), LFolderMarkedStat());
    std::vector<bool> absent(folders.size(), false);
    for (size_t i = 0; i < folders.size(); ++i)
        if (::stat(folders[i].c_str(), &stat[i].status) != 0) {
            if (!absentMarked || errno != ENOENT)
                return false;
            stat[i].status = {};
            absent[i] = true;
        }
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!ReadNotices())
        return false;
    for (size_t i = 0; i < folders.size(); ++i) {
        if (absent[i]) {
            marks[i] = {kLFolderAbsent, 0, m_lost};
            continue;
        }
        if (!MarkRead(folders[i], stat[i].status, marks[i]))
            return false;
        stat[i].timesFollowChanges = m_watches[marks[i].watch].timesFollowChanges;
    }
    return true;
}

bool LFolderChangeNotices::ChangedSince(const std::string& folder, const LFolderChangeMark& since,
                                        std::vector<std::string>& names, LFolderChangeMark& now) {
    names.clear();
    now = LFolderChangeMark();
    struct stat status;
    if (stat(folder.c_str(), &status) != 0)
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!ReadNotices() || !MarkRead(folder, status, now) || now.watch != since.watch ||
        now.lost != since.lost || now.count < since.count)
        return false;
    const Watch& watch = m_watches[now.watch];
    const uint64_t changes = now.count - since.count;
    if (changes > watch.names.size())
        return false;
    for (size_t i = watch.names.size() - changes; i < watch.names.size(); ++i) {
        if (watch.names[i].empty())
            return false;
        names.push_back(watch.names[i]);
    }
    return true;
}
