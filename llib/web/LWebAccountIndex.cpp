#include "llib/web/LWebAccountIndex.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFolderChangeNotices.h"
#include "llib/gen/LRecordText.h"
#include "llib/web/LWebAccount.h"

#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kRecordExtension = ".dat";
constexpr size_t kRecordExtensionLength = 4;

class AccountIndex {
public:
    bool Find(const std::string& folder, const char* key, char* out) {
        std::lock_guard<std::mutex> hold(m_mutex);
        BringUpToDate(folder);
        const auto found = m_keys.find(key);
        if (found == m_keys.end())
            return false;
        const std::set<std::string>& stored = found->second;
        utf8strlcpy(out, stored.count(key) ? key : stored.begin()->c_str(), kLFixedBufferSize);
        return true;
    }

private:
    void BringUpToDate(const std::string& folder) {
        std::vector<std::string> names;
        LFolderChangeMark now;
        if (m_marked && folder == m_folder &&
            LFolderChangeNotices::Instance().ChangedSince(folder, m_mark, names, now) &&
            now.watch >= 0) {
            for (const std::string& name : names)
                Refresh(name);
            m_mark = now;
            return;
        }
        Rebuild(folder);
    }

    // Marked before the listing: a change made meanwhile is named at the next look.
    void Rebuild(const std::string& folder) {
        m_keys.clear();
        m_folder = folder;
        m_marked = LFolderChangeNotices::Instance().Mark(folder, m_mark);
        LFile::FolderIterator listing;
        for (bool more = listing.Open(folder.c_str(), "*.dat"); more; more = listing.Next())
            Refresh(listing.GetFileName());
    }

    // The entry name as it is now: an account's file that exists is in the index, else not.
    void Refresh(const std::string& name) {
        if (name.size() <= kRecordExtensionLength ||
            name.compare(name.size() - kRecordExtensionLength, kRecordExtensionLength,
                         kRecordExtension) != 0)
            return;
        char stored[kLFixedBufferSize];
        if (!LRecordDecodeKey(name.substr(0, name.size() - kRecordExtensionLength).c_str(), stored))
            return;
        char lower[kLFixedBufferSize];
        LWebAccountNormaliseKey(stored, lower);
        if (!lower[0])
            return;
        const std::string path = m_folder + "/" + name;
        if (LFile::TestFileExists(path.c_str())) {
            m_keys[lower].insert(stored);
            return;
        }
        const auto found = m_keys.find(lower);
        if (found != m_keys.end() && found->second.erase(stored) && found->second.empty())
            m_keys.erase(found);
    }

    std::mutex m_mutex;
    std::string m_folder;
    bool m_marked = false;
    LFolderChangeMark m_mark;
    std::unordered_map<std::string, std::set<std::string>> m_keys;
};

AccountIndex gIndex;

} // namespace

bool LWebAccountIndexFind(const char* listFolder, const char* key, char* out) {
    out[0] = 0;
    return key[0] && gIndex.Find(listFolder, key, out);
}
