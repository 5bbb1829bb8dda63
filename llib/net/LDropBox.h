#pragma once
// The cloud store client: the store's HTTP API version 2 over HTTPS with an OAuth bearer
// token. Its four hosts, the client identifier and the client secret are settings of the
// section "DropboxV2"; the short-lived access token and the refresh token that renews it
// are kept there as secrets ("Token", "RefreshToken") and the change cursor in plain
// ("Cursor"). Replies are outside input: a reply that is not what the
// call expects fails with 2 and a clear text.

#include "llib/gen/LJSONValue.h"
#include "llib/net/LCloud.h"

#include <cstdint>
#include <functional>

inline constexpr const char* kLDropBoxSection = "DropboxV2";

// The settings naming the store's hosts (host or host:port), with the published hosts as
// defaults.
enum class LDropBoxHost { API, Content, Notify, Web };

// Files larger than this go in an upload session, in parts of this size.
inline constexpr uint64_t kLDropBoxPlainUploadLimit = 157286400;
inline constexpr uint64_t kLDropBoxSessionPartBytes = 157286400;
inline constexpr size_t kLDropBoxSessionBlockBytes = 4096;

// The upload mode from the overwrite flag and the revision.
struct LDropBoxUploadMode {
    bool overwrite = false;
    const char* revision = nullptr;
};

class LDropBox : public LCloud {
public:
    LDropBox();

    static bool IsOSSupported() { return true; }

    void SetAccessTokenFromRegistry();
    const char* GetAccessToken() const { return m_szAccessToken; }

    LProcessResult TestAuthorizationStatus(LProcessInterface& process, LCloudAuthResult& state,
                                           LCloudAuthScope scope) override;
    LProcessResult GetAccountInfo(LProcessInterface& process, LStringLongTemplate<char>& reply,
                                  LCloudAuthResult* state);
    LProcessResult AuthorizeApplication(LProcessInterface& process, LCloudAuthScope scope) override;
    void DeAuthorizeApplication() override;
    // out: 260 bytes; 2 for an empty or unreadable reply.
    LProcessResult GetErrorSummary(LProcessInterface& process, const char* reply, char* summary);
    // out: 260 bytes; the root ("/" or "") is the empty text, other paths get one leading
    // slash.
    static void RemotePathSanitize(char* out, const char* path);
    bool SupportsCloudSync() override { return true; }

    LProcessResult UploadFile(LProcessInterface& process, const char* remotePath,
                              const char* localPath, const char* spare, bool overwrite,
                              const char* revision) override;
    LProcessResult UploadFileSmall(LProcessInterface& process, const char* remotePath,
                                   const char* localPath, bool overwrite, const char* revision);
    LProcessResult UploadFileLarge(LProcessInterface& process, const char* remotePath,
                                   const char* localPath, bool overwrite, const char* revision);
    LProcessResult DownloadFile(LProcessInterface& process, const char* remotePath,
                                const char* localPath, unsigned spare,
                                const char* revision) override;
    LProcessResult Delete(LProcessInterface& process, const char* remotePath,
                          unsigned spare) override;
    LProcessResult GetMetadata(LProcessInterface& process, const char* remotePath,
                               LStringLongTemplate<char>& reply);
    LProcessResult TestFileExists(LProcessInterface& process, const char* remotePath) override;
    LProcessResult TestFolderExists(LProcessInterface& process, const char* remotePath) override;
    LProcessResult GetFileState(LProcessInterface& process, const char* remotePath, bool& exists,
                                char* revision) override;
    LProcessResult GetFileRevision(LProcessInterface& process, const char* path,
                                   char* revision) override;
    LProcessResult GetFileModificationDateTime(LProcessInterface& process, LDateTime& time,
                                               const char* path) override;
    LProcessResult CopyFile(LProcessInterface& process, const char* from, const char* to) override;
    LProcessResult MoveFile(LProcessInterface& process, const char* from, const char* to) override;
    LProcessResult MoveFolder(LProcessInterface& process, const char* from,
                              const char* to) override;
    LProcessResult CreateFolder(LProcessInterface& process, const char* path) override;

    using LCloud::GetFileList;
    LProcessResult GetFileList(LProcessInterface& process, const char* folder,
                               LList<LCloudFile>& files) override;
    LProcessResult FileEntriesRead(LProcessInterface& process,
                                   const LJSONValueTemplate<char>& entries,
                                   LList<LCloudFile>& files);
    LProcessResult GetDelta(LProcessInterface& process, const char* folder,
                            LList<LCloudFile>& changes,
                            LStringLongTemplate<char>& newCursor) override;
    LProcessResult LongPollDelta(LProcessInterface& process, int& backoffMs) override;
    LProcessResult UpdateCursor(LProcessInterface& process) override;
    LProcessResult SetCursorInRegistry(const char* cursor) override;

    using LCloud::GetSharedFileList;
    LProcessResult GetSharedFileList(LProcessInterface& process, LList<LCloudFile>& files) override;
    LProcessResult GetSharedFileList(LProcessInterface& process, LList<LCloudFile>& files,
                                     const char* text1, const char* text2) override;
    LProcessResult SharedFolderEntriesRead(LProcessInterface& process,
                                           const LJSONValueTemplate<char>& entries,
                                           LList<LCloudFile>& files);
    LProcessResult ShareFolder(LProcessInterface& process, const char* folder, const char* email,
                               const char* message, bool viewer) override;
    // Shares the folder; id: 260 bytes.
    LProcessResult ShareFolder(LProcessInterface& process, const char* folder, const char* email,
                               char* id);
    LProcessResult GetSharedFolderID(LProcessInterface& process, const char* folder, char* id);
    LProcessResult AddFolderMember(LProcessInterface& process, const char* id, const char* email,
                                   const char* message, bool viewer);
    LProcessResult UnshareFolder(LProcessInterface& process, const char* folder,
                                 const char* email) override;
    LProcessResult MountSharedFolder(LProcessInterface& process, LCloudFile& entry,
                                     const char* target) override;
    LProcessResult MountSharedFolder(LProcessInterface& process, const char* id);
    LProcessResult GetSharedFolderMembers(LProcessInterface& process, const char* folder,
                                          LList<LCloudShareMember>& members) override;

    // A new access token for the kept refresh token (both secrets of the settings).
    LProcessResult RenewAccessToken(LProcessInterface& process);
    static bool HasRefreshToken();

    // The URL of a path on one of the store's hosts.
    static void GetURL(LStringLongTemplate<char>& out, LDropBoxHost host, const char* path);

    // POST of a JSON argument to the API host; the reply body into reply.
    LProcessResult PostJSON(LProcessInterface& process, const char* path, const char* argument,
                            LStringLongTemplate<char>& reply);

private:
    // One request with the current token: the result, and the HTTP status in status.
    using TokenCall = std::function<LProcessResult(LProcessInterface&, int& status)>;
    // Runs the call; when the store answers 401 and a refresh token is kept, renews the
    // access token and runs the call once more.
    LProcessResult CallWithRenewal(LProcessInterface& process, const TokenCall& call);
    // PostJSON, then the reply read as a JSON object into root; request and parse report
    // their progress each to their own process.
    LProcessResult PostJSONForObject(LProcessInterface& request, LProcessInterface& parse,
                                     const char* path, const char* argument,
                                     LJSONValueTemplate<char>& root);
    // GetMetadata, then the reply read as a JSON object into root.
    LProcessResult GetMetadataObject(LProcessInterface& request, LProcessInterface& parse,
                                     const char* remotePath, LJSONValueTemplate<char>& root);
    LProcessResult RequestWithSummary(LProcessInterface& process, const char* path,
                                      const char* argument);
    LProcessResult SignIn(LProcessInterface& process);
    // Keeps the access token (and the refresh token, when given) of a token reply.
    LProcessResult TakeTokens(LProcessInterface& parse, LProcessInterface& process,
                              const char* reply);

    char m_szAccessToken[kLFixedBufferSize] = {};
    // Set: DeAuthorizeApplication keeps the token.
    bool m_bPinnedToken = false;
};

// Sends the next byteCount bytes of the open file as the body of a POST to url and reads
// the answer: status and body. The file is read in 4096-byte blocks.
LProcessResult ProcessHTTPSPostFilePart(LProcessInterface& process, const char* url,
                                        const char* extraHeaders, int fd, uint64_t byteCount,
                                        int& statusCode, LVector<unsigned char>& reply,
                                        unsigned sendTimeoutMs, unsigned receiveTimeoutMs);
