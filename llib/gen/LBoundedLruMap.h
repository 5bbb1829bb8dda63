#pragma once
// Values by key, at most a number of them and of bytes (as their keepers count them); the
// least recently used go first to make room. Not locked: its owner locks it as it needs.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

template <class Key, class Value, class Hash = std::hash<Key>>
class LBoundedLruMap {
public:
    LBoundedLruMap(size_t maxCount, size_t maxBytes) : m_maxCount(maxCount), m_maxBytes(maxBytes) {}
    LBoundedLruMap(const LBoundedLruMap&) = delete;
    LBoundedLruMap& operator=(const LBoundedLruMap&) = delete;

    // The value kept under key, now the most recently used; null when none is.
    Value* Find(const Key& key) {
        const auto found = m_byKey.find(key);
        if (found == m_byKey.end())
            return nullptr;
        m_used.splice(m_used.begin(), m_used, found->second);
        return &found->second->value;
    }
    bool Contains(const Key& key) const { return m_byKey.count(key) != 0; }

    // Keeps a value made of args under key in place of any there, dropping the least
    // recently used until it fits; null, keeping nothing, when it alone passes a bound.
    template <class... Args>
    Value* Emplace(const Key& key, size_t bytes, Args&&... args) {
        if (bytes > m_maxBytes || m_maxCount == 0)
            return nullptr;
        Erase(key);
        while (!m_used.empty() && (m_used.size() >= m_maxCount || m_bytes + bytes > m_maxBytes))
            Drop(std::prev(m_used.end()));
        m_used.emplace_front(bytes, std::forward<Args>(args)...);
        const auto kept = m_byKey.emplace(key, m_used.begin()).first;
        m_used.front().key = &kept->first;
        m_bytes += bytes;
        return &m_used.front().value;
    }

    void Erase(const Key& key) {
        const auto found = m_byKey.find(key);
        if (found != m_byKey.end())
            Drop(found->second);
    }
    void Clear() {
        m_byKey.clear();
        m_used.clear();
        m_bytes = 0;
    }
    size_t GetBytes() const { return m_bytes; }
    size_t GetCount() const { return m_used.size(); }

private:
    struct Entry {
        template <class... Args>
        explicit Entry(size_t size, Args&&... args)
            : bytes(size), value(std::forward<Args>(args)...) {}
        // The key as the index holds it: kept once.
        const Key* key = nullptr;
        size_t bytes;
        Value value;
    };
    using Entries = std::list<Entry>;

    void Drop(typename Entries::iterator entry) {
        m_bytes -= entry->bytes;
        m_byKey.erase(m_byKey.find(*entry->key));
        m_used.erase(entry);
    }

    const size_t m_maxCount;
    const size_t m_maxBytes;
    // The most recently used first.
    Entries m_used;
    std::unordered_map<Key, typename Entries::iterator, Hash> m_byKey;
    size_t m_bytes = 0;
};
