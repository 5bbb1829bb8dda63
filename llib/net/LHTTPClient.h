#pragma once
// A small HTTP/1.0 and 1.1 client on the cancellable sockets: a short answer into a
// buffer, a file download with one redirect, a form post of a file, an HTTPS request
// with its body, and the bearer-token requests of the cloud store client. Every request
// opens its own connection and closes it. Results are LProcessResult; time-outs are in
// milliseconds. Paths and queries are sent as given.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"
#include "llib/gen/LVector.h"
#include "llib/net/LIPSocket.h"
#include "llib/net/LSSLSocket.h"

#include <cstddef>

// Longest status or header line accepted from a server; a longer one fails the request.
inline constexpr size_t kLHTTPLineLimit = 8192;
inline constexpr unsigned kLHTTPSConnectTimeoutMs = 22000;
inline constexpr unsigned kLHTTPDownloadConnectTimeoutMs = 60000;

// Host (at most 259 bytes kept, 260-byte buffer) and path of a URL: every "//" restarts
// the host, the host ends at the next single "/", the path is the rest from there.
void ProcessHTTPSplitHost(const char* url, char* host, char* path, size_t pathSize);
// The URL without its last path segment (out: 260 bytes). A URL ending in "//" gives ""
// and false; at the scheme's "//" or without "/" the result is "" (true).
bool LHTTPGetURLParent(char* out, const char* url);
// The location of a redirect resolved against the request URL as RFC 3986 says (a
// relative x on /d/f gives /d/x). kLProcessFailed when the request URL has no scheme.
LProcessResult LHTTPResolveRedirection(LStringLongTemplate<char>& out, const char* requestURL,
                                       const char* location);
// The number after "HTTP/1." and two more characters, up to the next blank; 0 when absent.
int LHTTPGetReturnCode(const char* text);

// Port from the host text or 80 (443), every address of the host in turn; the HTTPS
// form then turns the connection into TLS.
LProcessResult ProcessHTTPConnect(LProcessInterface& process, LIPSocketTCP& socket,
                                  const char* hostText, unsigned timeoutMs);
LProcessResult ProcessHTTPSConnect(LProcessInterface& process, LSSLSocketTCP& socket,
                                   const char* hostText, unsigned timeoutMs);

// GET into buffer: the raw answer (status line, headers, body) cut to size - 1 bytes and
// terminated. 0 also when the answer ended early; a closed socket gives 0 and "".
LProcessResult ProcessHTTPGetTemplated(LProcessInterface& process, LIPSocketTCPRef socket,
                                       const char* host, const char* path, char* buffer,
                                       size_t size, unsigned timeoutMs);
LProcessResult ProcessHTTPGetTemplated(LProcessInterface& process, LSSLSocketTCP& socket,
                                       const char* host, const char* path, char* buffer,
                                       size_t size, unsigned timeoutMs);
LProcessResult ProcessHTTPGet(LProcessInterface& process, const char* url, char* buffer,
                              size_t size, unsigned timeoutMs);
LProcessResult ProcessHTTPSGet(LProcessInterface& process, const char* url, char* buffer,
                               size_t size, unsigned timeoutMs);

// Downloads url to filePath. The body goes to a temporary file beside the target that
// replaces it only when complete: a failure or a stop leaves what was there. One
// redirect is followed when followRedirect is set, never from HTTPS to plain HTTP.
LProcessResult ProcessHTTPDownloadFile(LProcessInterface& process, LIPSocketTCP& socket,
                                       const char* url, const char* filePath, bool followRedirect);
LProcessResult ProcessHTTPDownloadFile(LProcessInterface& process, LSSLSocketTCP& socket,
                                       const char* url, const char* filePath, bool followRedirect);
LProcessResult ProcessHTTPDownloadFile(LProcessInterface& process, const char* url,
                                       const char* filePath, bool followRedirect);
LProcessResult ProcessHTTPSDownloadFile(LProcessInterface& process, const char* url,
                                        const char* filePath, bool followRedirect);

// Posts the file as the form field "file" with the given name and content type; the
// status code of the answer in statusCode. An "https://" address is posted over TLS.
LProcessResult ProcessHTTPPostFileAsFormData(LProcessInterface& process, const char* url,
                                             const char* filePath, const char* fileName,
                                             const char* contentType, int& statusCode,
                                             unsigned timeoutMs);

// An HTTPS request with a parsed answer: extraHeaders without their last line end; the
// body by Content-Length, else up to the peer's close.
LProcessResult ProcessHTTPSendRequestHeadersTemplated(LProcessInterface& process,
                                                      LSSLSocketTCP& socket, const char* method,
                                                      const char* host, const char* path,
                                                      const char* extraHeaders, size_t bodyLength,
                                                      unsigned timeoutMs);
LProcessResult ProcessHTTPReceiveResponseTemplated(LProcessInterface& process,
                                                   LSSLSocketTCP& socket, int& statusCode,
                                                   LVector<unsigned char>& body,
                                                   unsigned timeoutMs);
LProcessResult ProcessHTTPRequestTemplated(LProcessInterface& process, LSSLSocketTCP& socket,
                                           const char* method, const char* host, const char* path,
                                           const char* extraHeaders, const void* body,
                                           size_t bodyLength, int& statusCode,
                                           LVector<unsigned char>& responseBody,
                                           unsigned sendTimeoutMs, unsigned receiveTimeoutMs);
LProcessResult ProcessHTTPSRequest(LProcessInterface& process, const char* method, const char* url,
                                   const char* extraHeaders, const void* body, size_t bodyLength,
                                   int& statusCode, LVector<unsigned char>& responseBody,
                                   unsigned sendTimeoutMs, unsigned receiveTimeoutMs);

// Bearer GET: the body into responseText when given (2 with the error body when the
// status is not 2xx), else into filePath (replaced only when complete). entityTag: 260
// bytes. Pointers may be null.
LProcessResult LOAuthHTTPGetData(LProcessInterface& process, const char* url, const char* query,
                                 const char* headerLines, const char* filePath,
                                 LStringLongTemplate<char>* responseText, int* statusCode,
                                 bool followRedirect, char* entityTag);
// Bearer PUT or POST of bodyText, or else of the file; the answer into responseText when
// given (by length, chunked, or lines to the end). 0 for a 2xx status.
LProcessResult LOAuthHTTPPutPostData(LProcessInterface& process, const char* method,
                                     const char* url, const char* afterHeaders,
                                     const char* headerLines, const char* filePath,
                                     const char* bodyText, LStringLongTemplate<char>* responseText,
                                     const char* contentType, unsigned statusTimeoutMs);
// The same with the answer's HTTP status in statusCode (0 when none was read).
LProcessResult LOAuthHTTPPutPostData(LProcessInterface& process, const char* method,
                                     const char* url, const char* afterHeaders,
                                     const char* headerLines, const char* filePath,
                                     const char* bodyText, LStringLongTemplate<char>* responseText,
                                     const char* contentType, unsigned statusTimeoutMs,
                                     int* statusCode);
