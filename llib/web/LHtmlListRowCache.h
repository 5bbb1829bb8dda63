#pragma once
// Rows' cells kept between requests under a text that names everything they were written
// from: a list page of a business writes the same rows request after request, and copying a
// row's cells costs far less than writing its links again. The key must hold every value
// the cells depend on (the row's record, the business's formats, the session's rights): a
// row is never answered for another key. Shared by every thread; at most a number of
// bytes, the least recently used rows going first.

#include "llib/gen/LBoundedLruMap.h"
#include "llib/gen/LLockObject.h"
#include "llib/web/LHtmlList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class LHtmlListRowCache {
public:
    explicit LHtmlListRowCache(size_t maxBytes);
    LHtmlListRowCache(const LHtmlListRowCache&) = delete;
    LHtmlListRowCache& operator=(const LHtmlListRowCache&) = delete;

    // Copies the cells kept under key into row (replacing its own); false when none are.
    bool Find(const std::string& key, LHtmlListRow& row);
    // Keeps a copy of row's cells under key, unless they alone pass a part's bound.
    void Keep(const std::string& key, const LHtmlListRow& row);
    size_t GetBytes() const;
    size_t GetCount() const;

    // Appends one value of a key: its length first, so that no two lists of values make
    // the same key.
    static void AppendKeyPart(std::string& key, std::string_view value);
    static void AppendKeyPart(std::string& key, long long value);

private:
    // Parts by the key's hash, each under its own lock: the threads of a busy service
    // seldom wait for one another. A kept row is shared and never changed, so its cells are
    // copied outside the lock, which is held only to find it.
    static constexpr size_t kParts = 64;
    struct Part {
        explicit Part(size_t maxBytes) : rows(SIZE_MAX, maxBytes) {}
        mutable LShortHeldMutex mutex;
        LBoundedLruMap<std::string, std::shared_ptr<const LHtmlListRow>> rows;
    };
    Part& PartOf(const std::string& key);

    const size_t m_maxPartBytes;
    std::unique_ptr<Part> m_parts[kParts];
};
