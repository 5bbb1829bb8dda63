/*
 * Turns an address or a help page name into a URL and hands it to xdg-open. A help page name first
 * becomes the address of a local file or, failing that, whatever the installed online function
 * writes; LOpenWebPage then checks that address like one from anywhere else. File addresses are
 * resolved against the help folder, and others must come out as http or https. An empty buffer
 * means no address throughout. The two installed functions are process-wide and atomic, so they
 * can be set while other threads read them.
 */
#include "llib/gen/LWebPage.h"

#include "llib/gen/LUserSettings.h"

#include "llib/gen/LEscape.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUnixCommand.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace {

constexpr const char* kFileScheme = "file://";
constexpr const char* kSchemeSeparator = "://";
constexpr const char* kDefaultScheme = "http://";
constexpr const char* kWebSchemes[] = {"http://", "https://"};
constexpr const char* kHelpPageExtension = ".html";
constexpr const char* kOpener = "xdg-open";
// The bytes a URL holds as they are besides letters and digits: the unreserved and
// reserved characters, and "%" of what is encoded already.
constexpr const char* kURLPunctuation = "-._~:/?#[]@!$&'()*+,;=%";

std::atomic<LHelpOnlineHelpPageURLFunction> gOnlineHelpPageURLFunction{nullptr};
std::atomic<LHelpUnavailableFunction> gHelpUnavailableFunction{nullptr};

bool IsURLByte(unsigned char byte) {
    // strchr also finds the terminator, so without the test for zero a zero byte would count as
    // punctuation.
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || (byte && strchr(kURLPunctuation, byte));
}

// True when the writer took everything and out holds it terminated; else out is empty.
bool Finish(LFixedLengthStringWriterTemplate<char>& writer, char* out) {
    // A cut URL could still be well formed and lead to another page, so nothing of it is kept.
    if (writer.WasCut()) {
        out[0] = 0;
        return false;
    }
    writer.Terminate();
    return true;
}

bool IsWebAddress(const char* address) {
    for (const char* scheme : kWebSchemes)
        if (strncasecmp(address, scheme, strlen(scheme)) == 0)
            return true;
    return false;
}

// The real path of a regular file strictly inside the real help folder.
bool ResolveHelpFile(char* out, const char* path, const char* helpFolder) {
    char folder[PATH_MAX];
    struct stat status;
    // realpath resolves symbolic links and ".." on both sides, so the comparison below sees where
    // the file really lies. It fails for a path that does not exist, and out must have PATH_MAX
    // bytes.
    if (!realpath(helpFolder, folder) || !realpath(path, out) || stat(out, &status) != 0 ||
        !S_ISREG(status.st_mode))
        return false;
    size_t length = strlen(folder);
    // The character after the prefix must be a slash: with the folder /opt/help (length 9),
    // /opt/help2/a.html has "2" at index 9 and is refused. A resolved folder ends in a slash only
    // when it is the root, which is the case of length 1.
    return strncmp(out, folder, length) == 0 && (out[length] == '/' || length == 1);
}

bool MakeFileAddress(char* out, size_t size, const char* path, const char* helpFolder) {
    char file[PATH_MAX];
    if (!ResolveHelpFile(file, path, helpFolder)) {
        out[0] = 0;
        return false;
    }
    // One byte is held back for the terminator that Finish adds, hence a size of at least 1.
    LFixedLengthStringWriterTemplate<char> writer(out, size - 1);
    writer.PutUnit(kFileScheme, strlen(kFileScheme));
    for (const char* p = file; *p; ++p)
        if (*p == '/')
            writer.Put(*p);
        else
            LURIEncodeToWriterDirect(writer, static_cast<unsigned char>(*p));
    return Finish(writer, out);
}

bool MakeWebAddress(char* out, size_t size, const char* address) {
    LFixedLengthStringWriterTemplate<char> writer(out, size - 1);
    if (!strstr(address, kSchemeSeparator))
        writer.PutUnit(kDefaultScheme, strlen(kDefaultScheme));
    for (const char* p = address; *p; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        // "%" counts as a URL byte, so an existing "%20" passes unchanged instead of having its
        // percent sign encoded again.
        if (IsURLByte(byte))
            writer.Put(*p);
        else
            LURIEncodeToWriterDirect(writer, byte);
    }
    if (!Finish(writer, out))
        return false;
    if (IsWebAddress(out))
        return true;
    out[0] = 0;
    return false;
}

bool IsHelpPageFile(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool LWebPageGetOpenAddress(char* out, size_t size, const char* address, const char* helpFolder) {
    const char* file = strstr(address, kFileScheme);
    // Whatever stands before the scheme is dropped, and the rest is taken as a plain path, with no
    // percent-decoding.
    if (file)
        return MakeFileAddress(out, size, file + strlen(kFileScheme), helpFolder);
    if (address[0] == '/')
        return MakeFileAddress(out, size, address, helpFolder);
    return MakeWebAddress(out, size, address);
}

bool LOpenWebPage(const char* address) {
    char helpFolder[kLFixedBufferSize];
    LFile::GetHelpFolder(helpFolder);
    char url[kLWebAddressSize];
    if (!LWebPageGetOpenAddress(url, sizeof url, address, helpFolder))
        return false;
    // The URL begins with one of the three accepted schemes, so xdg-open cannot take it for an
    // option. The null ends the argument list.
    const char* arguments[] = {kOpener, url, nullptr};
    return LUnixStartDetached(arguments);
}

void LHelpGetOnlineHelpPageURL(char* out, const char* pageName, bool withoutUsage) {
    out[0] = 0;
    // The pointer is read once into a local, so the function tested is the one called even if
    // another thread replaces it meanwhile.
    if (LHelpOnlineHelpPageURLFunction online = gOnlineHelpPageURLFunction)
        online(out, pageName, withoutUsage);
}

void LHelpSetOnlineHelpPageURLFunction(LHelpOnlineHelpPageURLFunction function) {
    gOnlineHelpPageURLFunction = function;
}

void LHelpGetHelpPageFilePath(char* out, const char* pageName, const char* helpFolder) {
    char path[kLFixedBufferSize];
    if (LFile::IsRelativePathInside(pageName) &&
        LFile::MakeFilePathWhole(path, helpFolder, pageName, kHelpPageExtension) &&
        IsHelpPageFile(path)) {
        // The path goes in unencoded, because LWebPageGetOpenAddress looks it up on disk again and
        // does the encoding itself.
        tplsnprintf(out, kLWebAddressSize, "%s%s", kFileScheme, path);
        return;
    }
    // Emptied first, so that out reads as no address when no online function is set.
    out[0] = 0;
    LHelpOnlineHelpPageURLFunction online = gOnlineHelpPageURLFunction;
    if (online)
        online(out, pageName, false);
}

void LHelpGetHelpPageFilePath(char* out, const char* pageName) {
    char helpFolder[kLFixedBufferSize];
    LFile::GetHelpFolder(helpFolder);
    LHelpGetHelpPageFilePath(out, pageName, helpFolder);
}

void LHelpSetUnavailableFunction(LHelpUnavailableFunction function) {
    gHelpUnavailableFunction = function;
}

bool LOpenHelpPage(const void* view, const char* pageName) {
    char address[kLWebAddressSize];
    LHelpGetHelpPageFilePath(address, pageName);
    if (!address[0]) {
        if (LHelpUnavailableFunction unavailable = gHelpUnavailableFunction)
            unavailable(view);
        return false;
    }
    // The first opening stores "1", and a stored 4 becomes "5". The count is raised before the
    // page is handed on, so it also covers an opening that then fails; a failed write of the
    // setting does not stop the page.
    LStringShortTemplate<char> opens(LStringPrintFormatTemplate<char>("%d"),
                                     LUserSettingGet<int>("Software", "HelpOpens", 0) + 1);
    LUserSettingSetString("Software", "HelpOpens", opens);
    return LOpenWebPage(address);
}
