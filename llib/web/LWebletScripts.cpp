/*
 * Answers requests with files from disk or buffers from memory, and keeps the process-wide state
 * behind that: the scripts by path, the web roots and the access check. A file's path is opened
 * one component at a time below a root directory, the open file gets a shared lock, and the answer
 * is a 304, a 416, a 206, a gzip twin or the whole file. Heads are formatted into the form's
 * output buffer and file bytes are read straight into the room behind them. File answers read
 * form.bKeepAlive for their Connection line, so it must be settled before the call, while
 * LWebletServeBuffer sets it itself after sending.
 */
#include "llib/web/LWebletScripts.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LEscape.h"
#include "llib/gen/LLog.h"
#include "llib/web/LWebletLog.h"

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

// The table is filled while no connection runs, but a restart of the web server may
// register while another server's connections look up: a reader-writer lock keeps both
// safe at the cost of an uncontended lock per request.
struct ScriptTable {
    std::shared_mutex mutex;
    // The keys are views, not copies: a path passed to LWebletInstallScript must stay in memory
    // unchanged for as long as scripts are looked up. Map nodes do not move when others are added,
    // which lets LWebletFindScript hand out pointers into the table.
    std::map<std::string_view, LWebletScriptTreeItemTemplated, std::less<>> scripts;
};

ScriptTable& Scripts() {
    // Never freed: connection threads left behind by a bounded stop may still look up.
    static ScriptTable* table = new ScriptTable;
    return *table;
}

// maxAge is in seconds and goes into Cache-Control. Without inlineFlag the file is sent with a
// Content-Disposition of "attachment", so the browser saves it instead of showing it.
struct MIMEType {
    const char* extension;
    const char* type;
    int maxAge;
    bool inlineFlag;
};

// Extensions are compared ignoring case, so lower case is enough here. One that is not listed is
// sent as application/octet-stream, with max-age 0 and as an attachment.
constexpr MIMEType kMIMETypes[] = {
    {"html", "text/html", 3600, true},     {"css", "text/css", 3600, true},
    {"jpg", "image/jpeg", 14400, true},    {"png", "image/png", 14400, true},
    {"jpeg", "image/jpeg", 14400, true},   {"gif", "image/gif", 14400, true},
    {"webp", "image/webp", 14400, true},   {"ico", "image/x-icon", 14400, true},
    {"js", "text/javascript", 3600, true}, {"pdf", "application/pdf", 0, false},
};

// HTTP dates use English names in every locale. The order matters: tm_wday counts from 0 for
// Sunday and tm_mon from 0 for January.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr unsigned kFileLockTimeoutMs = 1000;
constexpr unsigned kFileLockStepMs = 10;
// Keeps browsers from guessing another type than the one declared. The line brings its own line
// end, so heads can place it with a plain %s.
constexpr const char* kNoSniff = "X-Content-Type-Options: nosniff\r\n";

// Both separators count: "a/b\c.txt" gives "c.txt", and a path ending in a separator gives the
// empty string. The result points into path.
const char* LastComponent(const char* path) {
    const char* last = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            last = p + 1;
    return last;
}

// A shared lock within a second; serving goes on without one.
void LockShared(int descriptor) {
    // Up to 100 sleeps of 10 ms, with a last try at 1000. The lock is advisory, so it holds off
    // only writers that use flock too, and it ends when the descriptor is closed.
    for (unsigned waited = 0; flock(descriptor, LOCK_SH | LOCK_NB) != 0;
         waited += kFileLockStepMs) {
        // Only a lock held elsewhere or an interrupted call is worth another try; other errors,
        // such as a file system without flock, would just repeat.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (waited >= kFileLockTimeoutMs)
            return;
        usleep(kFileLockStepMs * 1000);
    }
}

// Takes over the descriptor on failure: after false it is closed, after true the caller must close
// it. The test runs on the open file and not on its path, so what was tested is what gets served.
// A directory or device is reported as ENOENT, as if nothing were there.
bool OpenRegular(int descriptor, struct stat& status) {
    if (descriptor < 0)
        return false;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        errno = ENOENT;
        return false;
    }
    return true;
}

// "Content-Disposition: ..." of a file (its last component) or of a download's name.
void DispositionLine(char* out, size_t size, const char* kind, const char* path, bool whole) {
    char name[kLFixedBufferSize];
    if (whole)
        LWebletCleanDispositionName(path, name);
    else
        LWebletDispositionName(path, name);
    // The name goes out twice: quoted for clients that know only filename, and as filename*, the
    // form for names beyond ASCII. The cleaning above removed quotes and backslashes, so the
    // quoted form needs no escapes.
    tplsnprintf(out, size, "Content-Disposition: %s; filename=\"%s\"; filename*=UTF-8''%U\r\n",
                kind, name, name);
}

// Reads at explicit offsets, so a range needs no seek and the descriptor's own position does not
// matter. The last bytes may still be in the buffer on return, which is why callers flush
// afterwards. With 65536 bytes of room, 100000 bytes take a read of 65536, a flush and a read of
// 34464.
bool SendFileBytes(LWebletForm& form, int descriptor, uint64_t start, uint64_t count) {
    while (count > 0) {
        size_t room = 0;
        char* buffer = form.GetOutputRoom(room);
        if (!buffer || room == 0) {
            // A full buffer is sent and asked for again; a missing buffer or a failed send ends
            // the answer.
            if (!buffer || !form.Flush())
                return false;
            continue;
        }
        const size_t want = count < room ? static_cast<size_t>(count) : room;
        const ssize_t got = pread(descriptor, buffer, want, static_cast<off_t>(start));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // the file shrank: the answer cannot be completed
        // A read may bring less than asked for, so the position and the remainder move by what
        // really came.
        form.CommitOutput(static_cast<size_t>(got));
        start += static_cast<uint64_t>(got);
        count -= static_cast<uint64_t>(got);
    }
    return true;
}

// Only fills the buffer; the caller flushes. The path may be request text and is therefore escaped
// before it reaches the log. The zero Content-Length tells a client on a kept connection where the
// answer ends.
void AnswerNotFound(LWebletForm& form, const char* path) {
    char address[16];
    form.GetClientAddressText(address);
    char escaped[kLWebletLogRequestSize];
    LWebletLogEscape(escaped, sizeof escaped, path);
    LOGWARNF("Weblet: File not found: %s for connection %s", escaped, address);
    wfprintf(form, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n%s%s%s\r\n", kNoSniff,
             form.bKeepAlive ? "" : "Connection: close\r\n", form.strAnswerHeaders);
}

// The descriptor stays the caller's to close. root is the open directory in which a gzip twin is
// looked up, and -1 turns that lookup off.
bool ServeOpenFile(LWebletForm& form, int descriptor, const struct stat& status, int root,
                   const char* relativePath) {
    LockShared(descriptor);
    int maxAge = 0;
    bool inlineFlag = false;
    const char* type = LWebletGetMIMEType(relativePath, maxAge, inlineFlag);
    const uint64_t size = static_cast<uint64_t>(status.st_size);
    char lastModified[40];
    char eTag[32];
    const char* connection = form.bKeepAlive ? "" : "Connection: close\r\n";
    // Must run before every head below: it also fills lastModified and eTag, whatever it answers.
    if (!LWebletIsFileModified(status.st_mtime, size, form.GetHeader("If-None-Match"),
                               form.GetHeader("If-Modified-Since"), lastModified, eTag)) {
        wfprintf(form,
                 "HTTP/1.1 304 Not Modified\r\nCache-Control: max-age=%d\r\nLast-Modified: "
                 "%s\r\nETag: \"%s\"\r\n%s%s%s\r\n",
                 maxAge, lastModified, eTag, kNoSniff, connection, form.strAnswerHeaders);
        return form.Flush();
    }
    // Stays empty for inline types, so the heads can print it in any case.
    char disposition[3 * kLFixedBufferSize + 128] = {};
    if (!inlineFlag)
        DispositionLine(disposition, sizeof disposition, "attachment", relativePath, false);

    // A request with a Range header never gets the gzip twin, because its positions count bytes of
    // the plain file.
    const char* range = form.GetHeader("Range");
    if (*range) {
        uint64_t start = 0;
        uint64_t count = size;
        // A result of 200 means the header could not be used; it passes both tests below and ends
        // in the full answer at the bottom.
        const int status = LWebletParseRange(range, size, start, count);
        if (status == 416) {
            wfprintf(form,
                     "HTTP/1.1 416 Requested Range Not Satisfiable\r\nContent-Range: bytes "
                     "*/%llu\r\nContent-Length: 0\r\n%s%s%s\r\n",
                     static_cast<unsigned long long>(size), kNoSniff, connection,
                     form.strAnswerHeaders);
            return form.Flush();
        }
        // Content-Range names the last byte itself, hence the minus one: start 100 with count 50
        // is sent as "100-149".
        if (status == 206) {
            wfprintf(form,
                     "HTTP/1.1 206 Partial Content\r\nContent-Length: %llu\r\nContent-Range: "
                     "bytes %llu-%llu/%llu\r\nContent-Type: %s\r\n%sCache-Control: "
                     "max-age=%d\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n%s%s%s\r\n",
                     static_cast<unsigned long long>(count), static_cast<unsigned long long>(start),
                     static_cast<unsigned long long>(start + count - 1),
                     static_cast<unsigned long long>(size), type, disposition, maxAge, lastModified,
                     eTag, kNoSniff, connection, form.strAnswerHeaders);
            return SendFileBytes(form, descriptor, start, count) && form.Flush();
        }
    } else if (root >= 0 && strstr(form.GetHeader("Accept-Encoding"), "gzip")) {
        // A compressed twin beside the file, with the plain file's validators.
        char compressedPath[kLFixedBufferSize + 3];
        tplsnprintf(compressedPath, sizeof compressedPath, "%s.gz", relativePath);
        struct stat compressedStatus;
        // A path too long to take ".gz" within the usual buffer size counts as having no twin;
        // OpenRegular then refuses the -1 and the plain file is sent.
        int compressed = strlen(relativePath) + 3 < kLFixedBufferSize
                             ? LWebletOpenBeneathAt(root, compressedPath)
                             : -1;
        if (OpenRegular(compressed, compressedStatus)) {
            LockShared(compressed);
            // Content-Type is that of the plain name, but Content-Length counts the compressed
            // bytes. Vary keeps a cache from giving this answer to a client that did not ask for
            // gzip.
            wfprintf(form,
                     "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: "
                     "%llu\r\nContent-Type: %s\r\n%sCache-Control: max-age=%d\r\nLast-Modified: "
                     "%s\r\nETag: \"%s\"\r\nVary: Accept-Encoding\r\n%s%s%s\r\n",
                     static_cast<unsigned long long>(compressedStatus.st_size), type, disposition,
                     maxAge, lastModified, eTag, kNoSniff, connection, form.strAnswerHeaders);
            const bool sent = SendFileBytes(form, compressed, 0,
                                            static_cast<uint64_t>(compressedStatus.st_size)) &&
                              form.Flush();
            close(compressed);
            return sent;
        }
    }
    wfprintf(
        form,
        "HTTP/1.1 200 OK\r\nContent-Length: %llu\r\nContent-Type: %s\r\nAccept-Ranges: "
        "bytes\r\n%sCache-Control: max-age=%d\r\nLast-Modified: %s\r\nETag: \"%s\"\r\n%s%s%s\r\n",
        static_cast<unsigned long long>(size), type, disposition, maxAge, lastModified, eTag,
        kNoSniff, connection, form.strAnswerHeaders);
    return SendFileBytes(form, descriptor, 0, size) && form.Flush();
}

} // namespace

namespace {
// Atomic, so that setting and reading it from different threads do not race; null until a check is
// installed.
std::atomic<LWebletAccessCheck> gAccessCheck{nullptr};
} // namespace

void LWebletSetAccessCheck(LWebletAccessCheck check) {
    gAccessCheck = check;
}

LWebletAccessCheck LWebletGetAccessCheck() {
    return gAccessCheck.load();
}

// A new path is added, and an application's script replaces a library's of the same path. Any
// other repeat is refused with false and leaves the table as it was, so a library script
// registered after the application's does not displace it.
bool LWebletInstallScript(const char* path, LWebletScriptHandler handler, bool needsSession,
                          unsigned flags) {
    if (!path || !handler)
        return false;
    LWebletScriptTreeItemTemplated item;
    item.pPath = path;
    item.handler = handler;
    item.bNeedsSession = needsSession;
    item.bChangesState = (flags & kLWebletScriptChangesState) != 0;
    item.bLibrary = (flags & kLWebletScriptLibrary) != 0;
    item.flags = flags;
    ScriptTable& table = Scripts();
    std::unique_lock lock(table.mutex);
    auto found = table.scripts.find(std::string_view(path));
    if (found == table.scripts.end()) {
        table.scripts.emplace(std::string_view(path), item);
        return true;
    }
    if (found->second.bLibrary && !item.bLibrary) {
        // The key views the caller's string: keep the node, take the application's.
        item.pPath = found->second.pPath;
        // This also clears bLibrary, so the path now belongs to the application and a second
        // application script for it is refused.
        found->second = item;
        return true;
    }
    return false;
}

// The whole path must match exactly, including case. readBody becomes true only when a script is
// found, so an unknown path does not ask for its body.
const LWebletScriptTreeItemTemplated* LWebletFindScript(const LWebletForm& form, bool isPost,
                                                        bool& readBody) {
    (void)isPost;
    readBody = false;
    ScriptTable& table = Scripts();
    std::shared_lock lock(table.mutex);
    auto found = table.scripts.find(std::string_view(form.szScriptPath));
    if (found == table.scripts.end())
        return nullptr;
    // Nodes are never removed, so the pointer stays valid after the lock.
    readBody = true;
    return &found->second;
}

size_t LWebletGetScriptCount() {
    ScriptTable& table = Scripts();
    std::shared_lock lock(table.mutex);
    return table.scripts.size();
}

// Looks for the dot in the last component only, so a folder "a.b" lends no extension to the file
// "a.b/readme". "photo.JPG" gives image/jpeg, 14400 and inline.
const char* LWebletGetMIMEType(const char* path, int& maxAge, bool& inlineFlag) {
    const char* name = LastComponent(path);
    const char* dot = strrchr(name, '.');
    if (dot)
        for (const MIMEType& entry : kMIMETypes)
            if (strcasecmp(dot + 1, entry.extension) == 0) {
                maxAge = entry.maxAge;
                inlineFlag = entry.inlineFlag;
                return entry.type;
            }
    maxAge = 0;
    inlineFlag = false;
    return "application/octet-stream";
}

// True means the full answer is due, false that a 304 will do. lastModified needs 40 bytes and
// eTag 32; both are filled on every path. If-None-Match decides alone when sent, and
// If-Modified-Since is then not looked at.
bool LWebletIsFileModified(time_t modified, uint64_t size, const char* ifNoneMatch,
                           const char* ifModifiedSince, char* lastModified, char* eTag) {
    // The time's last seven decimal digits and the size, both in hexadecimal: time 1700000123 and
    // size 4096 give 7b and 1000, so "7b1000". The callers add the quotes.
    tplsnprintf(eTag, 32, "%x%llx",
                static_cast<unsigned>(static_cast<long long>(modified) % 10000000),
                static_cast<unsigned long long>(size));
    tm utc = {};
    gmtime_r(&modified, &utc);
    // For time 0 this gives "Thu, 01 Jan 1970 00:00:00 GMT".
    tplsnprintf(lastModified, 40, "%s, %.2d %s %.4d %.2d:%.2d:%.2d GMT", kDayNames[utc.tm_wday % 7],
                utc.tm_mday, kMonthNames[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour,
                utc.tm_min, utc.tm_sec);
    // Searching for the tag inside the header covers quotes, a weak "W/" prefix and a list of
    // several tags without parsing them.
    if (ifNoneMatch && *ifNoneMatch)
        return strstr(ifNoneMatch, eTag) == nullptr;
    // Compared as text with the date this server would send, so nothing is parsed; a different
    // date, even a later one, gets the full answer.
    if (ifModifiedSince && *ifModifiedSince)
        return strcasecmp(ifModifiedSince, lastModified) != 0;
    return true;
}

// Answers 206 with start and count set, 416 when the range lies outside the file, or 200 when the
// header is to be ignored. For 1000 bytes, "bytes=0-499" gives 0 and 500, "bytes=500-" gives 500
// and 500, "bytes=-200" gives 800 and 200, and "bytes=1000-" gives 416.
int LWebletParseRange(const char* range, uint64_t size, uint64_t& start, uint64_t& count) {
    start = 0;
    count = size;
    const char* equals = strchr(range, '=');
    if (!equals)
        return 200;
    const char* p = equals + 1;
    while (*p == ' ')
        ++p;
    // Moves p past the digits. present tells a missing number from a zero, which "-200" and
    // "0-200" need; false means the number is too large.
    auto readNumber = [&p](bool& present, uint64_t& value) {
        present = false;
        value = 0;
        while (*p >= '0' && *p <= '9') {
            // Tested before multiplying, so that value * 10 + 9 still fits: 1844674407370955160
            // may take another digit, 1844674407370955161 may not.
            if (value > (UINT64_MAX - 9) / 10)
                return false;
            value = value * 10 + static_cast<uint64_t>(*p++ - '0');
            present = true;
        }
        return true;
    };
    bool hasFirst = false;
    bool hasSecond = false;
    uint64_t first = 0;
    uint64_t second = 0;
    if (!readNumber(hasFirst, first) || *p != '-')
        return 200;
    ++p;
    // A comma may follow, but only the first range is used: "bytes=0-9,20-29" gives bytes 0 to 9.
    if (!readNumber(hasSecond, second) || (*p && *p != ',' && *p != ' '))
        return 200;
    if (!hasFirst && !hasSecond)
        return 200;
    uint64_t end = 0;
    if (hasFirst) {
        // With an empty file every first position is refused here, so size - 1 below cannot wrap
        // around.
        if (first >= size || (hasSecond && second < first))
            return 416;
        start = first;
        // An end beyond the file is cut to its last byte: "900-5000" of 1000 bytes gives end 999
        // and count 100.
        end = hasSecond && second < size ? second : size - 1;
    } else {
        // The last n bytes; a suffix longer than the file is the whole file.
        if (size == 0 || second == 0)
            return 416;
        start = second < size ? size - second : 0;
        end = size - 1;
    }
    // Both ends belong to the range, hence the plus one.
    count = end - start + 1;
    return 206;
}

void LWebletDispositionName(const char* path, char* out) {
    LWebletCleanDispositionName(LastComponent(path ? path : ""), out);
}

// out must have kLFixedBufferSize bytes. Control bytes are dropped because a line end would end
// the header line, and quotes and backslashes because the name stands in quotes. Slashes stay;
// LWebletDispositionName removes the folders first.
void LWebletCleanDispositionName(const char* name, char* out) {
    name = name ? name : "";
    size_t length = 0;
    for (const char* p = name; *p && length < kLFixedBufferSize - 1; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\')
            continue;
        out[length++] = static_cast<char>(c);
    }
    // The size limit may have cut a character in the middle; ending at the last complete one keeps
    // the name valid at its end.
    out[LCharsetsUTF8CompleteLength(out, length)] = 0;
}

// Refuses empty components, those starting with a dot, control bytes and backslashes. The dot test
// covers "..", "." and hidden names at once. "a/b.html" passes; "", "/a", "a//b", "a/" and "../x"
// do not.
bool LWebletIsServablePath(const char* scriptPath) {
    const char* segment = scriptPath;
    for (const char* p = scriptPath;; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c == 0) {
            if (p == segment || *segment == '.')
                return false;
            if (c == 0)
                return true;
            segment = p + 1;
        } else if (c < 0x20 || c == 0x7F || c == '\\') {
            return false;
        }
    }
}

// Opens each component on its own because O_NOFOLLOW applies only to the last one of a path: this
// way a symbolic link in the middle fails too. For "img/a.png" it opens img as a directory, then
// a.png in it, and closes img. root stays open, and the caller closes the result; -1 leaves the
// reason in errno.
int LWebletOpenBeneathAt(int root, const char* relativePath) {
    if (!LWebletIsServablePath(relativePath)) {
        errno = ENOENT;
        return -1;
    }
    int directory = root;
    const char* segment = relativePath;
    char name[kLFixedBufferSize];
    for (;;) {
        const char* slash = strchr(segment, '/');
        const size_t length = slash ? static_cast<size_t>(slash - segment) : strlen(segment);
        if (length >= sizeof name) {
            if (directory != root)
                close(directory);
            errno = ENAMETOOLONG;
            return -1;
        }
        memcpy(name, segment, length);
        name[length] = 0;
        // O_NONBLOCK keeps the open from waiting on a named pipe without a writer; whether the
        // result is a regular file is for the caller to test.
        const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (slash ? O_DIRECTORY : O_NONBLOCK);
        const int next = openat(directory, name, flags);
        // Saved because closing the parent may change errno. The parent is done with whether or
        // not the open worked, but the caller's root must not be closed.
        const int error = errno;
        if (directory != root)
            close(directory);
        if (next < 0) {
            errno = error;
            return -1;
        }
        if (!slash)
            return next;
        directory = next;
        segment = slash + 1;
    }
}

// The root itself may be a symbolic link, since only the components below it are opened with
// O_NOFOLLOW.
int LWebletOpenBeneath(const char* root, const char* relativePath) {
    const int rootDescriptor = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootDescriptor < 0)
        return -1;
    const int file = LWebletOpenBeneathAt(rootDescriptor, relativePath);
    const int error = errno;
    close(rootDescriptor);
    errno = error;
    return file;
}

// The first root holding a regular file of that path wins; empty roots and those that do not open
// are passed over. False means either not found or a failed send, and notFound tells which. In the
// first case the 404 has already been written, so the caller must not answer again.
bool LWebletServeFileFromRoots(LWebletForm& form, const char* const* roots, size_t rootCount,
                               const char* relativePath, bool* notFound) {
    if (notFound)
        *notFound = false;
    for (size_t i = 0; i < rootCount; ++i) {
        if (!roots[i] || !*roots[i])
            continue;
        const int root = open(roots[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (root < 0)
            continue;
        struct stat status;
        const int file = LWebletOpenBeneathAt(root, relativePath);
        if (OpenRegular(file, status)) {
            // The root stays open until the file is sent, because the gzip twin is looked up in
            // it. A failed send does not go on to the next root, as part of an answer may have
            // left already.
            const bool sent = ServeOpenFile(form, file, status, root, relativePath);
            close(file);
            close(root);
            return sent;
        }
        close(root);
    }
    if (notFound)
        *notFound = true;
    AnswerNotFound(form, relativePath);
    form.Flush();
    return false;
}

// Without a root the path is opened as it stands, without the tests of LWebletIsServablePath, so a
// path from a request needs a root.
bool LWebletServeFile(LWebletForm& form, const char* root, const char* relativePath,
                      bool* notFound) {
    if (root)
        return LWebletServeFileFromRoots(form, &root, 1, relativePath, notFound);
    // The library's own downloads name a file of theirs in full.
    struct stat status;
    const int file = open(relativePath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (!OpenRegular(file, status)) {
        if (notFound)
            *notFound = true;
        AnswerNotFound(form, relativePath);
        form.Flush();
        return false;
    }
    if (notFound)
        *notFound = false;
    const bool sent = ServeOpenFile(form, file, status, -1, relativePath);
    close(file);
    return sent;
}

// The name is used whole, folders included. bKeepAlive is set only after the send worked: after a
// broken answer the client could not tell where the next one begins.
bool LWebletServeBuffer(LWebletForm& form, const void* data, size_t length, const char* type,
                        const char* fileName, bool inlineFlag) {
    char disposition[3 * kLFixedBufferSize + 128];
    DispositionLine(disposition, sizeof disposition, inlineFlag ? "inline" : "attachment",
                    fileName ? fileName : "", true);
    // Its length is known: the connection may stay for the next request.
    wfprintf(form, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nContent-Type: %s\r\n%s%s%s%s\r\n",
             length, type, disposition, form.bKeepAliveAllowed ? "" : "Connection: close\r\n",
             kLWebletPrivateAnswerHeaders, form.strAnswerHeaders);
    // One minute plus a millisecond per byte: 1000000 bytes get 1060000 ms. The cap keeps the sum
    // within 32 bits.
    const size_t extra = length > 0xF0000000u ? 0xF0000000u : length;
    const bool sent = form.SendNow(data, length, 60000 + static_cast<unsigned>(extra));
    form.bKeepAlive = sent && form.bKeepAliveAllowed;
    return sent;
}

size_t wfprintfArgs(LWebletForm& form, const char* format, const LPrintfArg* args, size_t count) {
    return form.PrintArgs(format, args, count);
}

namespace {

// An empty string stands for a root that is not set.
struct WebRoots {
    std::shared_mutex mutex;
    std::string data;
    std::string shipped;
};

WebRoots& Roots() {
    static WebRoots* roots = new WebRoots;
    return *roots;
}

} // namespace

bool LWebletIsScriptPath(const char* path) {
    ScriptTable& table = Scripts();
    std::shared_lock lock(table.mutex);
    return table.scripts.count(std::string_view(path ? path : "")) > 0;
}

// Copies both strings, so the caller may free its own; null removes a root. One exclusive lock
// covers both, so no reader sees a new root beside an old one.
void LWebletSetWebRoots(const char* dataWeb, const char* shippedWeb) {
    WebRoots& roots = Roots();
    std::unique_lock lock(roots.mutex);
    roots.data = dataWeb ? dataWeb : "";
    roots.shipped = shippedWeb ? shippedWeb : "";
}

// Looks in the data root first, then in the shipped one, and sends nothing. The shared lock is
// held during the opens, so a change of the roots waits for them.
bool LWebletIsWebRootFile(const char* relativePath) {
    if (!LWebletIsServablePath(relativePath))
        return false;
    WebRoots& roots = Roots();
    std::shared_lock lock(roots.mutex);
    for (const std::string* root : {&roots.data, &roots.shipped}) {
        if (root->empty())
            continue;
        const int descriptor = LWebletOpenBeneath(root->c_str(), relativePath);
        if (descriptor >= 0) {
            close(descriptor);
            return true;
        }
    }
    return false;
}
