#pragma once
// The script table (request paths to the functions that write the whole answer), static
// files under the web roots, downloads of a memory buffer, and the printf functions
// through which every page writes to its connection.

#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"
#include "llib/web/LWebletForm.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

using LWebletScriptHandler = void (*)(LWebletForm& form);

// The headers of every answer a script writes, downloads included (not of static files):
// kept by no cache, shown in no frame, no address sent to other sites, no type guessed.
inline constexpr const char* kLWebletPrivateAnswerHeaders = "Cache-Control: no-store\r\n"
                                                            "X-Frame-Options: DENY\r\n"
                                                            "Referrer-Policy: same-origin\r\n"
                                                            "X-Content-Type-Options: nosniff\r\n";

// Registration flags beside the needs-session flag.
enum : unsigned {
    // Changes stored data: answers 405 to any method but POST.
    kLWebletScriptChangesState = 1u << 0,
    // Registered by the library; an application's script of the same path answers
    // instead.
    kLWebletScriptLibrary = 1u << 1,
    // Bits from here on are the application's own (access rules, kinds); the server keeps
    // them for the access check.
    kLWebletScriptApplicationFlags = 1u << 8,
};

struct LWebletScriptTreeItemTemplated {
    // The caller's string, which lives as long as the process.
    const char* pPath = nullptr;
    LWebletScriptHandler handler = nullptr;
    bool bNeedsSession = false;
    bool bChangesState = false;
    bool bLibrary = false;
    // Every flag it was registered with.
    unsigned flags = 0;
};

// The application's check of a request against its script's flags, run after the
// session, the method and the token and before the script: false when it refused, after
// writing the answer itself.
using LWebletAccessCheck = bool (*)(LWebletForm& form,
                                    const LWebletScriptTreeItemTemplated& script);
void LWebletSetAccessCheck(LWebletAccessCheck check);
LWebletAccessCheck LWebletGetAccessCheck();

// Each path is registered once per process: a repeat is ignored (false), except that an
// application's script replaces a library's of the same path (true). path must outlive
// the process (the registered paths are constants).
bool LWebletInstallScript(const char* path, LWebletScriptHandler handler, bool needsSession,
                          unsigned flags = 0);
// The script of the request's path, or null. readBody tells that the connection reads
// the body into the parameters before the script runs (every registered script).
const LWebletScriptTreeItemTemplated* LWebletFindScript(const LWebletForm& form, bool isPost,
                                                        bool& readBody);
size_t LWebletGetScriptCount();
// Whether a script is registered at path.
bool LWebletIsScriptPath(const char* path);

// The web roots of the running server, for the redirect check (the server sets them).
void LWebletSetWebRoots(const char* dataWeb, const char* shippedWeb);
// Whether a decoded relative path names a file beneath a web root.
bool LWebletIsWebRootFile(const char* relativePath);

// MIME type of a path by its extension (ignoring case), with the cache age and whether
// the browser shows it (else it is a download).
const char* LWebletGetMIMEType(const char* path, int& maxAge, bool& inlineFlag);

// ETag ("%x%zx" of the time modulo 10,000,000 and the size; 32 bytes) and Last-Modified
// (RFC 1123 in UTC with the real year; 40 bytes) of a file; false when the browser's copy
// is current (its If-None-Match holds the ETag, or else its If-Modified-Since equals the
// Last-Modified text ignoring case).
bool LWebletIsFileModified(time_t modified, uint64_t size, const char* ifNoneMatch,
                           const char* ifModifiedSince, char* lastModified, char* eTag);

// The range of a "Range" value over a file of size bytes: 206 with start and count, 416
// when the start lies at or past the end (an empty file included) or the end before it,
// 200 when the value is not a byte range this server honours (the whole file is sent).
int LWebletParseRange(const char* range, uint64_t size, uint64_t& start, uint64_t& count);

// A file name for "Content-Disposition": the last component of path without CR, LF,
// quotes, backslashes and control bytes, at most 259 bytes on a whole character (260
// bytes out).
void LWebletDispositionName(const char* path, char* out);
// The same for a name as it is (a download's), without taking its last component.
void LWebletCleanDispositionName(const char* name, char* out);

// Whether a decoded request path may name a static file: no NUL, control byte or
// backslash, and no empty, ".", ".." or dot-first segment.
bool LWebletIsServablePath(const char* scriptPath);

// Opens a file beneath root, one segment at a time without following links; only a
// regular file. -1 when there is none (errno tells).
int LWebletOpenBeneath(const char* root, const char* relativePath);

// The same beneath an open folder.
int LWebletOpenBeneathAt(int root, const char* relativePath);

// Answers the request with the file relativePath beneath root (no root: the path is
// used as given, for the library's own downloads). True when the whole answer was sent;
// false also when no file was found, after its 404 (notFound tells).
bool LWebletServeFile(LWebletForm& form, const char* root, const char* relativePath,
                      bool* notFound = nullptr);

// The file from the first root that has it; the 404 when none has.
bool LWebletServeFileFromRoots(LWebletForm& form, const char* const* roots, size_t rootCount,
                               const char* relativePath, bool* notFound = nullptr);

// A complete download of a memory buffer with the private answer headers; name is
// cleaned for the header.
bool LWebletServeBuffer(LWebletForm& form, const void* data, size_t length, const char* type,
                        const char* fileName, bool inlineFlag);

// Formats into the form's output buffer; the returned count is the formatted length.
// wfprintf knows %H, %J, %U and %V; both use the program's printf engine.
size_t wfprintfArgs(LWebletForm& form, const char* format, const LPrintfArg* args, size_t count);
template <class... A>
size_t wfprintf(LWebletForm& form, const char* format, const A&... args) {
    return wfprintfArgs(form, format, LPrintfArgs<A...>(args...).items, sizeof...(A));
}
template <class... A>
size_t wfprintfutf8(LWebletForm& form, const char* format, const A&... args) {
    return wfprintfArgs(form, format, LPrintfArgs<A...>(args...).items, sizeof...(A));
}
