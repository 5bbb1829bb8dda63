#pragma once
// Rows of a list page kept as they were written, whole, between requests: a list of a
// business writes the same rows request after request, and after one record changed only
// its row needs writing again. A row's text is kept under its stamp (what its page's data
// gives each row when it is made, and never again to another content) within a context: a
// text naming everything else its cells are written from (the business, its formats, the
// columns, the session's rights). Shared by every thread; at most a number of bytes, the
// least recently used rows going first.

#include "llib/gen/LBoundedLruMap.h"
#include "llib/gen/LLockObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class LHtmlListRowTexts {
public:
    explicit LHtmlListRowTexts(size_t maxBytes);
    LHtmlListRowTexts(const LHtmlListRowTexts&) = delete;
    LHtmlListRowTexts& operator=(const LHtmlListRowTexts&) = delete;

    // The number of context, the same for the same text while it is remembered (at most a
    // few hundred), never one an earlier context had: a forgotten one gets a new number,
    // and its rows fall out unused.
    uint64_t ContextOf(const std::string& context);
    // The text kept for the row stamped stamp in context; null when none is.
    std::shared_ptr<const std::string> Find(uint64_t context, uint64_t stamp);
    // Keeps text for the row, unless it alone passes a part's bound.
    void Keep(uint64_t context, uint64_t stamp, const std::string& text);
    size_t GetBytes() const;
    size_t GetCount() const;

private:
    struct Key {
        uint64_t context;
        uint64_t stamp;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    // Parts by the key's hash, each under its own lock: the threads of a busy service seldom
    // wait for one another. A kept text is shared and never changed, so it is written outside
    // the lock.
    static constexpr size_t kParts = 16;
    struct Part {
        explicit Part(size_t maxBytes) : rows(SIZE_MAX, maxBytes) {}
        mutable LShortHeldMutex mutex;
        LBoundedLruMap<Key, std::shared_ptr<const std::string>, KeyHash> rows;
    };
    Part& PartOf(const Key& key);
    // What of(rows) gives for each part, summed, each part under its lock.
    template <class Of>
    size_t SumOverParts(Of of) const {
        size_t sum = 0;
        for (const std::unique_ptr<Part>& part : m_parts) {
            std::lock_guard<LShortHeldMutex> lock(part->mutex);
            sum += of(part->rows);
        }
        return sum;
    }

    std::unique_ptr<Part> m_parts[kParts];
    LShortHeldMutex m_contextsMutex;
    std::map<std::string, uint64_t> m_contexts;
    uint64_t m_lastContext = 0;
};
