#pragma once
// The parsed content of one file that is only ever replaced whole by a rename
// (LFileUpdateLock), kept while the path still names the same unchanged file, so that
// a reader that asks often parses only after a change. The cache keeps the cached file
// open: its inode number cannot go to a new file meanwhile, so a file at the path with
// the same device, inode, size and modification time is the file that was parsed.
// One path per cache; safe to use from several threads.

#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>

class LFileSnapshotCacheBase {
public:
    LFileSnapshotCacheBase() = default;
    ~LFileSnapshotCacheBase();
    LFileSnapshotCacheBase(const LFileSnapshotCacheBase&) = delete;
    LFileSnapshotCacheBase& operator=(const LFileSnapshotCacheBase&) = delete;

protected:
    // Answers the cached value when path still names the cached file; otherwise loads
    // the file (a missing or unreadable one as empty text), parses it and keeps it.
    std::shared_ptr<const void> GetValue(const char* path,
                                         std::shared_ptr<const void> (*parse)(const char* text));

private:
    bool IsCurrent(const char* path, const struct stat& status) const;
    void Keep(const char* path, int descriptor, const struct stat& status,
              std::shared_ptr<const void> value);

    mutable std::mutex m_mutex;
    std::string m_path;
    int m_descriptor = -1;
    struct stat m_status {};
    std::shared_ptr<const void> m_value;
};

template <class T>
class LFileSnapshotCache : public LFileSnapshotCacheBase {
public:
    using Parser = std::shared_ptr<const T> (*)(const char* text);

    // parse must make the value from the file's UTF-8 text (empty for a missing file).
    template <Parser parse>
    std::shared_ptr<const T> Get(const char* path) {
        return std::static_pointer_cast<const T>(GetValue(
            path, [](const char* text) -> std::shared_ptr<const void> { return parse(text); }));
    }
};
