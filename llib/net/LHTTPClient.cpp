/*
 * Fetches pages into memory, downloads files, posts a file as a form and sends general HTTPS
 * requests. Much of the work is in templates over the socket type, so plain and TLS connections
 * share one code path and the public functions pick the type. A request goes out as HTTP/1.0, and
 * its status line, headers and body must be read in that order, since they come from one stream.
 * Request functions that take a socket expect it connected and leave it open, apart from a
 * followed redirect; those that take only a URL own their connection.
 */
#include "llib/net/LHTTPClient.h"

#include "llib/net/LHTTPInternal.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace lhttp;

namespace {

constexpr uint16_t kHTTPPort = 80;
constexpr uint16_t kHTTPSPort = 443;
constexpr size_t kRequestBufferBytes = 2048;
constexpr size_t kPathBytes = 1024;
constexpr size_t kLongPathBytes = 8194;
constexpr unsigned kGetSendExtraMs = 15025;
constexpr unsigned kDownloadSendTimeoutMs = 27048;
constexpr unsigned kStatusLineTimeoutMs = 180000;
constexpr unsigned kHeaderTimeoutMs = 60000;
constexpr unsigned kBodyTimeoutMs = 60000;
constexpr size_t kDownloadPieceBytes = 8192;
// The length assumed when no Content-Length came. It shapes the progress steps and the piece size
// and does not limit the body.
constexpr uint64_t kUnknownLength = 4294967295u;
constexpr unsigned kPostStatusTimeoutMs = 30000;
constexpr size_t kPostPieceBytes = 4096;
constexpr const char* kFormBoundary = "Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6";
// The length of CR LF and "--", the boundary, then "--" and CR LF: 4 + 27 + 4. It goes into
// Content-Length, so it must change together with the boundary.
constexpr size_t kFormClosingBytes = 35;

// The GET of a path; an empty path asks for the root.
void FormatGet(char* request, const char* host, const char* path) {
    // HTTP/1.0 without keep-alive has the server close the connection after its answer, which
    // marks the end of a body that came without a length.
    snprintf(request, kRequestBufferBytes, "GET %s HTTP/1.0\r\nHost: %s\r\n\r\n",
             *path ? path : "/", host);
}

void CloseConnection(LIPSocketTCP& socket) {
    socket.Close();
}

void CloseConnection(LSSLSocketTCP& socket) {
    socket.CloseSocketAndContext();
}

// Gathers the raw answer, status line and headers included, up to size - 1 bytes, and ends it with
// a zero. Only a stop is reported: a socket that is not open, a failed send or a failed read still
// answers done with whatever arrived, so callers must judge the text itself. With size 0 nothing
// is sent and the buffer is not touched.
template <class Socket>
LProcessResult GetIntoBuffer(LProcessInterface& process, Socket& socket, const char* host,
                             const char* path, char* buffer, size_t size, unsigned timeoutMs) {
    if (size == 0)
        return kLProcessDone;
    buffer[0] = 0;
    if (socket.GetDescriptor() < 0)
        return kLProcessDone;
    char request[kRequestBufferBytes];
    FormatGet(request, host, path);
    // Keeps the sum from wrapping round: 60000 gives 75025, while kLWaitForever stays
    // kLWaitForever.
    unsigned sendTimeout =
        timeoutMs > kLWaitForever - kGetSendExtraMs ? kLWaitForever : timeoutMs + kGetSendExtraMs;
    LProcessResult result = ProcessSend(process, socket, request, strlen(request), sendTimeout);
    if (result == kLProcessStopped)
        return kLProcessStopped;
    size_t filled = 0;
    while (result == kLProcessDone && filled < size - 1) {
        size_t got = 0;
        result =
            ProcessRecvReady(process, socket, buffer + filled, size - 1 - filled, got, timeoutMs);
        filled += got;
    }
    buffer[filled] = 0;
    return result == kLProcessStopped ? kLProcessStopped : kLProcessDone;
}

// Status line, then the redirect or the body into a file that replaces the target when
// complete.
template <class Socket>
LProcessResult Download(LProcessInterface& process, Socket& socket, const char* url,
                        const char* filePath, bool followRedirect, bool secure) {
    // The request.
    if (socket.GetDescriptor() < 0)
        return kLProcessFailed;
    char host[kLFixedBufferSize], path[kPathBytes], request[kRequestBufferBytes];
    // The buffers bound both parts: at most 259 + 1023 characters and 25 of fixed text make 1307,
    // which fits the request buffer.
    ProcessHTTPSplitHost(url, host, path, sizeof path);
    FormatGet(request, host, path);
    LProcessResult result =
        ProcessSend(process, socket, request, strlen(request), kDownloadSendTimeoutMs);
    if (result != kLProcessDone)
        return result;
    // The status line.
    char line[kLFixedBufferSize];
    result = ReadLine(process, socket, line, sizeof line, kStatusLineTimeoutMs);
    if (result != kLProcessDone)
        return result;
    int code = 0;
    if (!ParseStatusLine(line, code))
        return kLProcessFailed;
    // One redirect, on a new connection, never from HTTPS down to HTTP.
    if (code >= 300 && code <= 399 && followRedirect) {
        LStringLongTemplate<char> target;
        // The redirect's headers are still on the old connection, so the target has to be read
        // before that closes.
        result = ReadRedirectTarget(process, socket, url, target);
        if (result != kLProcessDone)
            return result;
        if (IsRedirectDowngrade(target, secure))
            return kLProcessFailed;
        CloseConnection(socket);
        // The false ends the chain: a second redirect arrives with followRedirect off, falls to
        // the range test and fails.
        return DownloadRedirectTarget(process, target, filePath, false);
    }
    if (code < 200 || code > 299)
        return kLProcessFailed;
    // The file beside the target.
    TemporaryTarget file(filePath);
    // This point is reached only after a 2xx status, so an error answer or a redirect opens no
    // file here.
    if (!file.IsOpen())
        return kLProcessFailed;
    // The headers.
    uint64_t length = kUnknownLength;
    bool lengthKnown = false;
    result = ReadHeadersForLength(process, socket, kHeaderTimeoutMs, length, lengthKnown,
                                  [](const char*) {});
    if (result != kLProcessDone)
        return result;
    // The body.
    double step = 1.0 / static_cast<double>(length / kDownloadPieceBytes + 1);
    // One step per piece: 20000 bytes give 20000 / 8192 + 1 = 3 steps of a third. The + 1 counts a
    // last, partly filled piece and keeps a length of 0 from dividing by zero.
    double progress = 0;
    uint64_t remaining = length;
    char piece[kDownloadPieceBytes];
    // With a known length the loop ends when remaining reaches 0, at once for an empty body.
    // Without one, remaining is not lowered, each read asks for a full piece, and the end comes
    // from a result other than done.
    while (!lengthKnown || remaining > 0) {
        if (process.IsToStop())
            return kLProcessStopped;
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(remaining, sizeof piece));
        size_t got = 0;
        result = ProcessRecvBytes(process, socket, piece, wanted, got, kBodyTimeoutMs);
        // A failed read is an error only while announced bytes are still owed. Without a length it
        // is how the body ends, and what it brought is written below before the loop is left.
        if (result == kLProcessStopped || (result != kLProcessDone && lengthKnown))
            return result;
        if (!file.Write(piece, got))
            return kLProcessFailed;
        progress += step;
        process.SetProgress(std::min(progress, 1.0));
        if (result != kLProcessDone)
            break;
        if (lengthKnown)
            remaining -= got;
    }
    // Reached only after the body has ended; a stop, a failed write or a failed read of a known
    // length returns earlier, without the commit.
    return file.Commit() ? kLProcessDone : kLProcessFailed;
}

LProcessResult ConnectToHost(LProcessInterface& process, LIPSocketTCP& socket, const char* host,
                             unsigned timeoutMs) {
    return ProcessHTTPConnect(process, socket, host, timeoutMs);
}

LProcessResult ConnectToHost(LProcessInterface& process, LSSLSocketTCP& socket, const char* host,
                             unsigned timeoutMs) {
    return ProcessHTTPSConnect(process, socket, host, timeoutMs);
}

// The URL's page into the buffer, on a connection of its own.
template <class Socket>
LProcessResult GetURL(LProcessInterface& process, const char* url, char* buffer, size_t size,
                      unsigned connectTimeoutMs, unsigned timeoutMs) {
    // Emptied before connecting, so a failed connection leaves an empty text and not the buffer's
    // old contents.
    if (size > 0)
        buffer[0] = 0;
    char host[kLFixedBufferSize], path[kPathBytes];
    ProcessHTTPSplitHost(url, host, path, sizeof path);
    Socket socket;
    LProcessResult result = ConnectToHost(process, socket, host, connectTimeoutMs);
    if (result != kLProcessDone)
        return result;
    return ProcessHTTPGetTemplated(process, socket, host, path, buffer, size, timeoutMs);
}

// The URL's file, on a connection of its own.
template <class Socket>
LProcessResult DownloadURL(LProcessInterface& process, const char* url, const char* filePath,
                           bool followRedirect) {
    char host[kLFixedBufferSize], path[kPathBytes];
    ProcessHTTPSplitHost(url, host, path, sizeof path);
    Socket socket;
    LProcessResult result = ConnectToHost(process, socket, host, kLHTTPDownloadConnectTimeoutMs);
    if (result != kLProcessDone)
        return result;
    return ProcessHTTPDownloadFile(process, socket, url, filePath, followRedirect);
}

} // namespace

LProcessResult ProcessHTTPConnect(LProcessInterface& process, LIPSocketTCP& socket,
                                  const char* hostText, unsigned timeoutMs) {
    LIPAddressMultiHomedWithPort addresses;
    // Only a stop ends the call here; after any other result ProcessConnect works with whatever
    // addresses holds and gives the verdict.
    if (addresses.Resolve(process, hostText, kHTTPPort) == kLProcessStopped)
        return kLProcessStopped;
    return ProcessConnect(process, socket, addresses, timeoutMs);
}

LProcessResult ProcessHTTPSConnect(LProcessInterface& process, LSSLSocketTCP& socket,
                                   const char* hostText, unsigned timeoutMs) {
    LIPAddressMultiHomedWithPort addresses;
    if (addresses.Resolve(process, hostText, kHTTPSPort) == kLProcessStopped)
        return kLProcessStopped;
    LProcessResult result = ProcessConnect(process, socket, hostText, addresses, timeoutMs);
    if (result != kLProcessDone)
        return result;
    // TLS starts once the TCP connection stands. When the handshake fails the socket is closed, so
    // the caller is not left with a connection that is open but not encrypted.
    result = socket.ConvertSocketToSSLTimeOut(process, kLWaitForever);
    if (result != kLProcessDone)
        socket.CloseSocketAndContext();
    return result;
}

LProcessResult ProcessHTTPGetTemplated(LProcessInterface& process, LIPSocketTCPRef socket,
                                       const char* host, const char* path, char* buffer,
                                       size_t size, unsigned timeoutMs) {
    return GetIntoBuffer(process, socket, host, path, buffer, size, timeoutMs);
}

LProcessResult ProcessHTTPGetTemplated(LProcessInterface& process, LSSLSocketTCP& socket,
                                       const char* host, const char* path, char* buffer,
                                       size_t size, unsigned timeoutMs) {
    return GetIntoBuffer(process, socket, host, path, buffer, size, timeoutMs);
}

LProcessResult ProcessHTTPGet(LProcessInterface& process, const char* url, char* buffer,
                              size_t size, unsigned timeoutMs) {
    // timeoutMs serves twice, for the connection and for the answer. The function called, not the
    // scheme in the URL, decides whether TLS is used.
    return GetURL<LIPSocketTCP>(process, url, buffer, size, timeoutMs, timeoutMs);
}

LProcessResult ProcessHTTPSGet(LProcessInterface& process, const char* url, char* buffer,
                               size_t size, unsigned timeoutMs) {
    return GetURL<LSSLSocketTCP>(process, url, buffer, size, kLHTTPSConnectTimeoutMs, timeoutMs);
}

LProcessResult ProcessHTTPDownloadFile(LProcessInterface& process, LIPSocketTCP& socket,
                                       const char* url, const char* filePath, bool followRedirect) {
    return Download(process, socket, url, filePath, followRedirect, false);
}

LProcessResult ProcessHTTPDownloadFile(LProcessInterface& process, LSSLSocketTCP& socket,
                                       const char* url, const char* filePath, bool followRedirect) {
    // The last argument marks the connection as secure, which makes Download refuse a redirect
    // down to plain HTTP.
    return Download(process, socket, url, filePath, followRedirect, true);
}

LProcessResult ProcessHTTPDownloadFile(LProcessInterface& process, const char* url,
                                       const char* filePath, bool followRedirect) {
    return DownloadURL<LIPSocketTCP>(process, url, filePath, followRedirect);
}

LProcessResult ProcessHTTPSDownloadFile(LProcessInterface& process, const char* url,
                                        const char* filePath, bool followRedirect) {
    return DownloadURL<LSSLSocketTCP>(process, url, filePath, followRedirect);
}

namespace {

// Posts the file as the single part of a multipart form. Done means that a status line came back,
// not that the server accepted the file: a 500 answers done with statusCode 500, so callers must
// look at it. statusCode stays 0 when the post ends before the answer.
template <class Socket>
LProcessResult PostFileAsFormData(LProcessInterface& process, const char* url, const char* filePath,
                                  const char* fileName, const char* contentType, int& statusCode,
                                  unsigned timeoutMs) {
    // The file.
    statusCode = 0;
    if (process.IsToStop())
        return kLProcessStopped;
    int file = open(filePath, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return kLProcessFailed;
    struct FileCloser {
        int descriptor;
        ~FileCloser() { close(descriptor); }
    } closer{file};
    // A shared lock, not waited for: if someone else holds an exclusive one, the post fails at
    // once. It is advisory and keeps cooperating writers from changing the file after its size was
    // announced; closing the descriptor releases it.
    if (flock(file, LOCK_SH | LOCK_NB) != 0)
        return kLProcessFailed;
    // The connection.
    if (process.IsToStop())
        return kLProcessStopped;
    char host[kLFixedBufferSize], path[kLongPathBytes];
    ProcessHTTPSplitHost(url, host, path, sizeof path);
    Socket socket;
    LProcessResult result = ConnectToHost(process, socket, host, timeoutMs);
    if (result != kLProcessDone)
        return result;
    // The part header and the length.
    LStringLongTemplate<char> part;
    part.sprintf("--%s\r\nContent-Disposition: form-data; name=\"file\"; filename=\"%s\"\r\n"
                 "Content-Type: %s\r\n\r\n",
                 kFormBoundary, fileName, contentType);
    struct stat status = {};
    uint64_t fileSize = fstat(file, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    // Must match the bytes sent below. For a 1000-byte file named a.txt of type text/plain the
    // part header takes 122 bytes, so the sum is 1000 + 122 + 35 = 1157.
    uint64_t contentLength = fileSize + part.GetLength() + kFormClosingBytes;
    // Keeps the cast for %u below from cutting the number.
    if (contentLength > 4294967294u)
        return kLProcessFailed;
    // Header, part header, the file in pieces, the closing boundary.
    LStringLongTemplate<char> request;
    request.sprintf("POST %s HTTP/1.0\r\nHost: %s\r\nContent-Type: multipart/form-data; "
                    "boundary=%s\r\nContent-Length: %u\r\n\r\n",
                    *path ? path : "/", host, kFormBoundary, static_cast<unsigned>(contentLength));
    request.Append(part);
    result = ProcessSend(process, socket, request.c_str(), request.GetLength(), timeoutMs);
    double progress = 0;
    char piece[kPostPieceBytes];
    // An empty file skips the loop, and with it the division by fileSize.
    for (uint64_t sent = 0; result == kLProcessDone && sent < fileSize;) {
        if (process.IsToStop())
            return kLProcessStopped;
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(fileSize - sent, sizeof piece));
        // Demands the full piece: a file that became shorter can no longer fill the announced
        // length.
        if (read(file, piece, wanted) != static_cast<ssize_t>(wanted))
            return kLProcessFailed;
        result = ProcessSend(process, socket, piece, wanted, timeoutMs);
        sent += wanted;
        // The last piece counts as a full one: 10000 bytes give three steps of 0.4096, 1.2288 in
        // all, which is why the value is capped at 1.
        progress += static_cast<double>(std::min<uint64_t>(kPostPieceBytes, fileSize)) /
                    static_cast<double>(fileSize);
        process.SetProgress(std::min(progress, 1.0));
    }
    if (result != kLProcessDone)
        return result;
    if (process.IsToStop())
        return kLProcessStopped;
    char closing[64];
    snprintf(closing, sizeof closing, "\r\n--%s--\r\n", kFormBoundary);
    result = ProcessSend(process, socket, closing, strlen(closing), timeoutMs);
    if (result != kLProcessDone)
        return result;
    // The status.
    char line[kLFixedBufferSize];
    result = ReadLine(process, socket, line, sizeof line, kPostStatusTimeoutMs);
    if (result != kLProcessDone)
        return result;
    return ParseStatusLine(line, statusCode) ? kLProcessDone : kLProcessFailed;
}

} // namespace

LProcessResult ProcessHTTPPostFileAsFormData(LProcessInterface& process, const char* url,
                                             const char* filePath, const char* fileName,
                                             const char* contentType, int& statusCode,
                                             unsigned timeoutMs) {
    // An "https://" address goes over TLS, with the server's certificate checked.
    if (strncasecmp(url, "https://", 8) == 0)
        return PostFileAsFormData<LSSLSocketTCP>(process, url, filePath, fileName, contentType,
                                                 statusCode, timeoutMs);
    // Anything else, an address without a scheme included, goes over plain HTTP.
    return PostFileAsFormData<LIPSocketTCP>(process, url, filePath, fileName, contentType,
                                            statusCode, timeoutMs);
}

LProcessResult ProcessHTTPSendRequestHeadersTemplated(LProcessInterface& process,
                                                      LSSLSocketTCP& socket, const char* method,
                                                      const char* host, const char* path,
                                                      const char* extraHeaders, size_t bodyLength,
                                                      unsigned timeoutMs) {
    // Null and empty mean the same. extraHeaders comes without a final CR LF, which is added here,
    // and several headers are parted by CR LF inside the text. With a final one of its own, the
    // blank line would come too early and the surplus CR LF would count as body.
    bool hasExtra = extraHeaders && *extraHeaders;
    LStringLongTemplate<char> request;
    request.sprintf("%s %s HTTP/1.0\r\nHost: %s\r\nContent-Length: %zu\r\n%s%s\r\n", method,
                    *path ? path : "/", host, bodyLength, hasExtra ? extraHeaders : "",
                    hasExtra ? "\r\n" : "");
    return ProcessSend(process, socket, request.c_str(), request.GetLength(), timeoutMs);
}

// timeoutMs is given anew to each line and to the body, so the whole call may take longer than
// that.
LProcessResult ProcessHTTPReceiveResponseTemplated(LProcessInterface& process,
                                                   LSSLSocketTCP& socket, int& statusCode,
                                                   LVector<unsigned char>& body,
                                                   unsigned timeoutMs) {
    char line[kLFixedBufferSize];
    LProcessResult result = ReadLine(process, socket, line, sizeof line, timeoutMs);
    if (result != kLProcessDone)
        return result;
    if (!ParseStatusLine(line, statusCode))
        return kLProcessFailed;
    uint64_t length = 0;
    bool lengthKnown = false;
    for (;;) {
        result = ReadLine(process, socket, line, sizeof line, timeoutMs);
        if (result != kLProcessDone)
            return result;
        if (!line[0])
            break;
        const char* value = HeaderValue(line, "Content-Length:");
        // The first Content-Length counts and later ones are passed over. A value that cannot be
        // parsed or is too large for size_t fails the call.
        if (value && !lengthKnown) {
            if (!ParseDecimal(value, length) || length > SIZE_MAX - 1)
                return kLProcessFailed;
            lengthKnown = true;
        }
    }
    // The flag, not the number, decides: a Content-Length of 0 is a known length, so the call does
    // not wait for the server to close.
    if (lengthKnown)
        return ProcessRecvBytes(process, socket, static_cast<size_t>(length), body, timeoutMs);
    return ProcessRecvAll(process, socket, body, timeoutMs);
}

LProcessResult ProcessHTTPRequestTemplated(LProcessInterface& process, LSSLSocketTCP& socket,
                                           const char* method, const char* host, const char* path,
                                           const char* extraHeaders, const void* body,
                                           size_t bodyLength, int& statusCode,
                                           LVector<unsigned char>& responseBody,
                                           unsigned sendTimeoutMs, unsigned receiveTimeoutMs) {
    // Cleared first, so that values from an earlier request cannot pass for this one's when it
    // fails.
    statusCode = 0;
    responseBody.SetSize(0);
    if (socket.GetDescriptor() < 0)
        return kLProcessFailed;
    LProcessResult result = ProcessHTTPSendRequestHeadersTemplated(
        process, socket, method, host, path, extraHeaders, bodyLength, sendTimeoutMs);
    if (result == kLProcessDone && bodyLength != 0)
        result = ProcessSend(process, socket, body, bodyLength, sendTimeoutMs);
    if (result != kLProcessDone)
        return result;
    return ProcessHTTPReceiveResponseTemplated(process, socket, statusCode, responseBody,
                                               receiveTimeoutMs);
}

LProcessResult ProcessHTTPSRequest(LProcessInterface& process, const char* method, const char* url,
                                   const char* extraHeaders, const void* body, size_t bodyLength,
                                   int& statusCode, LVector<unsigned char>& responseBody,
                                   unsigned sendTimeoutMs, unsigned receiveTimeoutMs) {
    // Cleared here as well, since a failed connection returns before ProcessHTTPRequestTemplated
    // could do it.
    statusCode = 0;
    responseBody.SetSize(0);
    char host[kLFixedBufferSize], path[kLongPathBytes];
    ProcessHTTPSplitHost(url, host, path, sizeof path);
    LSSLSocketTCP socket;
    LProcessResult result =
        ProcessHTTPSConnect(process, socket, host, kLHTTPDownloadConnectTimeoutMs);
    if (result != kLProcessDone)
        return result;
    return ProcessHTTPRequestTemplated(process, socket, method, host, path, extraHeaders, body,
                                       bodyLength, statusCode, responseBody, sendTimeoutMs,
                                       receiveTimeoutMs);
}
