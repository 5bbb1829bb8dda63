/*
 * Loads, changes and writes browser sessions as files, and checks the tokens and cookies that tie
 * a request to one. A request's session is loaded or created into the form, changed in memory
 * while those changes are also recorded apart, and at the flush they are replayed over the file's
 * current content. A non-empty path is what marks an object as holding a session: the setters
 * ignore calls without one, so a load or a creation comes first. Removals go through unlink, and
 * whoever's unlink succeeds tells the process-wide end hook the values. The last functions decide
 * whether a POST may change state and write the cookie headers.
 */
#include "llib/web/LWebletSession.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LKeptFileTexts.h"
#include "llib/gen/LLog.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFolderName = "SessionData";

// list (items joined by spaces) with item added, of which the latest keep stay.
std::string JoinListItem(const std::string& list, const std::string& item, size_t keep) {
    std::string joined = list.empty() ? item : list + " " + item;
    size_t items = 1;
    for (char c : joined)
        items += c == ' ' ? 1 : 0;
    // Drops items from the front, the oldest, until keep are left: "a b" with "c" and keep 2
    // becomes "a b c", counts 3, loses "a " and ends as "b c". The count starts at 1 because n
    // items have n - 1 spaces between them, so an item must not hold a space itself.
    for (size_t at = 0; items > keep && (at = joined.find(' ')) != std::string::npos; --items)
        joined.erase(0, at + 1);
    return joined;
}
constexpr const char* kExtension = ".sess";
constexpr const char* kTemporaryPrefix = ".tmp-";
// A temporary file that a crash left behind.
constexpr time_t kTemporaryMaxAge = 3600;

// Atomic because connection threads and the pruning timer read it; null means that nobody is told.
std::atomic<LWebletSessionDataFileBased::EndHook> gEndHook{nullptr};

// Session files as they were read, while the change notices name no change of them (a
// session ended, rewritten or aged from anywhere on this machine is read again).
constexpr size_t kReadSessionsKept = 1024;
constexpr size_t kReadSessionsBytes = 8u << 20;
LKeptFileTexts gReadSessions(kReadSessionsKept, kReadSessionsBytes);

bool EndsWith(const char* text, const char* end) {
    const size_t length = strlen(text);
    const size_t endLength = strlen(end);
    // The length test comes first so that the pointer cannot land before the start of a name
    // shorter than the ending.
    return length >= endLength && strcmp(text + length - endLength, end) == 0;
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped. An
// interrupted call is repeated; a result of 0 counts as failure, or the loop might not end.
bool WriteAll(int descriptor, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t put = write(descriptor, bytes, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        length -= static_cast<size_t>(put);
    }
    return true;
}

// Reads the file itself, not the kept texts. O_NOFOLLOW refuses a symbolic link in the file's
// place, and values stays untouched when the read fails.
bool ReadSessionFile(const char* path, LHashTableTemplate<char>& values) {
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    std::string content;
    const bool read = LReadWholeDescriptor(descriptor, content);
    close(descriptor);
    if (read)
        values.LoadHTTPString(content.c_str());
    return read;
}

void RemoveValue(LHashTableTemplate<char>& values, const char* name) {
    // Repeats until the name is no longer found, which also covers a table that holds it more than
    // once.
    while (auto* node = values.GetTree().FindNode(name))
        values.GetTree().DeleteNode(node);
}

// A session file older than its kind's age has ended, pruned or not yet.
bool IsExpired(const char* name, time_t modified, time_t now) {
    // The first letter selects the age, so a file name and a bare id serve equally: "l" gives
    // 182.5 days, others 7 days.
    const time_t maxAge = name[0] == 'l' ? kLWebletSessionRememberedMaxAge : kLWebletSessionMaxAge;
    // A file exactly at its age still lives: with now 1000000 and the short age 604800 the limit
    // is 395200, so 395200 stays and 395199 has ended.
    return modified < now - maxAge;
}

void TellEnded(const LHashTableTemplate<char>& values) {
    // The hook is loaded once, so the pointer tested is the pointer called.
    if (LWebletSessionDataFileBased::EndHook hook = gEndHook.load())
        hook(values);
}

// Removes the session file at path, telling the hook what it held.
void RemoveEnded(const char* path) {
    LHashTableTemplate<char> values;
    // The values must be read before the unlink, since the path leads nowhere afterwards. When
    // another thread removes the file first, this unlink fails and the hook is not told again from
    // here.
    const bool read = ReadSessionFile(path, values);
    if (unlink(path) == 0 && read)
        TellEnded(values);
}

void MakePath(std::string& out, const char* id) {
    char folder[kLFixedBufferSize];
    LWebletSessionDataFileBased::GetFolder(folder);
    out = folder;
    out += '/';
    out += id;
    out += kExtension;
}

} // namespace

void LWebletSessionDataFileBased::GetFolder(char* out) {
    LFile::GetSharedDataFolderAppSubFolder(kFolderName, out);
}

bool LWebletSessionDataFileBased::IsSessionId(const char* text) {
    // Every load passes this test before the id becomes part of a path. Null is refused, and an
    // empty text fails on its first character, before text + 1 is looked at.
    return text && (text[0] == 'l' || text[0] == 's') && LWebIsToken(text + 1);
}

void LWebletSessionDataFileBased::PruneEnded() {
    const time_t now = LClockGetTime();
    char folder[kLFixedBufferSize];
    GetFolder(folder);
    const int folderDescriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
        return;
    LFile::FolderIterator listing;
    for (bool more = listing.Open(folder, "*"); more; more = listing.Next()) {
        const char* name = listing.GetFileName();
        struct stat status {};
        // Looks at the entry itself without following links, so symbolic links and folders are
        // passed over.
        if (fstatat(folderDescriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        if (EndsWith(name, kExtension)) {
            if (IsExpired(name, status.st_mtime, now))
                RemoveEnded((std::string(folder) + "/" + name).c_str());
        } else if (strncmp(name, kTemporaryPrefix, strlen(kTemporaryPrefix)) == 0 &&
                   status.st_mtime < now - kTemporaryMaxAge) {
            // Younger temporary files are left alone, because a flush may still be writing one and
            // about to rename it.
            unlinkat(folderDescriptor, name, 0);
        }
    }
    close(folderDescriptor);
}

bool LWebletSessionDataFileBased::LoadSession(const char* id) {
    // Everything is reset before the first check, so a failed load leaves an object without a
    // session rather than the previous one's values.
    m_values.Clear();
    m_accountCheck = AccountCheck();
    m_changes.clear();
    m_appends.clear();
    m_id.clear();
    m_path.clear();
    m_bNew = false;
    if (!IsSessionId(id))
        return false;
    char folder[kLFixedBufferSize];
    GetFolder(folder);
    const std::string file = std::string(id) + kExtension;
    const std::string path = std::string(folder) + "/" + file;
    time_t modified = 0;
    std::string content;
    if (!gReadSessions.Read(folder, file, content, modified))
        return false;
    // An expired session ends here even when no pruning has removed it yet.
    if (IsExpired(id, modified, LClockGetTime())) {
        RemoveEnded(path.c_str());
        return false;
    }
    m_values.LoadHTTPString(content.c_str());
    m_id = id;
    // From here HasSession answers true and the setters take effect; it is set after the age
    // check, so an expired session does not get this far.
    m_path = path;
    return true;
}

bool LWebletSessionDataFileBased::CreateNewSession(bool remember) {
    m_values.Clear();
    m_accountCheck = AccountCheck();
    m_changes.clear();
    m_appends.clear();
    m_id.clear();
    m_path.clear();
    char random[kLWebTokenSize];
    char token[kLWebTokenSize];
    // Both random values are drawn before the id and path are set; when either fails, the object
    // holds no session.
    if (!LWebRandomToken(random) || !LWebRandomToken(token))
        return false;
    m_id = remember ? "l" : "s";
    m_id += random;
    MakePath(m_path, m_id.c_str());
    m_bNew = true;
    // Must follow MakePath, as SetString does nothing while the path is empty. It also records the
    // token as a change, which is how it reaches the file at the flush.
    SetString(kLWebletSessionCsrfKey, token);
    return true;
}

void LWebletSessionDataFileBased::DeleteSession() {
    // The hook needs the values, so this comes before they are cleared. A new session not yet
    // flushed has no file: unlink fails and the hook is not called.
    if (!m_path.empty() && unlink(m_path.c_str()) == 0)
        TellEnded(m_values);
    m_values.Clear();
    m_accountCheck = AccountCheck();
    m_changes.clear();
    m_appends.clear();
    m_id.clear();
    m_path.clear();
    m_bNew = false;
}

void LWebletSessionDataFileBased::SetString(const char* name, const char* value) {
    if (m_path.empty() || !name || !*name)
        return;
    m_values.SetString(name, value ? value : "");
    // The table serves reads later in this request, while this record is what the flush writes. A
    // null value is stored as an empty text, which differs from a removal.
    m_changes[name] = std::string(value ? value : "");
    m_accountCheck = AccountCheck();
}

void LWebletSessionDataFileBased::AppendToList(const char* name, const std::string& item,
                                               size_t keep) {
    if (m_path.empty() || !name || !*name || item.empty() || keep == 0)
        return;
    m_values.SetString(name, JoinListItem(m_values.GetParm(name, ""), item, keep).c_str());
    ListAppend& append = m_appends[name];
    // The item is recorded apart from the joined list, because the stored list may have grown
    // meanwhile. With "a b" loaded, "d" added and keep 3, this request sees "a b d"; if another
    // request has stored "a b c", the flush writes "b c d".
    append.items.push_back(item);
    // The latest call's keep holds for all the items this request adds under the name.
    append.keep = keep;
    m_accountCheck = AccountCheck();
}

void LWebletSessionDataFileBased::DeleteField(const char* name) {
    if (m_path.empty() || !name)
        return;
    RemoveValue(m_values, name);
    // An entry without a value tells the flush to remove the name from the stored table; it
    // replaces a value set earlier in the request.
    m_changes[name] = std::nullopt;
    m_accountCheck = AccountCheck();
}

bool LWebletSessionDataFileBased::FlushSession() {
    // Having no session or nothing to write counts as success.
    if (m_path.empty() || (m_changes.empty() && m_appends.empty() && !m_bNew))
        return true;
    char folder[kLFixedBufferSize];
    GetFolder(folder);
    // ENOENT means that the parent folder is missing too, so it is made first. Other failures,
    // such as a folder that already exists, are left to the open below to show.
    if (m_bNew && mkdir(folder, 0700) != 0 && errno == ENOENT) {
        char parent[kLFixedBufferSize];
        LFile::GetSharedDataFolderApp(parent);
        LFile::CreateFolderTree(parent);
        mkdir(folder, 0700);
    }
    // Each new try follows another writer's rename, so however many requests of the session
    // write at once every one gets its turn; the tries end with the lock's time-out.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kLRecordLockTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // The lock is the current file's: a writer that finds the path renamed to another
        // file meanwhile starts again on that one.
        const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (m_bNew ? O_CREAT | O_EXCL : 0);
        const int lock = open(m_path.c_str(), flags, 0600);
        if (lock < 0) {
            // An ended session is not brought back; a new id that exists already is not
            // taken over.
            m_changes.clear();
            m_appends.clear();
            return false;
        }
        if (!flocktimed(lock, LOCK_EX, kLRecordLockTimeoutMs)) {
            close(lock);
            LOGERRORF("セッションファイルをロックできません。");
            return false;
        }
        struct stat locked {};
        struct stat named {};
        // The lock belongs to the opened file, not to its path. If a writer renames a new file
        // into place while this one waits, the lock obtained is on the replaced file; merging from
        // that would lose the other writer's changes, so device and inode must match those of the
        // path.
        if (fstat(lock, &locked) != 0 || stat(m_path.c_str(), &named) != 0 ||
            locked.st_ino != named.st_ino || locked.st_dev != named.st_dev) {
            close(lock);
            // The file just created is no longer the one at the path. Another try would use O_EXCL
            // again and either fail or bring back a session that was removed.
            if (m_bNew)
                return false;
            continue;
        }
        // The request's changes over what is stored now.
        LHashTableTemplate<char> merged;
        std::string content;
        if (!m_bNew && LReadWholeDescriptor(lock, content))
            merged.LoadHTTPString(content.c_str());
        for (const auto& [name, value] : m_changes) {
            if (value) {
                merged.SetString(name.c_str(), value->c_str());
                continue;
            }
            RemoveValue(merged, name.c_str());
        }
        // Appends run after the changes, so items land on a value this request has set, if any.
        for (const auto& [name, append] : m_appends) {
            std::string list = merged.GetParm(name.c_str(), "");
            for (const std::string& item : append.items)
                list = JoinListItem(list, item, append.keep);
            merged.SetString(name.c_str(), list.c_str());
        }
        LStringLongTemplate<char> text;
        merged.SaveHTTPString(text);
        // The same folder keeps the rename within one file system, where it replaces the old file
        // in one step. The prefix is what PruneEnded recognises leftovers by.
        std::string temporary = std::string(folder) + "/" + kTemporaryPrefix + m_id + "-XXXXXX";
        const int out = mkostemp(temporary.data(), O_CLOEXEC);
        bool written = out >= 0 && WriteAll(out, text.c_str(), text.GetLength());
        // A write error may show up only at close, so a failing close also prevents the rename.
        if (out >= 0 && close(out) != 0)
            written = false;
        if (written && rename(temporary.c_str(), m_path.c_str()) != 0)
            written = false;
        if (!written && out >= 0)
            unlink(temporary.c_str());
        // Closing releases the lock, and it has to wait for the rename: a writer let in earlier
        // would find the old file still at the path, pass the inode check and merge from outdated
        // content.
        close(lock);
        if (!written) {
            LOGERRORF("セッションファイルを書き込めません。");
            return false;
        }
        m_changes.clear();
        m_appends.clear();
        // The file exists now, so a later flush of this object opens it without O_CREAT and does
        // nothing when no further change was made.
        m_bNew = false;
        return true;
    }
    return false;
}

void LWebletSessionDataFileBased::DeleteUserSessions(const char* user, const char* keepId) {
    if (!user || !*user)
        return;
    char folder[kLFixedBufferSize];
    GetFolder(folder);
    LFile::FolderIterator listing;
    for (bool more = listing.Open(folder, "*.sess"); more; more = listing.Next()) {
        const std::string name = listing.GetFileName();
        // The "*.sess" pattern ensures the name is at least as long as the extension, so the
        // subtraction cannot wrap.
        const std::string id = name.substr(0, name.size() - strlen(kExtension));
        if (!IsSessionId(id.c_str()) || (keepId && id == keepId))
            continue;
        const std::string path = std::string(folder) + "/" + name;
        LHashTableTemplate<char> values;
        // A session without a user reads as "", which cannot equal the non-empty user, so sessions
        // not logged on stay. The values are read before the unlink so the hook can still have
        // them.
        if (ReadSessionFile(path.c_str(), values) &&
            strcmp(values.GetParm(kLWebletSessionUserKey, ""), user) == 0 &&
            unlink(path.c_str()) == 0)
            TellEnded(values);
    }
}

void LWebletSessionDataFileBased::SetEndHook(EndHook hook) {
    gEndHook = hook;
}

std::set<std::string> LWebletSessionDataFileBased::CollectValues(const char* name) {
    std::set<std::string> values;
    char folder[kLFixedBufferSize];
    GetFolder(folder);
    const time_t now = LClockGetTime();
    LFile::FolderIterator listing;
    for (bool more = listing.Open(folder, "*.sess"); more; more = listing.Next()) {
        const std::string file = listing.GetFileName();
        const std::string id = file.substr(0, file.size() - strlen(kExtension));
        const std::string path = std::string(folder) + "/" + file;
        struct stat status {};
        LHashTableTemplate<char> session;
        // The cheap checks come before the file is read. Expired sessions are skipped here but not
        // removed, and changes not yet flushed are not seen.
        if (!IsSessionId(id.c_str()) || lstat(path.c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode) || IsExpired(id.c_str(), status.st_mtime, now) ||
            !ReadSessionFile(path.c_str(), session))
            continue;
        if (const char* value = session.GetParm(name, ""); *value)
            values.insert(value);
    }
    return values;
}

bool LWebletFileSessionSteps::LoadSession(LWebletForm& form, const char* id) {
    auto* session = new LWebletSessionDataFileBased;
    // The session is loaded into a separate object first, so when this fails the form keeps the
    // one it had. On success the form owns the new object.
    if (!session->LoadSession(id)) {
        delete session;
        return false;
    }
    delete form.pSession;
    form.pSession = session;
    return true;
}

void LWebletFileSessionSteps::FlushSession(LWebletForm& form) {
    if (!form.pSession)
        return;
    // The flush must come before the delete, as the unwritten changes live in the object. Clearing
    // the pointer makes a second call do nothing.
    form.pSession->FlushSession();
    delete form.pSession;
    form.pSession = nullptr;
}

bool LWebletFileSessionSteps::IsChangeAllowed(const LWebletForm& form) {
    return LWebletIsSessionTokenValid(form);
}

LWebletSessionDataFileBased& LWebletFormSession(LWebletForm& form) {
    if (!form.pSession)
        form.pSession = new LWebletSessionDataFileBased;
    return *form.pSession;
}

bool LWebletHasSession(const LWebletForm& form) {
    // The pointer alone is not enough, because LWebletFormSession may have attached an empty
    // object.
    return form.pSession && form.pSession->HasSession();
}

bool LWebletIsOriginAllowed(const LWebletForm& form) {
    if (form.headers.Count("Origin") == 0)
        return true;
    if (form.headers.Count("Origin") > 1)
        return false;
    const char* origin = form.GetHeader("Origin");
    const char* scheme = form.bTLS ? "https://" : "http://";
    const size_t schemeLength = strlen(scheme);
    // The scheme matched in full, so the offset stays within the text. The rest must equal Host
    // including the port: for Host "box:1096" an origin ending in "box" alone is refused.
    return strncasecmp(origin, scheme, schemeLength) == 0 &&
           strcasecmp(origin + schemeLength, form.GetHeader("Host")) == 0;
}

bool LWebletIsSessionTokenValid(const LWebletForm& form) {
    if (!form.bPost || !LWebletHasSession(form) || !LWebletIsOriginAllowed(form))
        return false;
    const char* expected = form.pSession->GetCsrfToken();
    const char* sent = form.GetParm(kLWebletSessionCsrfKey);
    // The form field wins; the header is consulted only when the field is missing or empty.
    if (!*sent)
        sent = form.GetHeader("X-Tallion-CSRF");
    // The form check on the expected token matters when the session holds none: an empty expected
    // value would otherwise equal an empty sent one.
    return LWebIsToken(expected) && LWebEqualConstantTime(sent, expected);
}

void LWebletSetSessionCookie(LWebletForm& form, const char* id) {
    if (!id || !*id) {
        form.strAnswerHeaders.tsprintfappend(
            "Set-Cookie: %s=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict%s\r\n",
            kLWebletSessionCookie, form.bTLS ? "; Secure" : "");
        return;
    }
    // Without Max-Age the browser drops the cookie when its own session ends. The number for
    // remembered ids equals kLWebletSessionRememberedMaxAge and has to change along with it.
    form.strAnswerHeaders.tsprintfappend(
        "Set-Cookie: %s=%s; Path=/; HttpOnly; SameSite=Strict%s%s\r\n", kLWebletSessionCookie, id,
        form.bTLS ? "; Secure" : "", id[0] == 'l' ? "; Max-Age=15768000" : "");
}

void LWebletSetFormToken(LWebletForm& form, char (&token)[kLWebTokenSize]) {
    const char* held = form.GetCookie(kLWebletFormCookie);
    // Keeping the held value lets several forms open in one browser work side by side; a new one
    // would invalidate those already shown.
    if (LWebIsToken(held)) {
        memcpy(token, held, kLWebTokenSize);
        return;
    }
    if (!LWebRandomToken(token))
        return;
    form.strAnswerHeaders.tsprintfappend(
        "Set-Cookie: %s=%s; Path=/; HttpOnly; SameSite=Strict%s\r\n", kLWebletFormCookie, token,
        form.bTLS ? "; Secure" : "");
}

bool LWebletIsFormTokenValid(const LWebletForm& form) {
    if (!form.bPost || !LWebletIsOriginAllowed(form))
        return false;
    const char* cookie = form.GetCookie(kLWebletFormCookie);
    // A missing cookie fails the form check first, so it cannot match an equally missing field.
    return LWebIsToken(cookie) &&
           LWebEqualConstantTime(form.GetParm(kLWebletSessionCsrfKey), cookie);
}
