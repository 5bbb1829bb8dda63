/*
 * Runs the sync loop and the listener that feeds it. A path arriving on the pipe is checked
 * against the synced folders, appended to a list file and signalled through m_wake; the loop
 * empties that file, hands the paths to the reconciler, then polls the store and applies its
 * change pages. Files a pass can't settle return to one of two list files, one for local changes
 * and one for the store side, so they wait on disk between passes. Configure must come before the
 * threads start, since both read the folders it sets without a lock.
 */
#include "app/net/LFileStoreSyncThread.h"

#include "llib/gen/LDataWriters.h"

#include "app/data/LBusinessStore.h"
#include "app/net/LFileStoreSyncReconcile.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LFileStoreSync.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace {

// The process umask is taken off this mode when a list file is created: a umask of 022 leaves
// 0644.
constexpr mode_t kListFileMode = 0666;
// Pages of the store's change list applied in one pass at most; the rest next pass.
constexpr int kMaxChangePages = 100;

// Receives the whole block within the limit; false for a short, silent or broken peer.
bool ReceiveBlock(int descriptor, char* block, size_t size, unsigned limitMs,
                  const LSignalObjectRef& stop) {
    // One deadline covers the whole block, so a peer that trickles bytes can't extend it. With a
    // limit of 5000 ms, a peer that has sent 100 of 260 bytes after 4000 ms has 1000 ms left for
    // the other 160.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    size_t got = 0;
    while (got < size) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
            return false;
        pollfd entries[2] = {{descriptor, POLLIN, 0}, {stop.GetReadDescriptor(), POLLIN, 0}};
        int ready = poll(entries, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        // Whatever is reported on the stop descriptor ends the read, even when data is ready as
        // well, so a stop doesn't wait for a slow peer.
        if (ready < 0 || entries[1].revents)
            return false;
        if (ready == 0)
            continue;
        // MSG_DONTWAIT keeps the wait inside poll, where the deadline and the stop are watched. If
        // nothing is there after all, recv gives EAGAIN and the loop polls again.
        ssize_t n = recv(descriptor, block + got, size - got, MSG_DONTWAIT);
        if (n > 0)
            got += static_cast<size_t>(n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
    }
    return true;
}

// Waits for the change list's lock as long as it takes, unless the waiter stops.
bool LockList(int descriptor, LProcessInterface& waiter) {
    // Each attempt is limited in time, and the waiter is asked between attempts, so a stop can
    // take up to one lock timeout to be noticed. An errno of EWOULDBLOCK or 0 counts as a lock
    // still held by someone else; other values end the wait as a failure.
    while (!flocktimed(descriptor, LOCK_EX | LOCK_NB, kLFileLockTimeoutMs)) {
        if (errno != EWOULDBLOCK && errno != 0)
            return false;
        LOGWARNF("変更リストのロックを待っています。");
        if (waiter.IsToStop())
            return false;
    }
    return true;
}

// Reads from the descriptor's current position and appends to out without clearing it. Callers
// pass a freshly opened file and an empty string. After false, out may hold part of the file and
// must not be used as the list.
bool ReadAll(int descriptor, std::string& out) {
    char buffer[8192];
    for (;;) {
        ssize_t n = read(descriptor, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// Continues after a short write from where it ended. A result of 0 counts as failure, otherwise
// the loop could spin without progress. After false, part of the text may already be in the file.
bool WriteAll(int descriptor, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(descriptor, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A final newline adds no empty line: "a\nb" and "a\nb\n" both give two lines. Empty lines in
// between are kept ("a\n\nb" gives three), so callers must skip them where they matter.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Names of the entries of one kind (folders or plain files) in a folder, sorted; hidden
// entries and symbolic links are never taken.
std::vector<std::string> Entries(const std::string& folder, mode_t kind) {
    // A folder that can't be opened gives an empty result, the same as an empty one. lstat looks
    // at the link itself, so a link to a folder doesn't match S_IFDIR. Sorting makes the order
    // independent of readdir.
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            struct stat status {};
            std::string path = folder + "/" + entry->d_name;
            if (entry->d_name[0] != '.' && lstat(path.c_str(), &status) == 0 &&
                (status.st_mode & S_IFMT) == kind)
                names.push_back(entry->d_name);
        }
        closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A path without a slash is returned whole, and one that ends in a slash gives an empty name.
std::string LastPathComponent(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> SubFolders(const std::string& folder) {
    return Entries(folder, S_IFDIR);
}

std::vector<std::string> Files(const std::string& folder) {
    return Entries(folder, S_IFREG);
}

} // namespace

QVFileStoreSyncFolderVetoer fileStoreSyncFolderVetoer;
LFileStoreSyncThread gFileStoreSyncThread;

// The whole name is compared: "WEB" is refused, "Web2" is accepted.
bool QVFileStoreSyncFolderVetoer::IsEnabled(const char* folder) const {
    return strcasecmp(folder, "Web") != 0;
}

void LFileStoreSyncPipeListener::NewConnection(LServerPipe& pipe) {
    char block[kLFileStoreSyncBlockSize];
    // One connection carries one notice, and the sender must fill the whole block even when its
    // path is short; the bytes after the NUL are ignored.
    if (!ReceiveBlock(pipe.GetDescriptor(), block, sizeof block, m_readLimitMs, m_stop.GetRef()))
        return;
    if (!block[0])
        return;
    // Without a NUL inside the block, the string functions below would read past its end. The
    // longest path that fits is therefore 259 bytes.
    if (!memchr(block, 0, sizeof block)) {
        LOGWARNF("同期パイプの通知に終わりがありません。");
        return;
    }
    std::string relative;
    // The relative path serves only as the test that the file belongs to the synced folders. The
    // list keeps the local path as it was sent.
    if (!LFileStoreSyncRelativeFromLocal(m_owner.GetFolders(), block, relative)) {
        LOGWARNF("同期の対象ではないパスを無視しました: %s", block);
        return;
    }
    m_owner.AddSyncItem(block);
}

LFileStoreSyncThread::LFileStoreSyncThread() : m_listener(*this) {}

LFileStoreSyncThread::~LFileStoreSyncThread() {
    // Both threads use members of this object, so they must end before the members are destroyed;
    // a base class destructor would run too late for that. The pipe goes first so that no further
    // notice is queued.
    StopPipe();
    StopThreadNow();
}

void LFileStoreSyncThread::Configure(LCloud* store, LQueuedNotifyDataHandler* handler,
                                     LFileStoreSyncFolderVetoer* vetoer) {
    // The store, the vetoer and the folders are plain members that the running threads read, so
    // both threads must have ended before they are replaced.
    StopPipe();
    StopThreadNow();
    // The passes may also be run directly, without the thread.
    m_stop.Reset();
    m_sender.SetHandler(handler);
    m_store = store;
    m_vetoer = vetoer;
    m_folders = LFileStoreSyncFolders::Current();
    SetListFilePath((m_folders.shared + "/" + kLFileStoreSyncListName).c_str());
}

void LFileStoreSyncThread::SetListFilePath(const char* path) {
    m_listPath = path;
    const char* slash = strrchr(path, '/');
    // The prefix is copied with its slash: "/d/Shared/bgsync.lst" gives "/d/Shared/" plus the
    // second list's name. Without a slash the count is 0 and the name stands alone.
    m_remoteListPath = std::string(path, slash ? static_cast<size_t>(slash + 1 - path) : 0) +
                       kLFileStoreSyncRemoteListName;
    // Opened without O_TRUNC, so paths left in the list by an earlier run survive and are taken by
    // the next pass.
    int descriptor = open(path, O_RDWR | O_CREAT | O_CLOEXEC, kListFileMode);
    if (descriptor >= 0)
        close(descriptor);
}

void LFileStoreSyncThread::AddSyncItem(const char* path) {
    AppendItem(m_listPath, path, true);
}

// Waking the thread here would start the next pass at once, and a file that is still held would be
// tried over and over without the idle pause.
void LFileStoreSyncThread::QueueAgain(const char* path) {
    AppendItem(m_listPath, path, false);
}

void LFileStoreSyncThread::QueueRemoteAgain(const char* path) {
    AppendItem(m_remoteListPath, path, false);
}

void LFileStoreSyncThread::AppendItem(const std::string& listPath, const char* path, bool wake) {
    // The list holds one path per line, so a path containing a newline would come back as two
    // entries.
    if (listPath.empty() || !path[0] || strchr(path, '\n'))
        return;
    LFileDescriptor list(open(listPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kListFileMode));
    if (!list.IsOpen())
        return;
    // The listener's stop ends a wait for the lock; the notice is then dropped.
    if (!LockList(list.Get(), m_listener)) {
        LOGERRORF("変更リストに追加できませんでした: %s", path);
        return;
    }
    std::string text;
    if (!ReadAll(list.Get(), text))
        return;
    // The exclusive lock is held from this search through the append, so two writers can't both
    // miss the same path and add it twice. The comparison is by exact bytes, and a path already
    // listed returns without a wake.
    for (const std::string& line : Lines(text)) {
        if (line == path)
            return;
    }
    std::string line = std::string(path) + "\n";
    // A last line without its newline would run together with the new path. With "/a" in the file,
    // adding "/b" writes "\n/b\n" and keeps them as two lines.
    if (!text.empty() && text.back() != '\n')
        line = "\n" + line;
    if (lseek(list.Get(), 0, SEEK_END) < 0 || !WriteAll(list.Get(), line))
        return;
    // Set after the path is in the file, so that the thread finds it there when it wakes.
    if (wake)
        m_wake.Set();
}

bool LFileStoreSyncThread::TakeSyncItems(std::vector<std::string>& paths) {
    return TakeItems(m_listPath, paths);
}

bool LFileStoreSyncThread::TakeRemoteItems(std::vector<std::string>& paths) {
    return TakeItems(m_remoteListPath, paths);
}

bool LFileStoreSyncThread::TakeItems(const std::string& listPath, std::vector<std::string>& paths) {
    paths.clear();
    if (listPath.empty())
        return false;
    LFileDescriptor list(open(listPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kListFileMode));
    // A single timed attempt: when the lock isn't had, the list stays as it is and a later pass
    // takes it.
    if (!list.IsOpen() || !flocktimed(list.Get(), LOCK_EX | LOCK_NB, kLFileLockTimeoutMs))
        return false;
    std::string text;
    // Emptied under the same lock as the read, so no path appended in between is lost. From here
    // on the paths exist only in memory, and the caller has to queue again whatever it doesn't
    // handle.
    if (!ReadAll(list.Get(), text) || ftruncate(list.Get(), 0) != 0)
        return false;
    std::unordered_set<std::string> taken;
    for (const std::string& line : Lines(text)) {
        if (line.empty())
            continue;
        // AppendItem doesn't check the length, so the pipe's limit of 259 bytes is applied here
        // too. A NUL would cut the path short, since it is passed on as a C string.
        if (line.size() >= kLFileStoreSyncBlockSize || line.find('\0') != std::string::npos) {
            LOGWARNF("変更リストの正しくない行を無視しました。");
            continue;
        }
        if (taken.insert(line).second)
            paths.push_back(line);
    }
    return true;
}

void LFileStoreSyncThread::AuthorizeApplication() {
    // Starts as authorized, so a test that leaves state untouched posts nothing. The notice
    // doesn't end the thread; the passes still run.
    LCloudAuthResult state = kLCloudAuthorized;
    m_store->TestAuthorizationStatus(*this, state, 0);
    if (state == kLCloudNotAuthorized)
        Post(kLFileStoreSyncNotifyNotAuthorized);
}

void LFileStoreSyncThread::SetInitialPass(bool seed) {
    // m_seed is stored before the flag that announces it, so a thread that sees m_initialPass also
    // sees the matching choice.
    m_seed = seed;
    m_initialPass = true;
}

std::vector<std::string> LFileStoreSyncThread::SyncedFolders() const {
    std::vector<std::string> folders;
    // The checks get the bare list name, also for folders of a numbered business, so a list
    // refused at the top level is refused there as well.
    auto accepted = [this](const std::string& name) {
        return LFileStoreSyncIsSyncedList(name.c_str()) &&
               (!m_vetoer || m_vetoer->IsEnabled(name.c_str()));
    };
    for (const std::string& name : SubFolders(m_folders.shared)) {
        if (accepted(name))
            folders.push_back(name);
    }
    std::string multi = m_folders.shared + "/" + kLMultiBusinessFolderName;
    for (const std::string& number : SubFolders(multi)) {
        // Only names made wholly of digits count as a business: "12" is entered, "12a" is skipped.
        if (number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        for (const std::string& name : SubFolders(multi + "/" + number)) {
            if (accepted(name))
                folders.push_back(std::string(kLMultiBusinessFolderName) + "/" + number + "/" +
                                  name);
        }
    }
    return folders;
}

void LFileStoreSyncThread::SeedFolders(const std::vector<std::string>& folders) {
    // Every file is reconciled as a local change: where the store differs, this
    // device's version wins and the store's is kept among the conflicts.
    LList<LCloudFile> entries;
    for (const std::string& folder : folders) {
        for (const std::string& name : Files(m_folders.shared + "/" + folder))
            SyncLocalItem(entries, (m_folders.shared + "/" + folder + "/" + name).c_str());
    }
    LFileStoreSyncReconciler reconciler(*m_store, *this, m_folders,
                                        [this](const char* path) { QueueAgain(path); });
    reconciler.GetLock().SetWaitLimitMs(m_lockWaitLimitMs);
    reconciler.SetAlwaysAskStore(true);
    reconciler.SyncThread(entries, false);
    m_store->UpdateCursor(*this);
}

void LFileStoreSyncThread::AdoptFolders(const std::vector<std::string>& folders) {
    // The whole store is listed again, and this device's old files are put aside.
    m_store->SetCursorInRegistry("");
    char stamp[64];
    time_t now = LClockGetTime();
    tm local{};
    localtime_r(&now, &local);
    // The time is formatted once, so the folders of one adoption end up under a single parent,
    // split by "Shared", "Cloud" and "Reference" below it.
    strftime(stamp, sizeof stamp, "Replaced %Y-%m-%d %H%M%S", &local);
    char data[kLFixedBufferSize];
    LFile::GetUserDataFolderApp(data);
    std::string aside = std::string(data) + "/" + stamp;
    // The three copies are moved together. Were the cloud or reference copies left behind, the
    // next reconciliation would weigh the store's files against an agreement from before the
    // adoption.
    const std::pair<const char*, const std::string*> sources[] = {
        {"Shared", &m_folders.shared},
        {"Cloud", &m_folders.cloud},
        {"Reference", &m_folders.reference},
    };
    for (const std::string& folder : folders) {
        for (const auto& [label, base] : sources) {
            std::string from = *base + "/" + folder;
            std::string to = aside + "/" + label + "/" + folder;
            for (const std::string& name : Files(from)) {
                // The target is made when the first file needs it, so empty lists leave no folders
                // behind and the check after the loops can tell whether there was something to put
                // aside. If it can't be made, this source folder stays in place and the next one
                // is tried.
                if (!LFile::IsFolder(to.c_str()) && !LFile::CreateFolderTree(to.c_str()))
                    break;
                rename((from + "/" + name).c_str(), (to + "/" + name).c_str());
            }
        }
    }
    if (LFile::IsFolder(aside.c_str()))
        LOGF("この端末の以前のデータを保存しました: %s", aside.c_str());
}

void LFileStoreSyncThread::LFileStoreSyncInitialize() {
    // The passes write into the data folder: not while it is copied whole.
    LDataWriteHold hold;
    if (!hold.Begin(this))
        return;
    std::vector<std::string> folders = SyncedFolders();
    if (m_seed)
        SeedFolders(folders);
    else
        AdoptFolders(folders);
}

void LFileStoreSyncThread::SyncLocalChanges() {
    std::vector<std::string> paths, remotePaths;
    // Both lists are empty on disk after this, so the early exit below has to put the paths back.
    // A list whose lock wasn't had gives no paths and keeps its lines.
    TakeSyncItems(paths);
    TakeRemoteItems(remotePaths);
    if (paths.empty() && remotePaths.empty())
        return;
    LDataWriteHold hold;
    if (!hold.Begin(this)) {
        for (const std::string& path : paths)
            QueueAgain(path.c_str());
        for (const std::string& path : remotePaths)
            QueueRemoteAgain(path.c_str());
        return;
    }
    // A file that a store pass left for later is compared with the store even when it
    // was also saved here meanwhile.
    std::unordered_set<std::string> remote(remotePaths.begin(), remotePaths.end());
    LList<LCloudFile> entries, storeEntries;
    for (const std::string& path : paths) {
        // A path in both lists goes to the store pass alone. As a local entry it could be settled
        // by its three agreeing copies without the store being asked.
        if (!remote.count(path))
            SyncLocalItem(entries, path.c_str());
    }
    for (const std::string& path : remotePaths) {
        std::string relative;
        // A path outside the synced folders is dropped here and not queued again, since it would
        // fail the same way in each pass.
        if (!LFileStoreSyncRelativeFromLocal(m_folders, path.c_str(), relative)) {
            LOGWARNF("同期の対象ではないパスを無視しました: %s", path.c_str());
            continue;
        }
        std::string storePath = "/" + relative;
        storeEntries.AddHead(
            new LCloudFile(LastPathComponent(path).c_str(), storePath.c_str(), false, 0, ""));
    }
    LFileStoreSyncReconciler reconciler(*m_store, *this, m_folders,
                                        [this](const char* path) { QueueAgain(path); });
    reconciler.SetStoreRequeue([this](const char* path) { QueueRemoteAgain(path); });
    reconciler.GetLock().SetWaitLimitMs(m_lockWaitLimitMs);
    // Local changes go first. If that pass is stopped, the store entries haven't been started, so
    // they all return to their own list.
    if (reconciler.SyncThread(entries, false) == kLProcessDone) {
        reconciler.SyncThread(storeEntries, true);
    } else {
        for (const std::string& path : remotePaths)
            QueueRemoteAgain(path.c_str());
    }
}

void LFileStoreSyncThread::ApplyRemoteChanges() {
    int backoffMs = 0;
    LProcessResult polled = m_store->LongPollDelta(*this, backoffMs);
    // Kept before the early returns, because ThreadFunction applies the back-off even when the
    // poll brought no changes.
    m_backoffMs = backoffMs;
    if (IsToStop())
        return;
    // A stop request has been ruled out above, so this result means that the poll ended with
    // nothing to fetch.
    if (polled == kLProcessStopped) {
        Post(kLFileStoreSyncNotifySynced);
        return;
    }
    LDataWriteHold hold;
    if (!hold.Begin(this))
        return;
    LFileStoreSyncReconciler reconciler(*m_store, *this, m_folders,
                                        [this](const char* path) { QueueAgain(path); });
    reconciler.SetStoreRequeue([this](const char* path) { QueueRemoteAgain(path); });
    reconciler.GetLock().SetWaitLimitMs(m_lockWaitLimitMs);
    bool announced = false;
    for (int page = 0; page < kMaxChangePages; ++page) {
        LList<LCloudFile> changes;
        LStringLongTemplate<char> cursor;
        if (m_store->GetDelta(*this, "", changes, cursor) != kLProcessDone) {
            Post(kLFileStoreSyncNotifyNotSynced);
            return;
        }
        // An empty page marks the end of the changes. Its cursor is still saved when there is one,
        // so that the next poll starts from the latest position.
        if (changes.IsEmpty()) {
            if (!cursor.IsEmpty())
                m_store->SetCursorInRegistry(cursor.c_str());
            break;
        }
        // Posted once, at the first page with changes, so a pass that finds none reports only that
        // it is synced.
        if (!announced)
            Post(kLFileStoreSyncNotifySyncing);
        announced = true;
        // Returning here leaves the saved position before this page, while the pages already
        // applied keep theirs.
        if (reconciler.SyncThread(changes, true) != kLProcessDone) {
            Post(kLFileStoreSyncNotifyNotSynced);
            return;
        }
        // Files that could not be settled stay queued for the store side, so the
        // position may move.
        m_store->SetCursorInRegistry(cursor.c_str());
    }
    Post(kLFileStoreSyncNotifySynced);
}

void LFileStoreSyncThread::ThreadFunction() {
    LSharedSettingSetString("Settings", "SyncIsActive", "1");
    AuthorizeApplication();
    if (m_initialPass.exchange(false) && !IsToStop())
        LFileStoreSyncInitialize();
    while (!IsToStop()) {
        // The local list is taken before the store is polled, so edits saved here don't have to
        // wait for the long poll to end.
        SyncLocalChanges();
        auto start = std::chrono::steady_clock::now();
        ApplyRemoteChanges();
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
        char text[32];
        snprintf(text, sizeof text, "%lld", static_cast<long long>(elapsed));
        LUserSettingSetString("Sync", "SyncLastUpdateTime", text);
        // The pause grows with the time the store pass took, poll included: after 2500 ms and with
        // the default idle wait it is 62500 ms.
        unsigned wait = static_cast<unsigned>(elapsed) + m_idleWaitMs;
        // The store's back-off holds even when a local change wakes the thread.
        auto backoffUntil = start + std::chrono::milliseconds(m_backoffMs);
        if (ProcessWaitSignal(m_wake, wait) == kLProcessStopped)
            break;
        // Reset before the list is read at the top of the loop. A path signalled earlier is
        // already in the file, and one added later sets the signal again; a reset after the read
        // could lose a wake.
        m_wake.Reset();
        auto now = std::chrono::steady_clock::now();
        // Counted from the start of the poll, not from the wake. With a back-off of 90000 ms and a
        // wake 10000 ms after the start, 80000 ms remain to be waited.
        if (now < backoffUntil &&
            ProcessWait(static_cast<unsigned>(
                std::chrono::duration_cast<std::chrono::milliseconds>(backoffUntil - now)
                    .count())) == kLProcessStopped)
            break;
    }
    LSharedSettingSetString("Settings", "SyncIsActive", "0");
}

void LFileStoreSyncThread::CreatePipe() {
    // Ends a listener that is already running, so the name isn't changed under it and a second
    // call simply restarts it.
    m_listener.StopThreadNow();
    m_listener.SetPipeName(kLFileStoreSyncPipeName);
    m_listener.Start(kLThreadPriorityNormal);
}

void LFileStoreSyncThread::StopPipe() {
    m_listener.StopThreadNow();
}

void LFileStoreSyncStart(LCloud* store, LQueuedNotifyDataHandler* handler,
                         LFileStoreSyncFolderVetoer* vetoer) {
    // A missing store or handler, or a store without sync support, leaves things as they were,
    // including a sync already running. The vetoer may be null; SyncedFolders then skips its
    // check.
    if (!store || !handler || !store->SupportsCloudSync())
        return;
    gFileStoreSyncThread.Configure(store, handler, vetoer);
    // The pipe listens before the thread tells the record store to report changes.
    gFileStoreSyncThread.CreatePipe();
    gFileStoreSyncThread.Start(kLThreadPriorityService);
}

int LFileStoreSyncStop() {
    // The listener ends first, so no new notices arrive while the thread is being stopped.
    gFileStoreSyncThread.StopPipe();
    gFileStoreSyncThread.StopThreadNow();
    return 0;
}

void LFileStoreSyncInitializeData(bool seed) {
    // ThreadFunction looks at this request once, before its loop, so it must be made before the
    // thread starts. Made later, it waits for the next start.
    gFileStoreSyncThread.SetInitialPass(seed);
}
