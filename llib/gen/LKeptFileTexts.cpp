#include "llib/gen/LKeptFileTexts.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The whole regular file of path and its time of change; false when it cannot be read.
bool ReadRegularFile(const std::string& path, std::string& text, time_t& modified) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    struct stat status {};
    const bool read = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                      LReadWholeDescriptor(descriptor, text);
    close(descriptor);
    modified = status.st_mtime;
    return read;
}

} // namespace

bool LReadWholeDescriptor(int descriptor, std::string& out) {
    out.clear();
    char bytes[4096];
    for (;;) {
        const ssize_t got = read(descriptor, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        out.append(bytes, static_cast<size_t>(got));
    }
}

bool LKeptFileTexts::FindUnchanged(const std::string& folder, const std::string& name,
                                   const std::string& path, std::string& text, time_t& modified) {
    // The notices are asked outside this lock: a busy service's threads would otherwise
    // queue here behind each other's system calls.
    LFolderChangeMark since;
    std::string keptText;
    time_t keptModified = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const Kept* kept = m_kept.Find(path);
        if (!kept)
            return false;
        since = kept->mark;
        keptText = kept->text;
        keptModified = kept->modified;
    }
    std::vector<std::string> changed;
    LFolderChangeMark now;
    const bool unchanged =
        LFolderChangeNotices::Instance().ChangedSince(folder, since, changed, now) &&
        std::find(changed.begin(), changed.end(), name) == changed.end();
    std::lock_guard<std::mutex> guard(m_mutex);
    Kept* kept = m_kept.Find(path);
    // Another thread may have kept a newer reading meanwhile: that one stays as it is.
    if (kept && kept->mark == since) {
        if (unchanged)
            kept->mark = now; // later changes are named from now on
        else
            m_kept.Erase(path);
    }
    if (unchanged) {
        text = std::move(keptText);
        modified = keptModified;
    }
    return unchanged;
}

bool LKeptFileTexts::Read(const std::string& folder, const std::string& name, std::string& text,
                          time_t& modified) {
    const std::string path = folder + "/" + name;
    if (FindUnchanged(folder, name, path, text, modified))
        return true;
    LFolderChangeMark before;
    const bool marked = LFolderChangeNotices::Instance().Mark(folder, before);
    if (!ReadRegularFile(path, text, modified))
        return false;
    if (marked) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_kept.Emplace(path, path.size() + text.size(), Kept{before, modified, text});
    }
    return true;
}
