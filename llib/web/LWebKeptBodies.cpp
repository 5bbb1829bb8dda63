#include "llib/web/LWebKeptBodies.h"

#include <mutex>

namespace {

bool SameVersion(const LWebKeptBody& body, const std::string& version,
                 const std::vector<std::shared_ptr<const void>>& sources) {
    if (body.version != version || body.sources.size() != sources.size())
        return false;
    for (size_t i = 0; i < sources.size(); ++i)
        if (!sources[i] || body.sources[i].lock() != sources[i])
            return false;
    return true;
}

} // namespace

std::shared_ptr<const LWebKeptBody>
LWebKeptBodies::Find(const std::string& key, const std::string& version,
                     const std::vector<std::shared_ptr<const void>>& sources) {
    std::shared_ptr<const LWebKeptBody> body;
    {
        std::lock_guard<LShortHeldMutex> lock(m_mutex);
        if (const std::shared_ptr<const LWebKeptBody>* found = m_bodies.Find(key))
            body = *found;
    }
    // A source gone since names another value at its address now.
    return body && SameVersion(*body, version, sources) ? body : nullptr;
}

void LWebKeptBodies::Keep(const std::string& key, const std::string& version,
                          const std::vector<std::shared_ptr<const void>>& sources,
                          std::shared_ptr<LWebKeptBody> body) {
    body->version = version;
    body->sources.assign(sources.begin(), sources.end());
    size_t bytes = 2 * key.size() + version.size() + body->html.capacity() + body->script.size() +
                   sizeof(LWebKeptBody);
    for (const std::string& file : body->includedFiles)
        bytes += file.size() + sizeof(std::string);
    std::lock_guard<LShortHeldMutex> lock(m_mutex);
    m_bodies.Emplace(key, bytes, std::move(body));
}

size_t LWebKeptBodies::GetBytes() const {
    std::lock_guard<LShortHeldMutex> lock(m_mutex);
    return m_bodies.GetBytes();
}

size_t LWebKeptBodies::GetCount() const {
    std::lock_guard<LShortHeldMutex> lock(m_mutex);
    return m_bodies.GetCount();
}
