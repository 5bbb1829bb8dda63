/*
 * Each key hashes to one part, and Find and Keep lock only that part. Keys are put together with
 * AppendKeyPart; a false Find leaves the row untouched, for its cells to be written and handed to
 * Keep. The totals walk all the parts.
 */
#include "llib/web/LHtmlListRowCache.h"

#include <charconv>
#include <functional>

// The division rounds down, so the parts' bounds together stay within maxBytes: 1000 gives 15
// each, 960 in all.
LHtmlListRowCache::LHtmlListRowCache(size_t maxBytes) : m_maxPartBytes(maxBytes / kParts) {
    for (std::unique_ptr<Part>& part : m_parts)
        part = std::make_unique<Part>(m_maxPartBytes);
}

LHtmlListRowCache::Part& LHtmlListRowCache::PartOf(const std::string& key) {
    return *m_parts[std::hash<std::string>()(key) % kParts];
}

bool LHtmlListRowCache::Find(const std::string& key, LHtmlListRow& row) {
    // This second owner keeps the row alive for the copy below, even if another thread's Keep
    // drops it from the map meanwhile.
    std::shared_ptr<const LHtmlListRow> kept;
    {
        Part& part = PartOf(key);
        std::lock_guard<LShortHeldMutex> lock(part.mutex);
        if (const std::shared_ptr<const LHtmlListRow>* found = part.rows.Find(key))
            kept = *found;
    }
    if (!kept)
        return false;
    row.CopyCellsFrom(*kept);
    return true;
}

void LHtmlListRowCache::Keep(const std::string& key, const LHtmlListRow& row) {
    // About what keeping it holds: the key and the index's view of it, the row's own text
    // and the objects around them.
    const size_t bytes = 2 * key.size() + row.GetCellBytes() + sizeof(std::string) +
                         sizeof(LHtmlListRow) + sizeof(size_t);
    Part& part = PartOf(key);
    {
        std::lock_guard<LShortHeldMutex> lock(part.mutex);
        // Spares the copy when the key is already kept.
        if (part.rows.Contains(key))
            return;
    }
    auto copy = std::make_shared<LHtmlListRow>();
    copy->CopyCellsFrom(row);
    std::lock_guard<LShortHeldMutex> lock(part.mutex);
    // Asked again because the lock was released during the copy: another thread may have kept the
    // key, and its row stays.
    if (!part.rows.Contains(key))
        part.rows.Emplace(key, bytes, std::move(copy));
}

// Parts are locked in turn, so the sum may mix different moments.
size_t LHtmlListRowCache::GetBytes() const {
    size_t bytes = 0;
    for (const std::unique_ptr<Part>& part : m_parts) {
        std::lock_guard<LShortHeldMutex> lock(part->mutex);
        bytes += part->rows.GetBytes();
    }
    return bytes;
}

size_t LHtmlListRowCache::GetCount() const {
    size_t count = 0;
    for (const std::unique_ptr<Part>& part : m_parts) {
        std::lock_guard<LShortHeldMutex> lock(part->mutex);
        count += part->rows.GetCount();
    }
    return count;
}

// "ab", "c" gives "2:ab1:c", but "a", "bc" gives "1:a2:bc".
void LHtmlListRowCache::AppendKeyPart(std::string& key, std::string_view value) {
    char length[24];
    const auto end = std::to_chars(length, length + sizeof length, value.size()).ptr;
    key.append(length, end);
    key += ':';
    key += value;
}

// A number makes the same part as its decimal text: -5 gives "2:-5".
void LHtmlListRowCache::AppendKeyPart(std::string& key, long long value) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    AppendKeyPart(key, std::string_view(text, static_cast<size_t>(end - text)));
}
