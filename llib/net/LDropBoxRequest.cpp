/*
 * Sends the cloud store's JSON calls and turns their failures into error text. PostJSON builds the
 * address and wraps Request in CallWithRenewal, which can run it again with a renewed token after
 * a 401; Request words its failures through ReportStatus. The calls share the access token in
 * m_szAccessToken, which is loaded from the user settings and read anew on each attempt.
 * PostJSONForObject and RequestWithSummary add parsing and the error-summary check on top.
 */
#include "llib/net/LDropBox.h"
#include "llib/net/LDropBoxInternal.h"
#include "llib/net/LDropBoxJSON.h"

#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LHTTPClient.h"

#include <cstring>

using namespace ldropbox;

namespace {

constexpr unsigned kAccountTimeoutMs = 40000;

struct HostSetting {
    const char* key;
    const char* published;
};
// GetURL indexes this table with the LDropBoxHost value, so the rows must stay in the order of
// that enum.
constexpr HostSetting kHosts[] = {
    {"APIHost", "api.dropboxapi.com"},
    {"ContentHost", "content.dropboxapi.com"},
    {"NotifyHost", "notify.dropboxapi.com"},
    {"WebHost", "www.dropbox.com"},
};

} // namespace

namespace ldropbox {

// The store's own summary wins over the texts chosen by status, so a 409 with a summary shows the
// summary. Status 0 without one sets nothing, which leaves an error set earlier in place.
void ReportStatus(LProcessInterface& process, int status, const char* reply) {
    char summary[kLFixedBufferSize] = {};
    Value root;
    // Takes the parse error of a reply that is not JSON, so that it does not end up as the error
    // of process.
    LProcessInterfaceVoid quiet;
    if (reply && ParseReply(quiet, reply, root) == kLProcessDone)
        GetText(root, "error_summary", summary);
    if (summary[0])
        process.SetError(summary);
    else if (status == 401)
        process.SetError("クラウドストアへのアクセスが承認されていません。");
    else if (status == 403)
        process.SetError("クラウドストアへのアクセスが拒否されました。");
    else if (status == 409)
        process.SetError("クラウドストアがリクエストを受け付けませんでした（競合）。");
    else if (status == 429)
        process.SetError(
            "クラウドストアへのリクエストが多すぎます。しばらくしてから再度お試しください。");
    else if (status >= 500 && status <= 599)
        process.SetErrorF("クラウドストアのサーバーでエラーが発生しました（%d）。", status);
    else if (status != 0)
        process.SetErrorF("クラウドストアがエラーを返しました（%d）。", status);
}

LProcessResult Request(LProcessInterface& process, const char* url, const char* headerLines,
                       const char* body, const char* filePath, const char* contentType,
                       LStringLongTemplate<char>& reply, int* statusOut) {
    int status = 0;
    LProcessResult result =
        LOAuthHTTPPutPostData(process, "POST", url, nullptr, headerLines, filePath, body, &reply,
                              contentType, kJSONCallTimeoutMs, &status);
    if (result == kLProcessFailed)
        ReportStatus(process, status, reply.c_str());
    if (statusOut)
        *statusOut = status;
    return result;
}

// With an argument two header lines go out, parted by CRLF. The argument must therefore hold no
// line break and be ASCII, which is what JSONWriter's header form is for.
void BearerHeader(LStringLongTemplate<char>& out, const char* token, const char* argument) {
    if (argument)
        out.sprintf("Authorization: Bearer %s\r\nDropbox-API-Arg: %s", token, argument);
    else
        out.sprintf("Authorization: Bearer %s", token);
}

// "/a/b.txt" gives "b.txt", a path without a slash is copied whole, and one ending in a slash
// gives an empty name. out must hold kLFixedBufferSize bytes.
void LastComponent(char* out, const char* path) {
    const char* slash = strrchr(path, '/');
    tplsnprintf(out, kLFixedBufferSize, "%s", slash ? slash + 1 : path);
}

} // namespace ldropbox

LDropBox::LDropBox() : LCloud(kLCloudServiceDropbox) {
    SetAccessTokenFromRegistry();
}

void LDropBox::SetAccessTokenFromRegistry() {
    LUserSettingGetPassword(kLDropBoxSection, "Token", "", m_szAccessToken);
}

void LDropBox::GetURL(LStringLongTemplate<char>& out, LDropBoxHost host, const char* path) {
    const HostSetting& setting = kHosts[static_cast<int>(host)];
    char name[kLFixedBufferSize];
    LUserSettingGetString(kLDropBoxSection, setting.key, setting.published, name);
    // A setting that is there but empty falls back to the published host too. The path must begin
    // with a slash, as nothing else parts it from the host.
    if (!name[0])
        tplsnprintf(name, sizeof name, "%s", setting.published);
    out.sprintf("https://%s%s", name, path);
}

// Runs call once, and a second time only if it failed with 401, a refresh token exists and the
// renewal succeeded. The call must therefore be repeatable and must set status itself. The second
// result is final: another 401 is not renewed, so there is no endless round.
LProcessResult LDropBox::CallWithRenewal(LProcessInterface& process, const TokenCall& call) {
    // Holds the first attempt's error back, since a renewal may still make the call succeed; it is
    // reported only if no second attempt follows.
    LProcessInterfaceErrorKeeper first(process);
    int status = 0;
    LProcessResult result = call(first, status);
    if (result != kLProcessFailed || status != 401 || !HasRefreshToken()) {
        if (result == kLProcessFailed)
            first.ReportError();
        return result;
    }
    // The access token ran out: a new one, and the call once more.
    LProcessResult renewed = RenewAccessToken(process);
    if (renewed != kLProcessDone) {
        if (renewed == kLProcessFailed)
            first.ReportError();
        return renewed;
    }
    status = 0;
    return call(process, status);
}

LProcessResult LDropBox::PostJSON(LProcessInterface& process, const char* path,
                                  const char* argument, LStringLongTemplate<char>& reply) {
    LStringLongTemplate<char> url;
    GetURL(url, LDropBoxHost::API, path);
    return CallWithRenewal(process, [&](LProcessInterface& call, int& status) {
        // Built inside the call, so the second run takes the token as it is after the renewal;
        // built outside, the old one would be sent again.
        LStringLongTemplate<char> header;
        BearerHeader(header, m_szAccessToken, nullptr);
        return Request(call, url, header, argument, nullptr, "application/json", reply, &status);
    });
}

LProcessResult LDropBox::PostJSONForObject(LProcessInterface& request, LProcessInterface& parse,
                                           const char* path, const char* argument, Value& root) {
    LStringLongTemplate<char> reply;
    LProcessResult result = PostJSON(request, path, argument, reply);
    if (result != kLProcessDone)
        return result;
    return ParseReply(parse, reply, root);
}

LProcessResult LDropBox::RequestWithSummary(LProcessInterface& process, const char* path,
                                            const char* argument) {
    LProcessInterfaceSubProcess request(process, 0, 0.5);
    LProcessInterfaceSubProcess parse(process, 0.5, 0.5);
    Value root;
    LProcessResult result = PostJSONForObject(request, parse, path, argument, root);
    if (result != kLProcessDone)
        return result;
    char summary[kLFixedBufferSize];
    // A reply that came through can still carry an error summary, and then the call counts as
    // failed.
    if (GetText(root, "error_summary", summary) == Found::Ok && summary[0]) {
        process.SetError(summary);
        return kLProcessFailed;
    }
    return kLProcessDone;
}

LProcessResult LDropBox::TestAuthorizationStatus(LProcessInterface& process,
                                                 LCloudAuthResult& state, LCloudAuthScope) {
    LStringLongTemplate<char> reply;
    return GetAccountInfo(process, reply, &state);
}

LProcessResult LDropBox::GetAccountInfo(LProcessInterface& process,
                                        LStringLongTemplate<char>& reply, LCloudAuthResult* state) {
    reply.Empty();
    if (state)
        *state = kLCloudAuthorized;
    process.SetStatus("リクエストするアカウント", 0);
    process.SetStatus("リクエストの準備中...", 1);
    process.SetProgress(0);
    if (!m_szAccessToken[0]) {
        if (state)
            *state = kLCloudNotAuthorized;
        process.SetError("クラウドストアへのアクセスが承認されていません。");
        return kLProcessFailed;
    }
    LStringLongTemplate<char> url;
    GetURL(url, LDropBoxHost::API, "/2/users/get_current_account");
    return CallWithRenewal(process, [&](LProcessInterface& call, int& status) {
        // Reset on each run: after a 401 on the first run and a success on the second, state would
        // otherwise still say not authorized, and reply would begin with the first run's error
        // body.
        if (state)
            *state = kLCloudAuthorized;
        reply.Empty();
        LStringLongTemplate<char> header;
        BearerHeader(header, m_szAccessToken, nullptr);
        LVector<unsigned char> body;
        LProcessResult result = ProcessHTTPSRequest(call, "POST", url, header, "", 0, status, body,
                                                    kAccountTimeoutMs, kAccountTimeoutMs);
        if (result != kLProcessDone)
            return result;
        reply.Append(reinterpret_cast<const char*>(body.GetArray()),
                     strnlen(reinterpret_cast<const char*>(body.GetArray()), body.GetSize()));
        if (status >= 200 && status <= 299) {
            call.SetStatus("リクエストが完了しました", 1);
            call.SetProgress(1);
            return kLProcessDone;
        }
        if (state)
            *state = status == 401 || status == 403 ? kLCloudNotAuthorized : kLCloudAuthTestFailed;
        ReportStatus(call, status, reply);
        return kLProcessFailed;
    });
}

// A pinned token is left alone. Otherwise clearing the member makes GetAccountInfo refuse without
// a request, and deleting the settings keeps a new LDropBox from loading the old token.
void LDropBox::DeAuthorizeApplication() {
    if (m_bPinnedToken)
        return;
    m_szAccessToken[0] = 0;
    LUserSettingDeleteItem(kLDropBoxSection, "Token");
    LUserSettingDeleteItem(kLDropBoxSection, "RefreshToken");
}

// Done means only that the reply was parsed; summary is empty when the reply holds none. An empty
// or null reply fails.
LProcessResult LDropBox::GetErrorSummary(LProcessInterface& process, const char* reply,
                                         char* summary) {
    summary[0] = 0;
    if (!reply || !reply[0])
        return kLProcessFailed;
    Value root;
    LProcessResult result = ParseReply(process, reply, root);
    if (result == kLProcessDone)
        GetText(root, "error_summary", summary);
    return result;
}

// "docs" becomes "/docs" and "/docs" stays; null, "" and "/" all become empty, the store's form
// for its root.
void LDropBox::RemotePathSanitize(char* out, const char* path) {
    if (!path || !path[0] || strcmp(path, "/") == 0)
        out[0] = 0;
    else
        tplsnprintf(out, kLFixedBufferSize, path[0] == '/' ? "%s" : "/%s", path);
}
