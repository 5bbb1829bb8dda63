/*
 * Uploads a local file through a Dropbox upload session, one HTTPS request per part. The first
 * request opens the session and yields its ID, later ones append at a running offset, and the
 * finish request carries the last bytes together with the target path. UploadFileLarge drives
 * these stages and builds each header from SessionArgument, while ProcessHTTPSPostFilePart streams
 * the bytes. All parts are read from one descriptor whose file position carries over from request
 * to request, so they must go out strictly in order.
 */
#include "llib/net/LDropBox.h"
#include "llib/net/LDropBoxInternal.h"
#include "llib/net/LDropBoxJSON.h"

#include "llib/gen/LFileLock.h"
#include "llib/net/LHTTPClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace ldropbox;

namespace {

constexpr unsigned kPartConnectTimeoutMs = 60000;
constexpr unsigned kPartTimeoutMs = 40000;
constexpr unsigned kReadLockTimeoutMs = 3000;
constexpr size_t kLongPathBytes = 8192;

// The numeric values matter: they are cast to int for SessionArgument, which tests for 0 and 1 and
// treats the rest as finish.
enum class Stage { Start, Append, Finish };

const char* StagePath(Stage stage) {
    switch (stage) {
    case Stage::Start:
        return "/2/files/upload_session/start";
    case Stage::Append:
        return "/2/files/upload_session/append_v2";
    case Stage::Finish:
        break;
    }
    return "/2/files/upload_session/finish";
}

} // namespace

namespace ldropbox {

// The start request has no session yet, so the ID, offset and path are ignored for it. The later
// stages name the session and the offset at which their bytes begin; only the finish adds the
// commit with path and write mode.
std::string SessionArgument(int stage, const char* sessionId, uint64_t offset,
                            const char* remotePath, bool overwrite, const char* revision) {
    JSONWriter json(true);
    if (stage == 0) {
        json.Boolean("close", false);
        return json.Finish();
    }
    json.BeginObject("cursor").Text("session_id", sessionId).Number("offset", offset).End();
    if (stage == 1) {
        json.Boolean("close", false);
    } else {
        json.BeginObject("commit").Text("path", remotePath);
        WriteMode(json, overwrite, revision, true);
        json.Boolean("mute", false).End();
    }
    return json.Finish();
}

} // namespace ldropbox

// Sends byteCount bytes from the current position of fd and leaves the position after them, which
// is how the next call continues with the next part. Every call opens its own connection. An HTTP
// error status still returns done, so the caller has to check statusCode.
LProcessResult ProcessHTTPSPostFilePart(LProcessInterface& process, const char* url,
                                        const char* extraHeaders, int fd, uint64_t byteCount,
                                        int& statusCode, LVector<unsigned char>& reply,
                                        unsigned sendTimeoutMs, unsigned receiveTimeoutMs) {
    statusCode = 0;
    reply.SetSize(0);
    process.SetProgress(0);
    char host[kLFixedBufferSize];
    std::string path(kLongPathBytes, '\0');
    ProcessHTTPSplitHost(url, host, path.data(), path.size());
    LSSLSocketTCP socket;
    LProcessResult result = ProcessHTTPSConnect(process, socket, host, kPartConnectTimeoutMs);
    if (result != kLProcessDone)
        return result;
    result = ProcessHTTPSendRequestHeadersTemplated(process, socket, "POST", host, path.c_str(),
                                                    extraHeaders, byteCount, sendTimeoutMs);
    if (result != kLProcessDone)
        return result;
    unsigned char block[kLDropBoxSessionBlockBytes];
    // With a byteCount of 0 the loop is skipped, which also avoids dividing by zero in the
    // progress; a finish request without data relies on this.
    for (uint64_t sent = 0; sent < byteCount;) {
        if (process.IsToStop())
            return kLProcessStopped;
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(byteCount - sent, sizeof block));
        // The headers have already announced byteCount, so a short read cannot be made good and
        // ends the upload. This is what happens when the file shrinks while it is being sent.
        if (read(fd, block, wanted) != static_cast<ssize_t>(wanted)) {
            process.SetError("アップロードするファイルを読み込めませんでした。");
            return kLProcessFailed;
        }
        result = ProcessSend(process, socket, block, wanted, sendTimeoutMs);
        if (result != kLProcessDone)
            return result;
        sent += wanted;
        // The last tenth is kept for the server's answer.
        process.SetProgress(0.9 * static_cast<double>(sent) / static_cast<double>(byteCount));
    }
    result =
        ProcessHTTPReceiveResponseTemplated(process, socket, statusCode, reply, receiveTimeoutMs);
    if (result == kLProcessDone)
        process.SetProgress(1);
    return result;
}

LProcessResult LDropBox::UploadFileLarge(LProcessInterface& process, const char* remotePath,
                                         const char* localPath, bool overwrite,
                                         const char* revision) {
    LFileDescriptor file(open(localPath, O_RDONLY | O_CLOEXEC));
    struct stat status = {};
    if (!file.IsOpen() || fstat(file.Get(), &status) != 0) {
        process.SetError("アップロードするファイルを開けませんでした。");
        return kLProcessFailed;
    }
    flocktimed(file.Get(), LOCK_SH | LOCK_NB, kReadLockTimeoutMs);
    // The offsets count what was sent, so a file that changes size meanwhile cannot
    // shift them.
    const uint64_t size = static_cast<uint64_t>(status.st_size);
    uint64_t remaining = size;
    const uint64_t parts = (size + kLDropBoxSessionPartBytes / 2) / kLDropBoxSessionPartBytes;
    // A file smaller than half a part gives a count of 0, which must not become a divisor.
    const double share = 1.0 / static_cast<double>(std::max<uint64_t>(parts, 1));
    double progress = 0;
    Stage stage = Stage::Start;
    char sessionId[kLFixedBufferSize] = {};
    // Each round sends one part. With a part size of P, a file of 2.5 P goes out as start with P
    // at offset 0, append with P at offset P, and finish with 0.5 P at offset 2 P. Stops are also
    // noticed between requests, and an error in any part ends the whole upload.
    while (!process.IsToStop()) {
        std::string argument = SessionArgument(static_cast<int>(stage), sessionId, size - remaining,
                                               remotePath, overwrite, revision);
        LStringLongTemplate<char> url, header;
        GetURL(url, LDropBoxHost::Content, StagePath(stage));
        header.sprintf("Authorization: Bearer %s\r\nDropbox-API-Arg: %s\r\n"
                       "Content-Type: application/octet-stream",
                       m_szAccessToken, argument.c_str());
        uint64_t part = std::min(remaining, kLDropBoxSessionPartBytes);
        int code = 0;
        LVector<unsigned char> body;
        LProcessInterfaceSubProcess sub(process, progress, share);
        LProcessResult result = ProcessHTTPSPostFilePart(sub, url, header, file.Get(), part, code,
                                                         body, kPartTimeoutMs, kPartTimeoutMs);
        if (result != kLProcessDone)
            return result;
        std::string reply(reinterpret_cast<const char*>(body.GetArray()), body.GetSize());
        // Cuts the reply at its first NUL, so its length agrees with what the c_str() readers
        // below see.
        reply.resize(strnlen(reply.c_str(), reply.size()));
        if (code < 200 || code > 299) {
            char summary[kLFixedBufferSize];
            // The summary is looked for through a silent interface, so an error reply that is not
            // the expected JSON adds no message of its own before ReportStatus gives the real one.
            LProcessInterfaceVoid quiet;
            if (GetErrorSummary(quiet, reply.c_str(), summary) == kLProcessDone && summary[0])
                m_lastError = summary;
            ReportStatus(process, code, reply.c_str());
            return kLProcessFailed;
        }
        if (stage == Stage::Finish)
            return kLProcessDone;
        if (stage == Stage::Start) {
            Value root;
            result = ParseReply(process, reply.c_str(), root);
            if (result != kLProcessDone)
                return result;
            Found found = GetText(root, "session_id", sessionId);
            if (found == Found::WrongType)
                return BadMember(process, "session_id");
            // Without an ID no later request could name the session, so an empty one ends the
            // upload here.
            if (!sessionId[0]) {
                process.SetError("クラウドストアがアップロードセッションを開始しませんでした。");
                return kLProcessFailed;
            }
        }
        remaining -= part;
        progress += share;
        // The final part travels with the finish request instead of in an append of its own. A
        // file that fits into one part is sent whole by the start request, and the finish then
        // carries no bytes.
        stage = remaining <= kLDropBoxSessionPartBytes ? Stage::Finish : Stage::Append;
    }
    // The loop is left this way only on a stop; success and errors return from inside it.
    return kLProcessStopped;
}
