#include "llib/web/LHtmlListRowCache.h"

#include <functional>

LHtmlListRowCache::LHtmlListRowCache(size_t maxBytes)
    : m_maxPartBytes(maxBytes / kParts), m_parts(std::make_unique<Part[]>(kParts)) {}

LHtmlListRowCache::Part& LHtmlListRowCache::PartOf(const std::string& key) {
    return m_parts[std::hash<std::string>()(key) % kParts];
}

bool LHtmlListRowCache::Find(const std::string& key, LHtmlListRow& row) {
    Part& part = PartOf(key);
    std::lock_guard<std::mutex> lock(part.mutex);
    const auto found = part.byKey.find(key);
    if (found == part.byKey.end())
        return false;
    part.rows.splice(part.rows.begin(), part.rows, found->second);
    row.CopyCellsFrom(found->second->row);
    return true;
}

void LHtmlListRowCache::Keep(const std::string& key, const LHtmlListRow& row) {
    // The key twice (the list's and the index's view of it) and the row's own text.
    const size_t bytes = 2 * key.size() + row.GetCellBytes() + sizeof(Kept);
    if (bytes > m_maxPartBytes)
        return;
    Part& part = PartOf(key);
    std::lock_guard<std::mutex> lock(part.mutex);
    if (part.byKey.count(key))
        return;
    while (!part.rows.empty() && part.bytes + bytes > m_maxPartBytes) {
        part.bytes -= part.rows.back().bytes;
        part.byKey.erase(part.rows.back().key);
        part.rows.pop_back();
    }
    part.rows.emplace_front();
    Kept& kept = part.rows.front();
    kept.key = key;
    kept.row.CopyCellsFrom(row);
    kept.bytes = bytes;
    part.byKey.emplace(kept.key, part.rows.begin());
    part.bytes += bytes;
}

size_t LHtmlListRowCache::GetBytes() const {
    size_t bytes = 0;
    for (size_t i = 0; i < kParts; ++i) {
        std::lock_guard<std::mutex> lock(m_parts[i].mutex);
        bytes += m_parts[i].bytes;
    }
    return bytes;
}

size_t LHtmlListRowCache::GetCount() const {
    size_t count = 0;
    for (size_t i = 0; i < kParts; ++i) {
        std::lock_guard<std::mutex> lock(m_parts[i].mutex);
        count += m_parts[i].rows.size();
    }
    return count;
}

void LHtmlListRowCache::AppendKeyPart(std::string& key, std::string_view value) {
    key += std::to_string(value.size());
    key += ':';
    key += value;
}

void LHtmlListRowCache::AppendKeyPart(std::string& key, long long value) {
    AppendKeyPart(key, std::to_string(value));
}
