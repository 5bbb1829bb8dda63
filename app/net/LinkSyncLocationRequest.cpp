/*
 * Asks the inventory server for its warehouse names in one exchange: connection options are read,
 * the address resolved and connected, a GET sent, and one line received and sorted into refusal,
 * no support or list. Each network step yields a process result, and the first that is not done
 * ends the run. The outcome travels in job: szError explains a failure, answer holds a list.
 * Between steps the process is asked whether to stop, and a stop found there returns without an
 * error text.
 */
#include "app/net/LinkSyncLocationRequest.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/net/ItemSyncThread.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessRecvLine.h"
#include "llib/gen/LRecord.h"
#include "llib/net/LIPAddress.h"
#include "llib/net/LIPSocket.h"

#include <cstring>
#include <string>

namespace {

constexpr unsigned kConnectTimeoutMs = 10000;
constexpr unsigned kSendTimeoutMs = 20000;
constexpr unsigned kReceiveTimeoutMs = 10000;
// Matched as beginnings of the answer, so "Connection rejected: x" also counts as a refusal.
constexpr const char* kRejected = "Connection rejected";
constexpr const char* kNotSupported = "Locations Not Supported";

void SetError(LocationRequestData& job, const char* text) {
    LCharsetsCopyCut(job.szError, sizeof job.szError, text, strlen(text));
}

bool BeginsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

} // namespace

LProcessResult Process(LProcessInterface& process, LocationRequestData& job) {
    // 1.
    process.SetStatus("倉庫情報のリクエストを送信中...", 0);
    // 2. The connection fields of the business.
    LRecord options;
    LFileStoreListBase misc(job.pProfile->GetDataStore(), kLListMisc, kLListKeyField);
    misc.Load("Options", options);
    LStringLongTemplate<char> key, address;
    options.GetString("ClientAuthKey", "", key);
    options.GetString("ServerAddress", "", address);
    const uint16_t port = static_cast<uint16_t>(options.GetInt("ServerPort", 0));
    const std::string encodedKey = ItemSyncEncode(key.c_str());
    // The encoded form is resolved and sent as Host; the connection error shows the address as
    // stored.
    const std::string encodedAddress = ItemSyncEncode(address.c_str());
    // 3. The connection.
    LIPAddressMultiHomedWithPort addresses;
    LIPSocketTCP socket;
    LProcessResult result = addresses.Resolve(process, encodedAddress.c_str(), port);
    if (result == kLProcessDone)
        result = ProcessConnect(process, socket, addresses, kConnectTimeoutMs);
    // A stop stays a stop and any other result becomes a failure; szError is filled either way, so
    // only the result tells them apart.
    if (result != kLProcessDone) {
        tplsnprintf(job.szError, sizeof job.szError, "%sをポート%d経由で接続できません。",
                    address.c_str(), static_cast<unsigned>(port));
        return result == kLProcessStopped ? result : kLProcessFailed;
    }
    // 4.
    if (process.IsToStop())
        return kLProcessStopped;
    process.SetProgress(0.33);
    // 5. The request; the server takes the code only in the query.
    LStringLongTemplate<char> request;
    request.sprintf("GET /link-locreq?auth=%s HTTP/1.0\r\nHost: %s\r\n\r\n", encodedKey.c_str(),
                    encodedAddress.c_str());
    result = ProcessSend(process, socket, request.c_str(), request.GetLength(), kSendTimeoutMs);
    if (result != kLProcessDone) {
        SetError(job, "サーバーが受信に失敗しました。");
        return result;
    }
    // 6.
    if (process.IsToStop())
        return kLProcessStopped;
    process.SetProgress(0.66);
    // 7. One bare line, bounded, that must be text.
    LStringLongTemplate<char> line;
    LStringLongTemplateWriter<char> writer(line);
    result =
        ProcessRecvLineToWriter(process, socket, writer, kReceiveTimeoutMs, kLocationAnswerLimit);
    // Turning invalid text into a failure here gives it the receive error below and keeps it out
    // of szError and answer.
    if (result == kLProcessDone && !LIsValidUTF8(line.c_str(), line.GetLength()))
        result = kLProcessFailed;
    // Closed before the result is examined, so the failure return needs no close of its own.
    socket.Close();
    if (result != kLProcessDone) {
        SetError(job, "サーバーが接続要求への応答に失敗しました。");
        return result;
    }
    // 8.
    if (BeginsWith(line.c_str(), kRejected)) {
        // Handled before answer is set, or the refusal would pass for a warehouse name; the
        // server's own wording becomes the error.
        SetError(job, line.c_str());
        return kLProcessFailed;
    }
    // Success without a list: answer is left untouched.
    if (BeginsWith(line.c_str(), kNotSupported))
        return kLProcessDone;
    if (process.IsToStop())
        return kLProcessStopped;
    process.SetProgress(1.0);
    // Set after the last stop check, so a stopped run leaves answer as it was.
    job.answer = line;
    return kLProcessDone;
}
