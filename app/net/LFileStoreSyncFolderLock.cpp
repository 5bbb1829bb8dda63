#include "app/net/LFileStoreSyncFolderLock.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LLog.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/random.h>
#include <unistd.h>

namespace {

// Half the stale age: a held lock is rewritten well before another device may take it.
constexpr auto kRefreshInterval = std::chrono::seconds(kLCloudLockStaleSeconds / 2);

// A private temporary file for the lock's text; removed with the object.
class TemporaryText {
public:
    TemporaryText() {
        char folder[kLFixedBufferSize];
        LFile::GetTempFolder(folder);
        m_path = std::string(folder) + "/Tallion.lock.XXXXXX";
        int descriptor = mkostemp(m_path.data(), O_CLOEXEC);
        if (descriptor < 0)
            m_path.clear();
        else
            close(descriptor);
    }
    ~TemporaryText() {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    bool Write(const std::string& text) const {
        std::ofstream file(m_path, std::ios::binary | std::ios::trunc);
        file << text;
        return !m_path.empty() && file.good();
    }
    std::string Read() const {
        std::ifstream file(m_path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    const char* GetPath() const { return m_path.c_str(); }
    bool IsReady() const { return !m_path.empty(); }

private:
    std::string m_path;
};

// The process id and a random part (process ids repeat across devices), made once, so
// that a lock this process could not release is known as its own on the next pass.
std::string MakeOwner() {
    unsigned char bytes[8] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        bytes[0] = 0;
    char text[64];
    int length = snprintf(text, sizeof text, "%d-", static_cast<int>(getpid()));
    for (unsigned char byte : bytes)
        length += snprintf(text + length, sizeof text - length, "%02x", byte);
    return text;
}

} // namespace

LFileStoreSyncFolderLock::LFileStoreSyncFolderLock(LCloud& store, LProcessInterface& process)
    : m_store(store), m_process(process) {
    static const std::string owner = MakeOwner();
    m_owner = owner;
}

LProcessResult LFileStoreSyncFolderLock::Hold(const std::string& folder) {
    if (m_held && folder == m_folder) {
        if (std::chrono::steady_clock::now() - m_written < kRefreshInterval)
            return kLProcessDone;
        return Refresh();
    }
    Release();
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        LProcessResult result = m_store.SyncFolderLock(m_process, folder.c_str(), m_owner.c_str());
        if (result == kLProcessDone) {
            m_held = true;
            m_folder = folder;
            m_written = std::chrono::steady_clock::now();
            return kLProcessDone;
        }
        if (result == kLProcessStopped || m_process.IsToStop())
            return kLProcessStopped;
        char lockPath[kLFixedBufferSize], revision[kLFixedBufferSize] = {};
        LCloudGetLockPath(lockPath, folder.c_str());
        if (IsStillOurs(lockPath, revision)) {
            // Left by an earlier pass of this process: taken up again.
            m_held = true;
            m_folder = folder;
            return Refresh();
        }
        auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= std::chrono::milliseconds(m_waitLimitMs)) {
            LOGWARNF("クラウドフォルダー「%s」のロックを取得できませんでした。", folder.c_str());
            return kLProcessFailed;
        }
        if (m_process.ProcessWait(kLFileStoreSyncLockPauseMs) == kLProcessStopped)
            return kLProcessStopped;
    }
}

bool LFileStoreSyncFolderLock::IsStillOurs(const char* lockPath, char* revision) {
    TemporaryText copy;
    return copy.IsReady() &&
           m_store.GetFileRevision(m_process, lockPath, revision) == kLProcessDone &&
           m_store.DownloadFile(m_process, lockPath, copy.GetPath(), 0, revision) ==
               kLProcessDone &&
           copy.Read() == m_owner;
}

LProcessResult LFileStoreSyncFolderLock::Refresh() {
    char lockPath[kLFixedBufferSize], revision[kLFixedBufferSize] = {};
    LCloudGetLockPath(lockPath, m_folder.c_str());
    TemporaryText text;
    // Rewritten only in the revision that still holds this owner.
    if (IsStillOurs(lockPath, revision) && text.Write(m_owner) &&
        m_store.UploadFile(m_process, lockPath, text.GetPath(), nullptr, false, revision) ==
            kLProcessDone) {
        m_written = std::chrono::steady_clock::now();
        return kLProcessDone;
    }
    // Lost or unreadable: the files of this folder wait for a later pass.
    m_held = false;
    return m_process.IsToStop() ? kLProcessStopped : kLProcessFailed;
}

void LFileStoreSyncFolderLock::Release() {
    if (!m_held)
        return;
    m_held = false;
    // A lock written within the refresh interval cannot have been replaced (others
    // replace only stale ones); an older one is deleted only while it names this holder.
    char lockPath[kLFixedBufferSize], revision[kLFixedBufferSize] = {};
    LCloudGetLockPath(lockPath, m_folder.c_str());
    if (std::chrono::steady_clock::now() - m_written < kRefreshInterval ||
        IsStillOurs(lockPath, revision))
        m_store.SyncFolderUnlock(m_process, m_folder.c_str());
}
