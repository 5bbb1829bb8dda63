#include "llib/web/LHtmlListRowTexts.h"

#include <mutex>

namespace {

// Contexts remembered: a business's lists in a few formats and rights each.
constexpr size_t kMaxContexts = 256;

} // namespace

LHtmlListRowTexts::LHtmlListRowTexts(size_t maxBytes) {
    for (std::unique_ptr<Part>& part : m_parts)
        part = std::make_unique<Part>(maxBytes / kParts);
}

size_t LHtmlListRowTexts::KeyHash::operator()(const Key& key) const {
    // Stamps count up: mixed so that neighbours spread over the parts and the buckets.
    uint64_t mixed = (key.stamp ^ (key.context << 40)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed ^ (mixed >> 29));
}

LHtmlListRowTexts::Part& LHtmlListRowTexts::PartOf(const Key& key) {
    return *m_parts[(KeyHash()(key) >> 7) % kParts];
}

uint64_t LHtmlListRowTexts::ContextOf(const std::string& context) {
    std::lock_guard<LShortHeldMutex> lock(m_contextsMutex);
    const auto found = m_contexts.find(context);
    if (found != m_contexts.end())
        return found->second;
    if (m_contexts.size() >= kMaxContexts)
        m_contexts.clear();
    return m_contexts[context] = ++m_lastContext;
}

std::shared_ptr<const std::string> LHtmlListRowTexts::Find(uint64_t context, uint64_t stamp) {
    const Key key{context, stamp};
    Part& part = PartOf(key);
    std::lock_guard<LShortHeldMutex> lock(part.mutex);
    const std::shared_ptr<const std::string>* found = part.rows.Find(key);
    return found ? *found : nullptr;
}

void LHtmlListRowTexts::Keep(uint64_t context, uint64_t stamp, const std::string& text) {
    const Key key{context, stamp};
    // About what keeping it holds: the text, the index's entry and the objects around it.
    const size_t bytes = text.capacity() + sizeof(std::string) + 4 * sizeof(Key) + 64;
    auto kept = std::make_shared<const std::string>(text);
    Part& part = PartOf(key);
    std::lock_guard<LShortHeldMutex> lock(part.mutex);
    if (!part.rows.Contains(key))
        part.rows.Emplace(key, bytes, std::move(kept));
}

size_t LHtmlListRowTexts::GetBytes() const {
    return SumOverParts([](const auto& rows) { return rows.GetBytes(); });
}

size_t LHtmlListRowTexts::GetCount() const {
    return SumOverParts([](const auto& rows) { return rows.GetCount(); });
}
