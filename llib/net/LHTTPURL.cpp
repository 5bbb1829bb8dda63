/*
 * Takes URLs apart and puts redirect targets together by text alone, without decoding or checking
 * characters. Splitting and parent look-up work in fixed buffers and cut what does not fit, while
 * resolving uses strings of any length. LHTTPResolveRedirection divides the request URL into
 * origin and path, merges the location into that path and lets RemoveDotSegments tidy the result.
 */
#include "llib/gen/LString.h"
#include "llib/net/LHTTPClient.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string input) {
    std::string output;
    // Each pass shortens input from the front. For "/a/b/../c" the output grows to "/a/b", "/../c"
    // cuts it back to "/a" and leaves "/c", and the result is "/a/c".
    while (!input.empty()) {
        if (input.compare(0, 3, "../") == 0) {
            input.erase(0, 3);
        } else if (input.compare(0, 2, "./") == 0) {
            input.erase(0, 2);
        } else if (input.compare(0, 3, "/./") == 0) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.compare(0, 4, "/../") == 0 || input == "/..") {
            // The slash after the dots stays in input as the start of the next segment; a final
            // "/.." becomes "/", so the result still names a folder.
            input = input.size() == 3 ? "/" : input.substr(3);
            size_t cut = output.rfind('/');
            // With no segment left to drop the output just stays empty, so surplus ".." cannot
            // climb above the root.
            output.erase(cut == std::string::npos ? 0 : cut);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            // The search skips a leading slash, so "/a/b" moves "/a" and leaves "/b".
            size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

} // namespace

void ProcessHTTPSplitHost(const char* url, char* host, char* path, size_t pathSize) {
    size_t hostStart = 0;
    size_t i = 0;
    for (; url[i]; ++i) {
        if (url[i] != '/')
            continue;
        if (url[i + 1] != '/')
            break;
        hostStart = i + 2;
        ++i;
    }
    size_t hostLength = std::min(i - hostStart, kLFixedBufferSize - 1);
    memcpy(host, url + hostStart, hostLength);
    host[hostLength] = 0;
    if (pathSize > 0)
        snprintf(path, pathSize, "%s", url + i);
}

bool LHTTPGetURLParent(char* out, const char* url) {
    snprintf(out, kLFixedBufferSize, "%s", url);
    size_t length = strlen(out);
    if (length >= 2 && out[length - 1] == '/' && out[length - 2] == '/') {
        out[0] = 0;
        return false;
    }
    if (length > 0 && out[length - 1] == '/')
        out[--length] = 0;
    char* last = strrchr(out, '/');
    if (!last || (last > out && last[-1] == '/'))
        out[0] = 0;
    else
        *last = 0;
    return true;
}

LProcessResult LHTTPResolveRedirection(LStringLongTemplate<char>& out, const char* requestURL,
                                       const char* location) {
    if (strstr(location, "://")) {
        out = location;
        return kLProcessDone;
    }
    std::string base = requestURL;
    size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos)
        return kLProcessFailed;
    size_t pathStart = base.find_first_of("/?#", schemeEnd + 3);
    std::string origin = base.substr(0, pathStart);
    std::string basePath = pathStart == std::string::npos ? "" : base.substr(pathStart);
    basePath = basePath.substr(0, basePath.find_first_of("?#"));
    std::string reference = location;
    std::string target;
    if (reference.compare(0, 2, "//") == 0) {
        // Only the scheme and its colon are kept, since the reference brings its own host.
        out = (base.substr(0, schemeEnd + 1) + reference).c_str();
        return kLProcessDone;
    }
    if (reference.empty()) {
        target = base.substr(pathStart == std::string::npos ? base.size() : pathStart);
        out = (origin + target).c_str();
        return kLProcessDone;
    }
    // Split off first so that dots and slashes in a query are not treated as path segments.
    size_t suffixStart = reference.find_first_of("?#");
    std::string referencePath = reference.substr(0, suffixStart);
    std::string suffix = suffixStart == std::string::npos ? "" : reference.substr(suffixStart);
    if (referencePath.empty()) {
        target = (basePath.empty() ? "/" : basePath) + suffix;
    } else if (referencePath[0] == '/') {
        target = RemoveDotSegments(referencePath) + suffix;
    } else {
        // The last segment of the base gives way to the reference: "../x" on "/d/e/f" merges to
        // "/d/e/../x" and becomes "/d/x". A base without a path gets the leading slash here.
        size_t folderEnd = basePath.rfind('/');
        std::string merged = folderEnd == std::string::npos
                                 ? "/" + referencePath
                                 : basePath.substr(0, folderEnd + 1) + referencePath;
        target = RemoveDotSegments(merged) + suffix;
    }
    out = (origin + target).c_str();
    return kLProcessDone;
}

int LHTTPGetReturnCode(const char* text) {
    const char* found = strstr(text, "HTTP/1.");
    // Both characters must exist before reading at offset 9, which is then at worst the
    // terminator. "HTTP/1.1 200 OK" has its "200" there.
    if (!found || !found[7] || !found[8])
        return 0;
    return atoi(found + 9);
}
