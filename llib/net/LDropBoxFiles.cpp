/*
 * Carries out file and folder operations in the store and turns its replies into results. Content
 * transfers go to the content host with their JSON argument in a header line, while metadata
 * queries and changes send theirs as the body of a POST. The existence, revision and date queries
 * all build on GetMetadata and differ in how they judge the entry it returns. The access token is
 * shared state that CallWithRenewal may replace between two runs of a request, so the transfers
 * build their headers inside the callback.
 */
#include "llib/net/LDropBox.h"
#include "llib/net/LDropBoxInternal.h"
#include "llib/net/LDropBoxJSON.h"

#include "llib/gen/LPrintf.h"
#include "llib/net/LHTTPClient.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

using namespace ldropbox;

namespace ldropbox {

// An overwrite wins over a revision, which is then not sent at all. With a revision such as "a1b2"
// the output is "mode":{".tag":"update","update":"a1b2"},"autorename":false, so the upload
// replaces that revision only; with neither, "add" creates a new file. Autorename false makes a
// conflict an error instead of a second file under another name.
void WriteMode(JSONWriter& json, bool overwrite, const char* revision, bool autorenameAlways) {
    if (overwrite) {
        json.Text("mode", "overwrite");
        if (autorenameAlways)
            json.Boolean("autorename", false);
    } else if (revision && revision[0]) {
        json.BeginObject("mode").Text(".tag", "update").Text("update", revision).End();
        json.Boolean("autorename", false);
    } else {
        json.Text("mode", "add").Boolean("autorename", false);
    }
}

} // namespace ldropbox

namespace {

// "YYYY-MM-DDTHH:MM:SSZ" as UTC seconds; false for anything else.
bool ReadUTCTime(const char* text, time_t& out) {
    // %n stores the count of characters read only when the whole pattern, the final Z included,
    // has matched. A text without the Z still yields six fields, but used stays 0 and the text is
    // refused.
    int year, month, day, hour, minute, second, used = 0;
    // The length test pins the fixed width: "2024-03-05T07:08:09Z" has 20 characters and passes,
    // while "2024-3-5T7:8:9Z" matches the pattern with 15 and is refused. Comparing with strlen
    // also refuses trailing text.
    if (sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &year, &month, &day, &hour, &minute, &second,
               &used) != 6 ||
        used != static_cast<int>(strlen(text)) || used != 20)
        return false;
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        return false;
    struct tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would shift them by the local time zone.
    out = timegm(&fields);
    return true;
}

} // namespace

// Sanitizes the remote path once for both routes, which send the path they receive unchanged; a
// direct caller of UploadFileSmall must therefore pass a sanitized one.
LProcessResult LDropBox::UploadFile(LProcessInterface& process, const char* remotePath,
                                    const char* localPath, const char*, bool overwrite,
                                    const char* revision) {
    char path[kLFixedBufferSize];
    RemotePathSanitize(path, remotePath);
    process.SetStatus("アップロードするファイル", 0);
    process.SetStatus("アップロードの準備中...", 1);
    process.SetProgress(0);
    struct stat status = {};
    // A file of exactly 157286400 bytes still goes in one request; one byte more selects the
    // upload session. When stat fails, large stays false and the small route deals with the file.
    bool large = stat(localPath, &status) == 0 &&
                 static_cast<uint64_t>(status.st_size) > kLDropBoxPlainUploadLimit;
    LProcessResult result = large ? UploadFileLarge(process, path, localPath, overwrite, revision)
                                  : UploadFileSmall(process, path, localPath, overwrite, revision);
    if (result == kLProcessDone) {
        process.SetStatus("アップロードが完了しました", 1);
        process.SetProgress(1);
    }
    return result;
}

LProcessResult LDropBox::UploadFileSmall(LProcessInterface& process, const char* remotePath,
                                         const char* localPath, bool overwrite,
                                         const char* revision) {
    JSONWriter argument(true);
    argument.Text("path", remotePath);
    WriteMode(argument, overwrite, revision, false);
    LStringLongTemplate<char> url, reply;
    GetURL(url, LDropBoxHost::Content, "/2/files/upload");
    // The pointer refers to text held by argument, which must outlive both runs of the callback
    // below.
    const char* modeArgument = argument.Finish();
    // The callback can run twice. Building the header inside it makes the second run pick up the
    // renewed m_szAccessToken; a header built outside would repeat the refused token.
    LProcessResult result = CallWithRenewal(process, [&](LProcessInterface& call, int& status) {
        LStringLongTemplate<char> header;
        BearerHeader(header, m_szAccessToken, modeArgument);
        return Request(call, url, header, nullptr, localPath, "application/octet-stream", reply,
                       &status);
    });
    // The store's own summary replaces m_lastError only when the reply holds a non-empty one. The
    // quiet process keeps a failure to read the reply from covering the upload's error.
    if (result == kLProcessFailed) {
        char summary[kLFixedBufferSize];
        LProcessInterfaceVoid quiet;
        if (GetErrorSummary(quiet, reply, summary) == kLProcessDone && summary[0])
            m_lastError = summary;
    }
    return result;
}

LProcessResult LDropBox::DownloadFile(LProcessInterface& process, const char* remotePath,
                                      const char* localPath, unsigned, const char* revision) {
    char path[kLFixedBufferSize];
    RemotePathSanitize(path, remotePath);
    process.SetStatus("ダウンロードするファイル", 0);
    process.SetStatus("リクエストの準備中...", 1);
    process.SetProgress(0);
    JSONWriter argument(true);
    // A revision alone identifies the content, so it takes the place of the path: "a1b2" is sent
    // as "rev:a1b2" and the remote path is left out. Text copies the value into the writer, so rev
    // may end with this block.
    if (revision && revision[0]) {
        LStringLongTemplate<char> rev;
        rev.sprintf("rev:%s", revision);
        argument.Text("path", rev);
    } else {
        argument.Text("path", path);
    }
    LStringLongTemplate<char> url;
    GetURL(url, LDropBoxHost::Content, "/2/files/download");
    const char* pathArgument = argument.Finish();
    return CallWithRenewal(process, [&](LProcessInterface& call, int& status) {
        LStringLongTemplate<char> header;
        BearerHeader(header, m_szAccessToken, pathArgument);
        LProcessResult result = LOAuthHTTPGetData(call, url, nullptr, header, localPath, nullptr,
                                                  &status, false, nullptr);
        if (result == kLProcessDone) {
            call.SetStatus("ダウンロードが完了しました", 1);
            call.SetProgress(1);
        } else if (result == kLProcessFailed) {
            // No reply text is at hand here, so the error is worded from the HTTP status alone.
            ReportStatus(call, status, nullptr);
        }
        return result;
    });
}

LProcessResult LDropBox::Delete(LProcessInterface& process, const char* remotePath, unsigned) {
    char path[kLFixedBufferSize];
    RemotePathSanitize(path, remotePath);
    process.SetStatus("ファイル削除", 0);
    process.SetStatus("リクエストの準備中...", 1);
    process.SetProgress(0);
    JSONWriter argument;
    argument.Text("path", path);
    LStringLongTemplate<char> reply;
    LProcessResult result = PostJSON(process, "/2/files/delete", argument.Finish(), reply);
    if (result == kLProcessDone) {
        process.SetStatus("リクエストが完了しました", 1);
        process.SetProgress(1);
    }
    return result;
}

// Asks for deleted entries as well, so a deleted path can come back as a success whose ".tag" is
// "deleted". Callers interested in existence must check that tag and not rely on the result alone.
LProcessResult LDropBox::GetMetadata(LProcessInterface& process, const char* remotePath,
                                     LStringLongTemplate<char>& reply) {
    char path[kLFixedBufferSize];
    RemotePathSanitize(path, remotePath);
    process.SetStatus("ファイル/ディレクトリ情報をリクエスト", 0);
    process.SetStatus("リクエストの準備中...", 1);
    process.SetProgress(0);
    JSONWriter argument;
    argument.Text("path", path).Boolean("include_deleted", true);
    LProcessResult result = PostJSON(process, "/2/files/get_metadata", argument.Finish(), reply);
    if (result == kLProcessDone) {
        process.SetStatus("リクエストが完了しました", 1);
        process.SetProgress(1);
    }
    return result;
}

LProcessResult LDropBox::GetMetadataObject(LProcessInterface& request, LProcessInterface& parse,
                                           const char* remotePath, Value& root) {
    LStringLongTemplate<char> reply;
    // A stop or failure of the request is passed on as it is, and root is then left untouched.
    LProcessResult result = GetMetadata(request, remotePath, reply);
    if (result != kLProcessDone)
        return result;
    return ParseReply(parse, reply, root);
}

// Gives kLProcessFailed both for a deleted entry and for a request that failed, so the result
// cannot tell absence from, say, a network error; GetFileState makes that distinction. The request
// takes the first nine tenths of the progress and the parsing the rest.
LProcessResult LDropBox::TestFileExists(LProcessInterface& process, const char* remotePath) {
    LProcessInterfaceSubProcess request(process, 0, 0.9);
    LProcessInterfaceSubProcess parse(process, 0.9, 0.1);
    Value root;
    LProcessResult result = GetMetadataObject(request, parse, remotePath, root);
    if (result != kLProcessDone)
        return result;
    char tag[kLFixedBufferSize];
    if (GetText(root, ".tag", tag) == Found::Ok && strcasecmp(tag, "deleted") == 0)
        return kLProcessFailed;
    return kLProcessDone;
}

LProcessResult LDropBox::TestFolderExists(LProcessInterface& process, const char* remotePath) {
    return TestFileExists(process, remotePath);
}

// Success means the question was answered, with exists holding the answer. An absent or deleted
// path gives kLProcessDone with exists false and an empty revision.
LProcessResult LDropBox::GetFileState(LProcessInterface& process, const char* remotePath,
                                      bool& exists, char* revision) {
    exists = false;
    revision[0] = 0;
    LStringLongTemplate<char> reply;
    // Holds back the request's error, because a refusal may turn out to mean just that the path is
    // absent; ReportError passes it on once that is ruled out.
    LProcessInterfaceErrorKeeper request(process);
    LProcessResult result = GetMetadata(request, remotePath, reply);
    Value root;
    LProcessInterfaceVoid quiet;
    // Parsed even after a failed request, since the error summary is in the refusal's body.
    // Whether an unreadable reply matters is decided below, hence the quiet process.
    const bool parsed = ParseReply(quiet, reply, root) == kLProcessDone;
    char text[kLFixedBufferSize] = {};
    if (result == kLProcessFailed) {
        // Only the store's own word that the path is not there counts as absent.
        if (parsed && GetText(root, "error_summary", text) == Found::Ok &&
            strncmp(text, "path/not_found", 14) == 0)
            return kLProcessDone;
        request.ReportError();
        return kLProcessFailed;
    }
    if (result != kLProcessDone)
        return result;
    if (!parsed)
        return BadMember(process, ".tag");
    if (GetText(root, ".tag", text) == Found::Ok && strcasecmp(text, "deleted") == 0)
        return kLProcessDone;
    // A live entry must carry a revision, so exists never becomes true beside an empty one.
    if (GetText(root, "rev", revision) != Found::Ok || !revision[0])
        return BadMember(process, "rev");
    exists = true;
    return kLProcessDone;
}

// The caller's revision buffer is written only after the metadata was read. A member of the wrong
// type gets an error text, while a missing or empty "rev" fails without one being set here.
LProcessResult LDropBox::GetFileRevision(LProcessInterface& process, const char* remotePath,
                                         char* revision) {
    LProcessInterfaceSubProcess request(process, 0, 0.9);
    Value root;
    LProcessResult result = GetMetadataObject(request, process, remotePath, root);
    if (result != kLProcessDone)
        return result;
    if (GetText(root, "rev", revision) == Found::WrongType)
        return BadMember(process, "rev");
    return revision[0] ? kLProcessDone : kLProcessFailed;
}

LProcessResult LDropBox::GetFileModificationDateTime(LProcessInterface& process, LDateTime& time,
                                                     const char* remotePath) {
    LProcessInterfaceSubProcess request(process, 0, 0.9);
    LProcessInterfaceSubProcess parse(process, 0.9, 0.1);
    Value root;
    LProcessResult result = GetMetadataObject(request, parse, remotePath, root);
    if (result != kLProcessDone)
        return result;
    char text[kLFixedBufferSize];
    // GetText leaves text empty unless it finds a string, so a missing, null or non-string date
    // ends in the first branch. A non-empty string that ReadUTCTime refuses ends in BadMember, and
    // time changes only on success.
    Found found = GetText(root, "server_modified", text);
    if (found == Found::Missing || !text[0]) {
        process.SetError("クラウドストアの応答に更新日時がありません。");
        return kLProcessFailed;
    }
    time_t seconds = 0;
    if (found != Found::Ok || !ReadUTCTime(text, seconds))
        return BadMember(process, "server_modified");
    time.t = seconds;
    return kLProcessDone;
}

LProcessResult LDropBox::CopyFile(LProcessInterface& process, const char* from, const char* to) {
    char fromPath[kLFixedBufferSize], toPath[kLFixedBufferSize];
    RemotePathSanitize(fromPath, from);
    RemotePathSanitize(toPath, to);
    process.SetStatus("ファイルをコピー", 0);
    process.SetProgress(0);
    JSONWriter argument;
    argument.Text("from_path", fromPath).Text("to_path", toPath);
    // Finish returns a pointer into argument, which lives until this call has returned.
    return RequestWithSummary(process, "/2/files/copy_v2", argument.Finish());
}

LProcessResult LDropBox::MoveFile(LProcessInterface& process, const char* from, const char* to) {
    char fromPath[kLFixedBufferSize], toPath[kLFixedBufferSize];
    RemotePathSanitize(fromPath, from);
    RemotePathSanitize(toPath, to);
    process.SetStatus("ファイルを移動中", 0);
    JSONWriter argument;
    argument.Text("from_path", fromPath).Text("to_path", toPath);
    return RequestWithSummary(process, "/2/files/move_v2", argument.Finish());
}

LProcessResult LDropBox::MoveFolder(LProcessInterface& process, const char* from, const char* to) {
    // The store's move request takes a folder path as readily as a file path and moves the
    // contents along.
    return MoveFile(process, from, to);
}

LProcessResult LDropBox::CreateFolder(LProcessInterface& process, const char* remotePath) {
    char path[kLFixedBufferSize];
    RemotePathSanitize(path, remotePath);
    process.SetStatus("フォルダを作成中", 0);
    process.SetProgress(0);
    JSONWriter argument;
    argument.Text("path", path);
    return RequestWithSummary(process, "/2/files/create_folder_v2", argument.Finish());
}
