/*
 * Shares folders with other people and takes up folders shared by them. The store's sharing calls
 * work on a shared folder's id, so sharing, unsharing and member listing first look the id up from
 * the path with GetSharedFolderID, and ShareFolder creates the share when that finds none. In the
 * other direction GetSharedFileList yields the folders still to be mounted, each carrying its id,
 * and MountSharedFolder mounts one by that id and moves it to its target. Ids, cursors and replies
 * are local to a call.
 */
#include "llib/net/LDropBox.h"
#include "llib/net/LDropBoxInternal.h"
#include "llib/net/LDropBoxJSON.h"

#include "llib/gen/LPrintf.h"

#include <cstring>
#include <string>

using namespace ldropbox;

namespace {

// The ".tag" of an object member, empty when absent.
std::string TagOf(const Value& object, const char* name) {
    // An entry with "access_type": {".tag": "editor"} gives "editor"; a tag that is missing or not
    // a text gives an empty string, which equals none of the names compared with it.
    std::string tag;
    if (const Value* inner = Member(object, name))
        GetText(*inner, ".tag", tag);
    return tag;
}

// A tag other than the three named here, an empty one included, counts as owner.
LCloudShareAccess AccessOf(const std::string& tag) {
    if (tag == "viewer" || tag == "viewer_no_comment")
        return kLCloudShareViewer;
    return tag == "editor" ? kLCloudShareEditor : kLCloudShareOwner;
}

// After the last member whose kind is not greater: ordered by kind, stable.
void InsertByAccess(LList<LCloudShareMember>& members, LCloudShareMember* member) {
    // Among kinds 0, 1, 1, 2 a new 1 goes behind the second 1, so members of equal kind keep the
    // order in which they came. If every kind is greater, after stays null and the new member goes
    // to the front.
    LCloudShareMember* after = nullptr;
    for (LCloudShareMember* m = members.GetFirst(); m; m = m->pNext) {
        if (m->access <= member->access)
            after = m;
    }
    members.AddAfter(after, member);
}

// The error-summary rule for replies of the sharing calls: 2 when a summary came.
bool HasSummary(const Value& root) {
    char summary[kLFixedBufferSize];
    return GetText(root, "error_summary", summary) == Found::Ok && summary[0];
}

} // namespace

LProcessResult LDropBox::GetSharedFileList(LProcessInterface& process, LList<LCloudFile>& files) {
    process.SetProgressIndeterminateOn();
    files.Clear();
    LList<LCloudFile> working;
    LStringLongTemplate<char> reply;
    std::string cursor;
    JSONWriter argument;
    argument.Number("limit", 100);
    LProcessResult result = PostJSON(process, "/2/sharing/list_folders", argument.Finish(), reply);
    for (;;) {
        Value root;
        if (result == kLProcessDone)
            result = ParseReply(process, reply, root);
        if (result == kLProcessDone) {
            const Value* entries = Member(root, "entries");
            result = entries ? SharedFolderEntriesRead(process, *entries, working)
                             : BadMember(process, "entries");
        }
        // Unlike NextPage, this loop reads no has_more: an empty or missing cursor marks the last
        // page.
        std::string next;
        if (result == kLProcessDone && GetText(root, "cursor", next) == Found::WrongType)
            result = BadMember(process, "cursor");
        // cursor is empty in the first round, so only a continuation that hands back its own
        // cursor is caught here.
        if (result == kLProcessDone && !next.empty() && next == cursor) {
            process.SetError("クラウドストアの一覧が先に進みません。");
            result = kLProcessFailed;
        }
        if (result != kLProcessDone) {
            process.SetProgressIndeterminateOff();
            return result;
        }
        if (next.empty())
            break;
        cursor = next;
        JSONWriter more;
        more.Text("cursor", cursor.c_str());
        result = PostJSON(process, "/2/sharing/list_folders/continue", more.Finish(), reply);
    }
    files = std::move(working);
    process.SetProgressIndeterminateOff();
    return kLProcessDone;
}

LProcessResult LDropBox::GetSharedFileList(LProcessInterface& process, LList<LCloudFile>& files,
                                           const char*, const char*) {
    return GetSharedFileList(process, files);
}

LProcessResult LDropBox::SharedFolderEntriesRead(LProcessInterface& process, const Value& entries,
                                                 LList<LCloudFile>& files) {
    if (entries.GetKind() != kLJSONKindArray)
        return BadMember(process, "entries");
    LCloudFile* last = files.GetLast();
    for (size_t i = 0; i < entries.GetElementCount(); ++i) {
        if (process.IsToStop())
            return kLProcessStopped;
        const Value& entry = entries.GetElement(i);
        char mounted[kLFixedBufferSize], name[kLFixedBufferSize], id[kLFixedBufferSize];
        if (entry.GetKind() != kLJSONKindObject ||
            GetText(entry, "path_lower", mounted) == Found::WrongType ||
            GetText(entry, "name", name) == Found::WrongType ||
            GetText(entry, "shared_folder_id", id) == Found::WrongType)
            return BadMember(process, "entries");
        // Keeps folders the user may edit but has not mounted: a path_lower means that the folder
        // already has a place in the user's tree. Other missing members arrive as empty text and
        // drop the entry, while a missing path_lower is the wanted case.
        if (TagOf(entry, "access_type") != "editor" || mounted[0] || !name[0] || !id[0])
            continue;
        // The id goes in as the last argument, and MountSharedFolder takes it from szRevision; the
        // path is empty because the folder has no place yet.
        auto* file = new LCloudFile(name, "", true, 0, id);
        files.AddAfter(last, file);
        last = file;
    }
    return kLProcessDone;
}

// Looks for an existing share first, so that a folder already shared only gets another member. The
// three steps take 0 to 0.1, 0.1 to 0.6 and 0.6 to 1 of the progress.
LProcessResult LDropBox::ShareFolder(LProcessInterface& process, const char* folder,
                                     const char* email, const char* message, bool viewer) {
    char id[kLFixedBufferSize] = {};
    LProcessInterfaceSubProcess lookup(process, 0, 0.1);
    LProcessResult result = GetSharedFolderID(lookup, folder, id);
    // Only a stop ends the work here. A failed look-up is the normal answer for a folder not
    // shared yet, so it leads on to sharing.
    if (result == kLProcessStopped)
        return result;
    if (result != kLProcessDone || !id[0]) {
        LProcessInterfaceSubProcess share(process, 0.1, 0.5);
        result = ShareFolder(share, folder, email, id);
        if (result != kLProcessDone)
            return result;
    }
    LProcessInterfaceSubProcess add(process, 0.6, 0.4);
    return AddFolderMember(add, id, email, message, viewer);
}

// email serves only the status text; the person is added afterwards by AddFolderMember. id must
// hold kLFixedBufferSize bytes and may be used only when the result is done.
LProcessResult LDropBox::ShareFolder(LProcessInterface& process, const char* folder,
                                     const char* email, char* id) {
    char path[kLFixedBufferSize], name[kLFixedBufferSize];
    RemotePathSanitize(path, folder);
    LastComponent(name, path);
    process.SetStatusF(0, "フォルダ「%s」から「%s」を共有中", name, email);
    JSONWriter argument;
    argument.Text("path", path);
    LProcessInterfaceSubProcess request(process, 0, 0.3);
    LProcessInterfaceSubProcess parse(process, 0.3, 0.3);
    Value root;
    LProcessResult result =
        PostJSONForObject(request, parse, "/2/sharing/share_folder", argument.Finish(), root);
    if (result != kLProcessDone)
        return result;
    if (HasSummary(root) || GetText(root, "shared_folder_id", id) != Found::Ok || !id[0])
        return BadMember(process, "shared_folder_id");
    return kLProcessDone;
}

// Fails both when the metadata cannot be had and when it holds no sharing_info, as for a folder
// that is not shared; the result code does not tell the two apart. id may be used only after done.
LProcessResult LDropBox::GetSharedFolderID(LProcessInterface& process, const char* folder,
                                           char* id) {
    id[0] = 0;
    Value root;
    LProcessResult result = GetMetadataObject(process, process, folder, root);
    if (result != kLProcessDone)
        return result;
    if (HasSummary(root))
        return kLProcessFailed;
    const Value* sharing = Member(root, "sharing_info");
    if (!sharing || GetText(*sharing, "shared_folder_id", id) != Found::Ok || !id[0])
        return kLProcessFailed;
    return kLProcessDone;
}

LProcessResult LDropBox::AddFolderMember(LProcessInterface& process, const char* id,
                                         const char* email, const char* message, bool viewer) {
    JSONWriter argument;
    argument.Text("shared_folder_id", id).Text("custom_message", message ? message : "");
    argument.BeginArray("members").BeginObject(nullptr);
    argument.BeginObject("member").Text(".tag", "email").Text("email", email).End();
    // The End above closed only "member", so the level lands beside it in the array element.
    // Finish then closes the element, the array and the argument, ending the text in "}]}".
    argument.Text("access_level", viewer ? "viewer" : "editor");
    Value root;
    LProcessResult result = PostJSONForObject(process, process, "/2/sharing/add_folder_member",
                                              argument.Finish(), root);
    if (result != kLProcessDone)
        return result;
    return HasSummary(root) ? kLProcessFailed : kLProcessDone;
}

LProcessResult LDropBox::UnshareFolder(LProcessInterface& process, const char* folder,
                                       const char* email) {
    char path[kLFixedBufferSize], name[kLFixedBufferSize], id[kLFixedBufferSize];
    RemotePathSanitize(path, folder);
    LastComponent(name, path);
    process.SetStatusF(0, "フォルダ「%s」と%sの共有を解除中", name, email);
    LProcessInterfaceSubProcess lookup(process, 0, 1.0 / 3);
    // A folder that is not shared fails here, before anything is removed.
    LProcessResult result = GetSharedFolderID(lookup, path, id);
    if (result != kLProcessDone)
        return result;
    JSONWriter argument;
    argument.Text("shared_folder_id", id);
    // End closes "member"; without it leave_a_copy would be written inside that object.
    argument.BeginObject("member").Text(".tag", "email").Text("email", email).End();
    argument.Boolean("leave_a_copy", false);
    LProcessInterfaceSubProcess request(process, 1.0 / 3, 2.0 / 3);
    Value root;
    result = PostJSONForObject(request, process, "/2/sharing/remove_folder_member",
                               argument.Finish(), root);
    if (result != kLProcessDone)
        return result;
    return HasSummary(root) ? kLProcessFailed : kLProcessDone;
}

// The mount request names no target, so this takes two steps: mount by the id in szRevision, then
// move. The folder is expected at the root under its own name, so "Plans" is moved from "/Plans"
// to target.
LProcessResult LDropBox::MountSharedFolder(LProcessInterface& process, LCloudFile& entry,
                                           const char* target) {
    LProcessInterfaceSubProcess mount(process, 0, 0.5);
    LProcessResult result = MountSharedFolder(mount, entry.szRevision);
    if (result != kLProcessDone)
        return result;
    LStringLongTemplate<char> from;
    from.sprintf("/%s", entry.szName);
    return MoveFolder(process, from, target);
}

LProcessResult LDropBox::MountSharedFolder(LProcessInterface& process, const char* id) {
    process.SetStatus("フォルダとマウント中", 0);
    JSONWriter argument;
    argument.Text("shared_folder_id", id);
    Value root;
    LProcessResult result =
        PostJSONForObject(process, process, "/2/sharing/mount_folder", argument.Finish(), root);
    if (result != kLProcessDone)
        return result;
    return HasSummary(root) ? kLProcessFailed : kLProcessDone;
}

// Adds people to members as each page is read, so those read before a failure remain in the list.
// Users and invitees are merged and ordered by access kind across the pages. Every result, good or
// bad, comes to the one exit at the end, where the progress display is switched back.
LProcessResult LDropBox::GetSharedFolderMembers(LProcessInterface& process, const char* folder,
                                                LList<LCloudShareMember>& members) {
    process.SetProgressIndeterminateOn();
    char id[kLFixedBufferSize];
    LProcessResult result = GetSharedFolderID(process, folder, id);
    LStringLongTemplate<char> reply;
    if (result == kLProcessDone) {
        JSONWriter argument;
        argument.Text("shared_folder_id", id).Number("limit", 1000);
        result = PostJSON(process, "/2/sharing/list_folder_members", argument.Finish(), reply);
    }
    std::string cursor;
    while (result == kLProcessDone) {
        Value root;
        result = ParseReply(process, reply, root);
        if (result != kLProcessDone)
            break;
        // The two lists differ only in the name of the person member, so one loop reads both; an
        // element without an e-mail address is passed over.
        static const struct {
            const char* list;
            const char* person;
        } kKinds[] = {{"users", "user"}, {"invitees", "invitee"}};
        for (const auto& kind : kKinds) {
            const Value* list = Member(root, kind.list);
            for (size_t i = 0; list && i < list->GetElementCount(); ++i) {
                const Value& element = list->GetElement(i);
                char email[kLFixedBufferSize] = {};
                if (const Value* person = Member(element, kind.person))
                    GetText(*person, "email", email);
                if (email[0])
                    InsertByAccess(members, new LCloudShareMember(
                                                email, AccessOf(TagOf(element, "access_type"))));
            }
        }
        std::string next;
        GetText(root, "cursor", next);
        if (next.empty())
            break;
        if (next == cursor) {
            process.SetError("クラウドストアの一覧が先に進みません。");
            result = kLProcessFailed;
            break;
        }
        cursor = next;
        JSONWriter more;
        more.Text("cursor", cursor.c_str());
        result = PostJSON(process, "/2/sharing/list_folder_members/continue", more.Finish(), reply);
    }
    process.SetProgressIndeterminateOff();
    return result;
}
