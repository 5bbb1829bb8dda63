#pragma once
// Page bodies kept as they were written, for a page asked again and again with nothing it
// shows changed. Each is kept under a key its page makes of everything the body was written
// from; a body holds no session's part (the page writes its token, user and links around
// it), so every request still passes its own checks before a body is looked for.
//
// A key names a request (its page, what it asks and the reading of the business it is for);
// its body is found only while the version it was written at (the serials and revisions of
// what it shows) is still the version now, and while each shared value it names only by its
// address (kept rows, kept customers: its sources) is still the one alive there. A newer
// version's body takes the place of the older one.

#include "llib/gen/LBoundedLruMap.h"
#include "llib/gen/LLockObject.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct LWebKeptBody {
    // What the page wrote, and what writing it added to the page's script and script files.
    std::string html;
    std::string script;
    std::vector<std::string> includedFiles;
    // The version it was written at, and the shared values it names by their address.
    std::string version;
    std::vector<std::weak_ptr<const void>> sources;
    // A list's shown rows in html, when its page keeps them: where each row begins, where the
    // last one ends, and the stamp each was written from (never 0; see LWebSplicedBody).
    std::vector<size_t> rowStarts;
    size_t rowsEnd = 0;
    std::vector<unsigned long long> rowStamps;
    // What beside its key and its rows the body was written from: a later version of the page
    // with the same frame differs from this one in its rows alone.
    std::string frame;
};

// A later version of previous whose shown rows were made from stamps, in their places: a row
// whose stamp is previous's at the same place is copied from it, any other is rowText(place).
// Null when previous keeps no rows or another number of them.
std::shared_ptr<LWebKeptBody>
LWebSplicedBody(const LWebKeptBody& previous, const std::vector<unsigned long long>& stamps,
                const std::function<std::string_view(size_t place)>& rowText);

class LWebKeptBodies {
public:
    LWebKeptBodies(size_t maxCount, size_t maxBytes) : m_bodies(maxCount, maxBytes) {}
    LWebKeptBodies(const LWebKeptBodies&) = delete;
    LWebKeptBodies& operator=(const LWebKeptBodies&) = delete;

    // The body kept under key at this version from these very sources; null when none is.
    std::shared_ptr<const LWebKeptBody>
    Find(const std::string& key, const std::string& version,
         const std::vector<std::shared_ptr<const void>>& sources);
    // Keeps body (its version and sources set from these) under key in place of any there, the
    // least recently used going first.
    void Keep(const std::string& key, const std::string& version,
              const std::vector<std::shared_ptr<const void>>& sources,
              std::shared_ptr<LWebKeptBody> body);

    // The body kept under key at whichever version, the sources unchecked: only for what a
    // later version may take from it. Null when none is.
    std::shared_ptr<const LWebKeptBody> FindAnyVersion(const std::string& key);

    size_t GetBytes() const;
    size_t GetCount() const;

    // Appends one value of a key or a version: its length first, so that no two lists of
    // values make the same text.
    static void AppendKeyPart(std::string& key, std::string_view value);
    static void AppendKeyPart(std::string& key, long long value);

private:
    mutable LShortHeldMutex m_mutex;
    LBoundedLruMap<std::string, std::shared_ptr<const LWebKeptBody>> m_bodies;
};
