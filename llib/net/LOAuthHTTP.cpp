/*
 * Sends one HTTP request per call on its own connection and takes the answer into a text, a file
 * or just a status code. Both request functions split the URL, connect with TLS when it is HTTPS,
 * write the request head and then read the status line before anything else of the answer. The
 * order of reads matters, since status, headers and body come off one stream and what a step
 * leaves unread is what the next one gets. A stop or failed step returns at once, and the socket
 * object closes the connection on the way out. Progress is reported through the process interface.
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
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace lhttp;

namespace {

// The time-outs hold for single steps, not for a whole transfer: kGetBodyTimeoutMs starts again
// with each piece of a download and kPutPieceTimeoutMs with each piece of an upload.
constexpr unsigned kGetConnectTimeoutMs = 20000;
constexpr unsigned kGetSendTimeoutMs = 20000;
constexpr unsigned kGetHeaderTimeoutMs = 20000;
constexpr unsigned kGetBodyTimeoutMs = 40000;
constexpr unsigned kPutConnectTimeoutMs = 40000;
constexpr unsigned kPutPieceTimeoutMs = 120000;
constexpr unsigned kPutHeaderTimeoutMs = 40000;
constexpr unsigned kPutBodyTimeoutMs = 60000;
constexpr unsigned kChunkTimeoutMs = 40000;
constexpr size_t kGetPieceBytes = 8192;
constexpr size_t kPutPieceBytes = 32768;
constexpr size_t kChunkPieceBytes = 4096;
// Stands in for the body length when the answer announces none. The download loop then counts down
// from this value, and normally ends earlier because the connection ends.
constexpr uint64_t kUnknownLength = 4294967295u;
// Progress per piece when the length is unknown. At this rate the bar needs about 12800 pieces to
// go from 0.15 to 0.95, where it is held.
constexpr double kUnknownLengthStep = 6.250274577144521e-05;
constexpr uint64_t kSmallUploadBytes = 65536;

// The pieces of a URL as the requests need them: host alone for the Host line and the TLS name,
// hostWithPort for the address look-up, and path with its leading slash and any query still in it.
struct ParsedURL {
    bool secure = false;
    std::string host;
    std::string hostWithPort;
    std::string path;
};

// Scheme, host up to "/", ":" or "?", an optional port, and the rest as the path.
ParsedURL ParseURL(const char* url) {
    ParsedURL parsed;
    const char* rest = url;
    if (const char* scheme = strstr(url, "://")) {
        // Only a scheme of exactly five letters that reads https in any case turns TLS on. Any
        // other scheme, or none, means a plain connection and port 80 by default.
        parsed.secure = scheme - url == 5 && strncasecmp(url, "https", 5) == 0;
        rest = scheme + 3;
    }
    size_t hostLength = strcspn(rest, "/:?");
    parsed.host.assign(rest, std::min(hostLength, kLFixedBufferSize - 1));
    rest += hostLength;
    unsigned port = parsed.secure ? 443 : 80;
    if (*rest == ':') {
        // Reading stops at the first character that is no digit, so ":8443/a" gives 8443 and the
        // path goes on at "/a".
        port = static_cast<unsigned>(strtoul(rest + 1, nullptr, 10));
        rest += strcspn(rest, "/?");
    }
    parsed.hostWithPort = parsed.host + ":" + std::to_string(port);
    // A request line needs a path that starts with a slash: "host?x=1" gives "/?x=1", and a bare
    // "host" gives "/".
    parsed.path = *rest == '/' ? rest : std::string("/") + rest;
    return parsed;
}

// Every address in turn, then the handshake when the URL is HTTPS.
LProcessResult Connect(LProcessInterface& process, LSSLSocketTCP& socket, const ParsedURL& url,
                       unsigned timeoutMs) {
    LIPAddressMultiHomedWithPort addresses;
    // Only a stop ends the call here. After any other result ProcessConnect gets the address list
    // as it is and its result decides.
    if (addresses.Resolve(process, url.hostWithPort.c_str(), 0) == kLProcessStopped)
        return kLProcessStopped;
    LProcessResult result = ProcessConnect(process, socket, url.host.c_str(), addresses, timeoutMs);
    // The endless time-out does not make the handshake endless, because Handshake cuts it to
    // kHandshakeLimitMs.
    if (result == kLProcessDone && url.secure)
        result = socket.ConvertSocketToSSLTimeOut(process, kLWaitForever);
    return result;
}

bool IsSuccess(int code) {
    return code >= 200 && code <= 299;
}

// Appends received bytes as text: a NUL ends what is kept of the piece.
void AppendText(LStringLongTemplate<char>& text, const char* bytes, size_t length) {
    // For the five bytes "ab", NUL, "cd" only "ab" is added. The next piece is appended after it
    // as usual, so a NUL does not end the whole text.
    text.Append(bytes, strnlen(bytes, length));
}

// The chunked body: size lines in hexadecimal, each chunk and its line end, a size of 0
// and the trailer lines.
LProcessResult ReceiveChunked(LProcessInterface& process, LSSLSocketTCP& socket,
                              LStringLongTemplate<char>& text) {
    char line[kLFixedBufferSize];
    char piece[kChunkPieceBytes];
    for (;;) {
        LProcessResult result = ReadLine(process, socket, line, sizeof line, kChunkTimeoutMs);
        if (result != kLProcessDone)
            return result;
        uint64_t size = 0;
        if (!ParseChunkSize(line, size))
            return kLProcessFailed;
        // The chunk of size 0 carries no data and no line end of its own, so the loop is left
        // before the line end check below.
        if (size == 0)
            break;
        while (size > 0) {
            // A chunk may be larger than the buffer: 10000 bytes are taken as 4096, 4096 and 1808.
            size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, sizeof piece));
            result = ProcessRecvBytes(process, socket, piece, wanted, kChunkTimeoutMs);
            if (result != kLProcessDone)
                return result;
            AppendText(text, piece, wanted);
            size -= wanted;
        }
        // The line end after the data is not part of the chunk's size. Left unread, it would be
        // taken for the next size line; anything else in its place means that the sizes and the
        // stream no longer agree.
        char lineEnd[2];
        result = ProcessRecvBytes(process, socket, lineEnd, sizeof lineEnd, kChunkTimeoutMs);
        if (result != kLProcessDone)
            return result;
        if (lineEnd[0] != '\r' || lineEnd[1] != '\n')
            return kLProcessFailed;
    }
    for (;;) {
        LProcessResult result = ReadLine(process, socket, line, sizeof line, kChunkTimeoutMs);
        if (result != kLProcessDone)
            return result;
        // An empty line ends the trailer. The trailer lines before it are read and dropped.
        if (!line[0])
            return kLProcessDone;
    }
}

} // namespace

// Fetches url with GET, into responseText when it is given and otherwise into filePath. Only a 2xx
// code gives kLProcessDone, except that a followed redirect answers with the result of the second
// download. With responseText a redirect is not followed, its body is taken as text instead.
// statusCode is set as soon as the status line is read and keeps its value when a later step
// fails.
LProcessResult LOAuthHTTPGetData(LProcessInterface& process, const char* url, const char* query,
                                 const char* headerLines, const char* filePath,
                                 LStringLongTemplate<char>* responseText, int* statusCode,
                                 bool followRedirect, char* entityTag) {
    if (responseText)
        responseText->Empty();
    if (statusCode)
        *statusCode = 0;
    process.SetProgress(0);
    ParsedURL parsed = ParseURL(url);
    if (process.IsToStop())
        return kLProcessStopped;
    LSSLSocketTCP socket;
    LProcessResult result = Connect(process, socket, parsed, kGetConnectTimeoutMs);
    if (result != kLProcessDone)
        return result;
    process.SetProgress(0.05);
    bool hasQuery = query && *query;
    bool hasHeaders = headerLines && *headerLines;
    LStringLongTemplate<char> request;
    // The request asks for HTTP/1.0 because the body loop below does not decode chunks, and a
    // server does not send a chunked body to a 1.0 client. headerLines come without their last
    // line end, which is added here.
    request.sprintf("GET %s%s%s HTTP/1.0\r\nHost: %s\r\n%s%s\r\n", parsed.path.c_str(),
                    hasQuery ? "?" : "", hasQuery ? query : "", parsed.host.c_str(),
                    hasHeaders ? headerLines : "", hasHeaders ? "\r\n" : "");
    // One more millisecond for each byte of the request: 500 bytes get 20500 ms.
    result = ProcessSend(process, socket, request.c_str(), request.GetLength(),
                         kGetSendTimeoutMs + static_cast<unsigned>(request.GetLength()));
    if (result != kLProcessDone)
        return result;
    char line[kLFixedBufferSize];
    result = ReadLine(process, socket, line, sizeof line, kGetHeaderTimeoutMs);
    if (result != kLProcessDone)
        return result;
    process.SetProgress(0.1);
    int code = 0;
    if (!ParseStatusLine(line, code))
        return kLProcessFailed;
    if (statusCode)
        *statusCode = code;
    // The body into the text or the file.
    if (responseText || IsSuccess(code)) {
        uint64_t length = kUnknownLength;
        bool lengthKnown = false;
        result = ReadHeadersForLength(process, socket, kGetHeaderTimeoutMs, length, lengthKnown,
                                      [entityTag](const char* line) {
                                          // entityTag must have room for kLFixedBufferSize bytes;
                                          // a longer tag is cut. Without an ETag line the buffer
                                          // is left untouched.
                                          if (const char* tag = HeaderValue(line, "ETag:");
                                              tag && entityTag)
                                              snprintf(entityTag, kLFixedBufferSize, "%s", tag);
                                      });
        if (result != kLProcessDone)
            return result;
        process.SetProgress(0.15);
        TemporaryTarget* file = nullptr;
        std::unique_ptr<TemporaryTarget> fileOwner;
        if (!responseText) {
            fileOwner = std::make_unique<TemporaryTarget>(filePath);
            file = fileOwner.get();
            if (!file->IsOpen())
                return kLProcessFailed;
        }
        // Spreads 0.15 to 0.95 over the pieces. For 81930 bytes the step is 0.8 / 11, and the loop
        // takes 11 pieces (ten of 8192 bytes and one of 10), so the bar ends at 0.95.
        double step = lengthKnown ? (0.95 - 0.15) / (static_cast<double>(length) / 8193.0 + 1)
                                  : kUnknownLengthStep;
        double progress = 0.15;
        uint64_t remaining = length;
        char piece[kGetPieceBytes];
        while (remaining > 0) {
            size_t wanted = static_cast<size_t>(std::min<uint64_t>(remaining, sizeof piece));
            size_t got = 0;
            result = ProcessRecvBytes(process, socket, piece, wanted, got, kGetBodyTimeoutMs);
            // What arrived is stored before the result is looked at, because the last piece of a
            // body without a length comes short and with kLProcessFailed.
            if (responseText)
                AppendText(*responseText, piece, got);
            else if (!file->Write(piece, got))
                return kLProcessFailed;
            if (result != kLProcessDone) {
                // With a known length a failure means that bytes are missing. Without one,
                // kLProcessFailed is taken as the end of the body, while a stop is still passed
                // on.
                if (lengthKnown || result != kLProcessFailed)
                    return result;
                result = kLProcessDone;
                break;
            }
            progress = std::min(progress + step, 0.95);
            process.SetProgress(progress);
            remaining -= got;
        }
        // Commit is reached only after the whole body was written; every earlier return leaves the
        // file uncommitted.
        if (file && !file->Commit())
            return kLProcessFailed;
        // The body of an error answer stays in responseText although the call fails, so the caller
        // can read what the server said.
        return responseText && !IsSuccess(code) ? kLProcessFailed : result;
    }
    // A redirect, on a new connection.
    if (code < 300 || code > 399 || !followRedirect)
        return kLProcessFailed;
    LStringLongTemplate<char> target;
    // No header has been read yet on this path, so the redirect's target is still waiting in the
    // stream.
    result = ReadRedirectTarget(process, socket, url, target);
    if (result != kLProcessDone)
        return result;
    socket.CloseSocketAndContext();
    LProcessInterfaceSubProcess sub(process, 0.1, 0.8);
    if (IsRedirectDowngrade(target, parsed.secure))
        return kLProcessFailed;
    // The second download gets neither headerLines nor entityTag, so request headers meant for the
    // first host do not go to the new one. statusCode still holds the 3xx code.
    return DownloadRedirectTarget(sub, target, filePath, true);
}

// For callers that do not need the status code.
LProcessResult LOAuthHTTPPutPostData(LProcessInterface& process, const char* method,
                                     const char* url, const char* afterHeaders,
                                     const char* headerLines, const char* filePath,
                                     const char* bodyText, LStringLongTemplate<char>* responseText,
                                     const char* contentType, unsigned statusTimeoutMs) {
    return LOAuthHTTPPutPostData(process, method, url, afterHeaders, headerLines, filePath,
                                 bodyText, responseText, contentType, statusTimeoutMs, nullptr);
}

// Sends a body with the given method, from bodyText when it is not null (an empty text is a valid,
// empty body) and otherwise from filePath. A 2xx code gives kLProcessDone. With responseText the
// answer's body is read for error codes too, and the result follows the code only if that reading
// worked.
LProcessResult LOAuthHTTPPutPostData(LProcessInterface& process, const char* method,
                                     const char* url, const char* afterHeaders,
                                     const char* headerLines, const char* filePath,
                                     const char* bodyText, LStringLongTemplate<char>* responseText,
                                     const char* contentType, unsigned statusTimeoutMs,
                                     int* statusCode) {
    if (statusCode)
        *statusCode = 0;
    if (responseText)
        responseText->Empty();
    process.SetProgressIndeterminateOff();
    process.SetProgress(0);
    ParsedURL parsed = ParseURL(url);
    LSSLSocketTCP socket;
    LProcessResult result = Connect(process, socket, parsed, kPutConnectTimeoutMs);
    if (result != kLProcessDone)
        return result;
    process.SetProgress(0.05);
    // The body's length.
    bool fromText = bodyText != nullptr;
    uint64_t length = 0;
    if (fromText) {
        length = strlen(bodyText);
    } else {
        struct stat status = {};
        if (!filePath || stat(filePath, &status) != 0)
            return kLProcessFailed;
        // This length is announced before the file is opened and read. If the file grows
        // meanwhile, only this many bytes are sent; if it shrinks, the read below comes up short
        // and the call fails.
        length = static_cast<uint64_t>(status.st_size);
    }
    // The type line goes out only for POST and PUT, compared in capitals as given.
    bool typed =
        contentType && *contentType && (strcmp(method, "POST") == 0 || strcmp(method, "PUT") == 0);
    bool hasHeaders = headerLines && *headerLines;
    bool hasAfter = afterHeaders && *afterHeaders;
    LStringLongTemplate<char> typeLine;
    if (typed)
        typeLine.sprintf("Content-Type: %s\r\n", contentType);
    LStringLongTemplate<char> request;
    request.sprintf("%s %s HTTP/1.1\r\nHost: %s\r\n%s%s%sContent-Length: %llu\r\n\r\n%s%s", method,
                    parsed.path.c_str(), parsed.host.c_str(), hasHeaders ? headerLines : "",
                    hasHeaders ? "\r\n" : "", typeLine.c_str(),
                    static_cast<unsigned long long>(length), hasAfter ? afterHeaders : "",
                    hasAfter ? "\r\n" : "");
    result =
        ProcessSend(process, socket, request.c_str(), request.GetLength(), kPutConnectTimeoutMs);
    if (result != kLProcessDone)
        return result;
    process.SetProgress(0.1);
    // The body in pieces.
    int file = -1;
    if (!fromText) {
        file = open(filePath, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return kLProcessFailed;
        // Does not wait for a lock held elsewhere, and the upload goes on without it. Closing the
        // descriptor releases the lock.
        flock(file, LOCK_SH | LOCK_NB);
    }
    // Closes the file on every return below; for a text body the descriptor is -1 and nothing is
    // closed.
    struct FileCloser {
        int descriptor;
        ~FileCloser() {
            if (descriptor >= 0)
                close(descriptor);
        }
    } closer{file};
    // The number of pieces is always below length / 32768 + 1, so the bar stays under 0.95 without
    // a limit. For 65536 bytes the step is 0.85 / 3, and two pieces end at about 0.67.
    double step = 0.85 / (static_cast<double>(length) / 32768.0 + 1);
    double progress = 0.1;
    std::string piece(kPutPieceBytes, '\0');
    for (uint64_t sent = 0; sent < length;) {
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(length - sent, kPutPieceBytes));
        const char* bytes = fromText ? bodyText + sent : piece.data();
        if (!fromText) {
            // The head has already promised length bytes, so a short read cannot be made good and
            // ends the call.
            if (read(file, piece.data(), wanted) != static_cast<ssize_t>(wanted))
                return kLProcessFailed;
            if (length <= kSmallUploadBytes)
                process.SetStatus("ファイルをアップロード中...", 1);
            else
                process.SetStatusF(1, "ファイルをアップロード中... [%llu（%llu KB中）]",
                                   static_cast<unsigned long long>(sent / 1024),
                                   static_cast<unsigned long long>(length / 1024));
        }
        result = ProcessSend(process, socket, bytes, wanted, kPutPieceTimeoutMs);
        if (result != kLProcessDone)
            return result;
        sent += wanted;
        progress += step;
        process.SetProgress(progress);
    }
    // The status.
    char line[kLFixedBufferSize];
    result = ReadLine(process, socket, line, sizeof line, statusTimeoutMs);
    if (result != kLProcessDone)
        return result;
    int code = 0;
    if (!ParseStatusLine(line, code))
        return kLProcessFailed;
    if (statusCode)
        *statusCode = code;
    // The verdict is kept while the answer's body is read, so that the text of an error answer
    // also reaches the caller.
    LProcessResult statusResult = IsSuccess(code) ? kLProcessDone : kLProcessFailed;
    if (!responseText)
        return statusResult;
    // The answer's body.
    uint64_t answerLength = 0;
    bool lengthKnown = false, chunked = false;
    for (;;) {
        result = ReadLine(process, socket, line, sizeof line, kPutHeaderTimeoutMs);
        if (result != kLProcessDone)
            return result;
        if (!line[0])
            break;
        if (const char* value = HeaderValue(line, "Content-Length:")) {
            // A length that is no number or does not fit size_t is refused here, so the cast
            // before receiving cannot cut it.
            if (!ParseDecimal(value, answerLength) || answerLength > SIZE_MAX - 1)
                return kLProcessFailed;
            lengthKnown = true;
        } else if (const char* coding = HeaderValue(line, "Transfer-Encoding:")) {
            chunked = strncasecmp(coding, "chunked", 7) == 0;
        }
    }
    // Chunked coding goes before a Content-Length when both are there, as HTTP/1.1 demands.
    if (chunked) {
        result = ReceiveChunked(process, socket, *responseText);
    } else if (lengthKnown) {
        LVector<unsigned char> bytes;
        result = ProcessRecvBytes(process, socket, static_cast<size_t>(answerLength), bytes,
                                  kPutBodyTimeoutMs);
        if (result == kLProcessDone)
            AppendText(*responseText, reinterpret_cast<const char*>(bytes.GetArray()),
                       bytes.GetSize());
    } else {
        // With neither a length nor chunks the body has no announced end: lines are appended until
        // one comes empty or receiving fails, and that failure counts as the end. A stop is still
        // reported.
        for (;;) {
            LStringLongTemplate<char> textLine;
            LStringLongTemplateWriter<char> writer(textLine);
            result = ProcessRecvLineToWriter(process, socket, writer, kPutBodyTimeoutMs);
            if (result != kLProcessDone || textLine.IsEmpty()) {
                if (result == kLProcessFailed)
                    result = kLProcessDone;
                break;
            }
            responseText->Append(textLine);
        }
    }
    if (result != kLProcessDone) {
        // A body that broke off is thrown away, so the caller does not take a part of it for the
        // whole answer.
        responseText->Empty();
        return result;
    }
    return statusResult;
}
