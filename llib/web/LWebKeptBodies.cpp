/*
 * Stores finished page bodies in a size-limited map behind one mutex and hands them out as shared
 * pointers to const, so a reader keeps its body even after the map drops or replaces it. A body is
 * completed with its version and sources before it enters the map and is not changed there. When
 * the exact version is missing, a caller can take the older body, splice in the changed rows and
 * keep the result.
 */
#include "llib/web/LWebKeptBodies.h"

#include <charconv>
#include <mutex>

namespace {

bool SameVersion(const LWebKeptBody& body, const std::string& version,
                 const std::vector<std::shared_ptr<const void>>& sources) {
    // The count is compared first because the loop below indexes both lists by the same i.
    if (body.version != version || body.sources.size() != sources.size())
        return false;
    // A null source fails the match, and so does one whose weak pointer has expired, since lock()
    // then gives null.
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
        // The lock covers just the lookup and the pointer copy; versions and sources are compared
        // after it is released.
        std::lock_guard<LShortHeldMutex> lock(m_mutex);
        if (const std::shared_ptr<const LWebKeptBody>* found = m_bodies.Find(key))
            body = *found;
    }
    // A source gone since names another value at its address now.
    return body && SameVersion(*body, version, sources) ? body : nullptr;
}

std::shared_ptr<const LWebKeptBody> LWebKeptBodies::FindAnyVersion(const std::string& key) {
    std::lock_guard<LShortHeldMutex> lock(m_mutex);
    const std::shared_ptr<const LWebKeptBody>* found = m_bodies.Find(key);
    return found ? *found : nullptr;
}

void LWebKeptBodies::Keep(const std::string& key, const std::string& version,
                          const std::vector<std::shared_ptr<const void>>& sources,
                          std::shared_ptr<LWebKeptBody> body) {
    body->version = version;
    body->sources.assign(sources.begin(), sources.end());
    // An estimate of the memory held, used as the entry's charge against the byte limit. The html
    // counts by capacity, since reserved but unused room is held too.
    size_t bytes = 2 * key.size() + version.size() + body->html.capacity() + body->script.size() +
                   body->frame.size() + sizeof(LWebKeptBody) +
                   body->rowStarts.capacity() * sizeof(size_t) +
                   body->rowStamps.capacity() * sizeof(unsigned long long);
    for (const std::string& file : body->includedFiles)
        bytes += file.size() + sizeof(std::string);
    std::lock_guard<LShortHeldMutex> lock(m_mutex);
    m_bodies.Emplace(key, bytes, std::move(body));
}

std::shared_ptr<LWebKeptBody>
LWebSplicedBody(const LWebKeptBody& previous, const std::vector<unsigned long long>& stamps,
                const std::function<std::string_view(size_t place)>& rowText) {
    const std::vector<size_t>& starts = previous.rowStarts;
    if (stamps.empty() || starts.size() != stamps.size() ||
        previous.rowStamps.size() != stamps.size() || previous.rowsEnd > previous.html.size())
        return nullptr;
    // Checks each row's bounds before anything is copied, so the appends below cannot start past a
    // row's end. A stamp of 0 refuses the splice.
    for (size_t place = 0; place < stamps.size(); ++place) {
        const size_t end = place + 1 < starts.size() ? starts[place + 1] : previous.rowsEnd;
        if (stamps[place] == 0 || starts[place] > end)
            return nullptr;
    }
    auto body = std::make_shared<LWebKeptBody>();
    body->html.reserve(previous.html.capacity());
    body->html.append(previous.html, 0, starts.front());
    body->rowStarts.reserve(stamps.size());
    // With starts {100, 150} and rowsEnd 220, a new second row of 90 characters gives starts {100,
    // 150} and rowsEnd 240; the text after the rows follows unchanged. Version and sources stay
    // empty until Keep sets them.
    for (size_t place = 0; place < stamps.size(); ++place) {
        body->rowStarts.push_back(body->html.size());
        const size_t end = place + 1 < starts.size() ? starts[place + 1] : previous.rowsEnd;
        if (stamps[place] == previous.rowStamps[place])
            body->html.append(previous.html, starts[place], end - starts[place]);
        else
            body->html += rowText(place);
    }
    body->rowsEnd = body->html.size();
    body->html.append(previous.html, previous.rowsEnd);
    body->rowStamps = stamps;
    body->script = previous.script;
    body->includedFiles = previous.includedFiles;
    body->frame = previous.frame;
    return body;
}

size_t LWebKeptBodies::GetBytes() const {
    std::lock_guard<LShortHeldMutex> lock(m_mutex);
    return m_bodies.GetBytes();
}

size_t LWebKeptBodies::GetCount() const {
    std::lock_guard<LShortHeldMutex> lock(m_mutex);
    return m_bodies.GetCount();
}

// The parts "a", "bc" give "1:a2:bc", while "ab", "c" give "2:ab1:c".
void LWebKeptBodies::AppendKeyPart(std::string& key, std::string_view value) {
    char length[24];
    const auto end = std::to_chars(length, length + sizeof length, value.size()).ptr;
    key.append(length, end);
    key += ':';
    key += value;
}

void LWebKeptBodies::AppendKeyPart(std::string& key, long long value) {
    // 24 characters suffice: the longest long long takes 20 with its sign. The number -15 is
    // appended as "3:-15".
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    AppendKeyPart(key, std::string_view(text, static_cast<size_t>(end - text)));
}
