/*
 * Lists folders of the cloud store and follows their changes, page by page. A full listing gathers
 * its pages in a working list and hands them over only after the last one. Change tracking hangs
 * on one stored position, the "Cursor" user setting: GetDelta and LongPollDelta read it,
 * UpdateCursor writes it through SetCursorInRegistry. GetDelta hands the next position back
 * instead of storing it, so a caller that fails to apply a page can ask for the same page again.
 */
#include "llib/net/LDropBox.h"
#include "llib/net/LDropBoxInternal.h"
#include "llib/net/LDropBoxJSON.h"

#include "llib/gen/LUserSettings.h"

#include <strings.h>

#include <cstring>
#include <string>

using namespace ldropbox;

namespace {

// The longest back-off the long poll accepts from the store, in seconds.
constexpr long long kLongestBackoffSeconds = 3600;

// A display path from the store must be absolute and must not climb out of its folder.
bool IsSafeDisplayPath(const char* path) {
    if (path[0] != '/')
        return false;
    // part stands on the slash before each component, so the last component is checked as well.
    // "/a/../b" gives "a", then "..", and is refused; "/a/..b" passes, as that name is three bytes
    // long.
    for (const char* part = path; part; part = strchr(part + 1, '/')) {
        const char* name = part + 1;
        size_t length = strcspn(name, "/");
        if (length == 2 && strncmp(name, "..", 2) == 0)
            return false;
    }
    return true;
}

LProcessResult BadPath(LProcessInterface& process) {
    process.SetError("クラウドストアの応答に正しくないパスがあります。");
    return kLProcessFailed;
}

LProcessResult CursorStuck(LProcessInterface& process) {
    process.SetError("クラウドストアの一覧が先に進みません。");
    return kLProcessFailed;
}

// The "entries" array of a reply, or null (an error reported) when it is not one.
const Value* EntriesOf(LProcessInterface& process, const Value& root, bool required) {
    // Null has two meanings when the array is not required: missing, with no error set, or of
    // another kind, with the error reported. GetDelta tells them apart by looking the member up
    // again.
    const Value* entries = Member(root, "entries");
    if ((!entries && !required) || (entries && entries->GetKind() == kLJSONKindArray))
        return entries;
    BadMember(process, "entries");
    return nullptr;
}

// Paging: "has_more" read and the next cursor taken; 2 when either is malformed or the
// cursor does not move on.
LProcessResult NextPage(LProcessInterface& process, const Value& root, std::string& cursor,
                        bool& more) {
    more = false;
    if (GetBoolean(root, "has_more", more) == Found::WrongType)
        return BadMember(process, "has_more");
    if (!more)
        return kLProcessDone;
    std::string next;
    if (GetText(root, "cursor", next) != Found::Ok || next.empty())
        return BadMember(process, "cursor");
    // On the first page the old cursor is empty and the new one is not, so this can only stop a
    // later page, where an unchanged cursor would make GetFileList ask for the same page without
    // end.
    if (next == cursor)
        return CursorStuck(process);
    cursor = next;
    return kLProcessDone;
}

} // namespace

LProcessResult LDropBox::GetFileList(LProcessInterface& process, const char* folder,
                                     LList<LCloudFile>& files) {
    process.SetProgressIndeterminateOn();
    files.Clear();
    char path[kLFixedBufferSize];
    RemotePathSanitize(path, folder);
    // Pages collect here and reach the caller's list only after the last one; on failure or stop
    // that list stays empty, not half filled.
    LList<LCloudFile> working;
    std::string cursor;
    LStringLongTemplate<char> reply;
    JSONWriter argument;
    argument.Text("path", path);
    LProcessResult result = PostJSON(process, "/2/files/list_folder", argument.Finish(), reply);
    // Each round judges the PostJSON result of the step before, the first call above or the
    // continuation at the end of the body, so one exit covers every failure and switches the
    // progress display back.
    for (;;) {
        Value root;
        if (result == kLProcessDone)
            result = ParseReply(process, reply, root);
        const Value* entries = nullptr;
        if (result == kLProcessDone) {
            entries = EntriesOf(process, root, true);
            result = entries ? FileEntriesRead(process, *entries, working) : kLProcessFailed;
        }
        bool more = false;
        if (result == kLProcessDone)
            result = NextPage(process, root, cursor, more);
        if (result != kLProcessDone) {
            process.SetProgressIndeterminateOff();
            return result;
        }
        if (!more)
            break;
        JSONWriter next;
        next.Text("cursor", cursor.c_str());
        result = PostJSON(process, "/2/files/list_folder/continue", next.Finish(), reply);
    }
    files = std::move(working);
    process.SetProgressIndeterminateOff();
    return kLProcessDone;
}

LProcessResult LDropBox::FileEntriesRead(LProcessInterface& process, const Value& entries,
                                         LList<LCloudFile>& files) {
    if (entries.GetKind() != kLJSONKindArray)
        return BadMember(process, "entries");
    LCloudFile* last = files.GetLast();
    for (size_t i = 0; i < entries.GetElementCount(); ++i) {
        if (process.IsToStop())
            return kLProcessStopped;
        const Value& entry = entries.GetElement(i);
        char tag[kLFixedBufferSize], name[kLFixedBufferSize], path[kLFixedBufferSize];
        // Only a wrong type spoils the page. A missing member leaves its buffer empty, and the
        // test below then passes over that entry alone.
        if (entry.GetKind() != kLJSONKindObject ||
            GetText(entry, ".tag", tag) == Found::WrongType ||
            GetText(entry, "name", name) == Found::WrongType ||
            GetText(entry, "path_display", path) == Found::WrongType)
            return BadMember(process, "entries");
        bool folder = strcmp(tag, "folder") == 0;
        if ((!folder && strcmp(tag, "file") != 0) || !name[0] || !path[0])
            continue;
        if (!IsSafeDisplayPath(path))
            return BadPath(process);
        uint64_t size = 0;
        if (!folder) {
            Found found = GetCount(entry, "size", size);
            if (found == Found::WrongType)
                return BadMember(process, "size");
            // A file without a size is left out, whereas a malformed size fails the listing;
            // folders keep 0.
            if (found == Found::Missing)
                continue;
        }
        auto* file = new LCloudFile(name, path, folder, size, "");
        files.AddAfter(last, file);
        last = file;
    }
    return kLProcessDone;
}

// Takes one page of changes from the stored cursor, or starts a recursive listing of the folder
// when there is none. With a cursor the folder argument plays no part. Both outputs are emptied
// first, so after a failure newCursor must not be stored: an empty cursor means starting over.
LProcessResult LDropBox::GetDelta(LProcessInterface& process, const char* folder,
                                  LList<LCloudFile>& changes,
                                  LStringLongTemplate<char>& newCursor) {
    changes.Clear();
    newCursor.Empty();
    LStringLongTemplate<char> cursor;
    _LSettingGetString(kLSettingCurrentUser, kLDropBoxSection, "Cursor", "", cursor);
    JSONWriter argument;
    const char* path = "/2/files/list_folder/continue";
    if (!cursor.IsEmpty()) {
        argument.Text("cursor", cursor);
    } else {
        char root[kLFixedBufferSize];
        RemotePathSanitize(root, folder);
        argument.Text("path", root).Boolean("recursive", true);
        path = "/2/files/list_folder";
    }
    LProcessInterfaceSubProcess request(process, 0, 0.9);
    LProcessInterfaceSubProcess parse(process, 0.9, 0.1);
    Value root;
    LProcessResult result = PostJSONForObject(request, parse, path, argument.Finish(), root);
    if (result != kLProcessDone)
        return result;
    // A page that does not move the position on would be read again for ever.
    std::string next;
    if (GetText(root, "cursor", next) == Found::WrongType)
        return BadMember(process, "cursor");
    bool more = false;
    if (GetBoolean(root, "has_more", more) == Found::WrongType)
        return BadMember(process, "has_more");
    // The same cursor is normal when nothing more waits; only together with has_more would it
    // repeat the page.
    if (more && next == cursor.c_str())
        return CursorStuck(process);
    const Value* entries = EntriesOf(process, root, false);
    // Still there although EntriesOf gave null: the wrong kind, already reported. A page without
    // the member simply has no changes.
    if (!entries && Member(root, "entries"))
        return kLProcessFailed;
    LList<LCloudFile> page;
    for (size_t i = 0; entries && i < entries->GetElementCount(); ++i) {
        const Value& entry = entries->GetElement(i);
        char tag[kLFixedBufferSize], display[kLFixedBufferSize], name[kLFixedBufferSize];
        if (entry.GetKind() != kLJSONKindObject ||
            GetText(entry, ".tag", tag) == Found::WrongType ||
            GetText(entry, "path_display", display) != Found::Ok)
            return BadMember(process, "path_display");
        if (!IsSafeDisplayPath(display))
            return BadPath(process);
        LastComponent(name, display);
        if (strcasecmp(name, kLCloudLockName) == 0)
            continue;
        bool deleted = strcmp(tag, "deleted") == 0;
        uint64_t size = 0;
        if (!deleted && GetCount(entry, "size", size) == Found::WrongType)
            return BadMember(process, "size");
        // The path loses its leading slash here, "/docs/a.txt" becoming "docs/a.txt", while
        // GetFileList keeps it. IsSafeDisplayPath has made sure that the first byte is a slash.
        auto* change =
            new LCloudFile(name, display + 1, !deleted && strcmp(tag, "folder") == 0, size, "");
        change->bDeleted = deleted;
        // Adding at the head turns the order round: entries A, B, C come out as C, B, A.
        page.AddHead(change);
    }
    // The caller stores the position once it has applied the page.
    changes = std::move(page);
    newCursor = next.c_str();
    return kLProcessDone;
}

// Asks the store to answer when something changes after the stored cursor. Done means that changes
// are waiting, stopped that none came, and without a cursor it fails at once. backoffMs is written
// only for a back-off above zero, so the caller must set it beforehand.
LProcessResult LDropBox::LongPollDelta(LProcessInterface& process, int& backoffMs) {
    LStringLongTemplate<char> cursor;
    _LSettingGetString(kLSettingCurrentUser, kLDropBoxSection, "Cursor", "", cursor);
    if (cursor.IsEmpty())
        return kLProcessFailed;
    JSONWriter argument;
    argument.Text("cursor", cursor);
    LStringLongTemplate<char> url, reply;
    GetURL(url, LDropBoxHost::Notify, "/2/files/list_folder/longpoll");
    LProcessInterfaceSubProcess request(process, 0, 0.9);
    // No header goes out, so this call carries no token and runs outside CallWithRenewal.
    LProcessResult result =
        Request(request, url, nullptr, argument.Finish(), nullptr, "application/json", reply);
    if (result != kLProcessDone)
        return result;
    if (reply.IsEmpty())
        return kLProcessStopped;
    LProcessInterfaceSubProcess parse(process, 0.9, 0.1);
    Value root;
    result = ParseReply(parse, reply, root);
    if (result != kLProcessDone)
        return result;
    if (const Value* backoff = Member(root, "backoff");
        backoff && backoff->GetKind() != kLJSONKindNull) {
        // The upper bound also keeps the conversion within an int: 3600 seconds give 3,600,000
        // milliseconds.
        if (backoff->GetKind() != kLJSONKindNumber ||
            backoff->GetNumberKind() != kLJSONNumberInteger || backoff->GetInteger() < 0 ||
            backoff->GetInteger() > kLongestBackoffSeconds)
            return BadMember(process, "backoff");
        if (backoff->GetInteger() != 0)
            backoffMs = static_cast<int>(backoff->GetInteger() * 1000);
    }
    bool changes = false;
    if (GetBoolean(root, "changes", changes) == Found::WrongType)
        return BadMember(process, "changes");
    return changes ? kLProcessDone : kLProcessStopped;
}

LProcessResult LDropBox::UpdateCursor(LProcessInterface& process) {
    JSONWriter argument;
    argument.Text("path", "");
    LStringLongTemplate<char> reply;
    LProcessInterfaceSubProcess request(process, 0, 0.9);
    LProcessResult result =
        PostJSON(request, "/2/files/list_folder/get_latest_cursor", argument.Finish(), reply);
    if (result != kLProcessDone)
        return result;
    if (reply.IsEmpty())
        return kLProcessDone;
    LProcessInterfaceSubProcess parse(process, 0.9, 0.1);
    Value root;
    result = ParseReply(parse, reply, root);
    if (result != kLProcessDone)
        return result;
    std::string cursor;
    if (GetText(root, "cursor", cursor) == Found::WrongType)
        return BadMember(process, "cursor");
    return SetCursorInRegistry(cursor.c_str());
}

// Null is stored as an empty text, which makes the next GetDelta list from the start and
// LongPollDelta fail.
LProcessResult LDropBox::SetCursorInRegistry(const char* cursor) {
    return LUserSettingSetString(kLDropBoxSection, "Cursor", cursor ? cursor : "")
               ? kLProcessDone
               : kLProcessFailed;
}
