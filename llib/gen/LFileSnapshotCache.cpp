/*
 * Returns a file's parsed value from memory while the path still names the file it came from, and
 * parses again otherwise. GetValue asks IsCurrent, opens and parses on a mismatch, then gives the
 * descriptor and value to Keep. The mutex guards the kept members but is not held while a file is
 * read or parsed.
 */
#include "llib/gen/LFileSnapshotCache.h"

#include "llib/gen/LLoadText.h"

#include <fcntl.h>
#include <unistd.h>

LFileSnapshotCacheBase::~LFileSnapshotCacheBase() {
    if (m_descriptor >= 0)
        close(m_descriptor);
}

std::shared_ptr<const void>
LFileSnapshotCacheBase::GetValue(const char* path,
                                 std::shared_ptr<const void> (*parse)(const char* text)) {
    // The common case, an unchanged file, costs one stat of its path.
    struct stat status;
    // The empty text's value is not kept, and what the cache held stays.
    if (stat(path, &status) != 0)
        return parse("");
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (IsCurrent(path, status))
            return m_value;
    }
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        if (descriptor >= 0)
            close(descriptor);
        return parse("");
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Another thread may have kept this very file since the first check; its value is shared
        // and the second descriptor closed.
        if (IsCurrent(path, status)) {
            close(descriptor);
            return m_value;
        }
    }
    LStringLongTemplate<char> text;
    LLoadTextAutoCharFromDescriptor(descriptor, text);
    std::shared_ptr<const void> value = parse(text.c_str());
    Keep(path, descriptor, status, value);
    return value;
}

bool LFileSnapshotCacheBase::IsCurrent(const char* path, const struct stat& status) const {
    return m_descriptor >= 0 && m_path == path && m_status.st_dev == status.st_dev &&
           m_status.st_ino == status.st_ino && m_status.st_size == status.st_size &&
           m_status.st_mtim.tv_sec == status.st_mtim.tv_sec &&
           m_status.st_mtim.tv_nsec == status.st_mtim.tv_nsec;
}

// Takes ownership of descriptor.
void LFileSnapshotCacheBase::Keep(const char* path, int descriptor, const struct stat& status,
                                  std::shared_ptr<const void> value) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_path = path;
    m_descriptor = descriptor;
    m_status = status;
    m_value = std::move(value);
}
