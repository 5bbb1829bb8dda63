/*
 * Finds the system's version from the VERSION_ID line of the release files and hands it out as
 * three bytes. The files are tried in order until one yields a version. When none does, or the
 * major part is below kLOSVersionCurrentMajor, the result is that major with minor and patch 0.
 * LGetOSVersion does this once and then answers from a static copy.
 */
#include "llib/gen/LOSVersion.h"

#include "llib/gen/LString.h"
#include "llib/gen/LStringFunctions.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kVersionKey = "VERSION_ID=";
constexpr unsigned kLargestPart = 255;
constexpr const char* kReleaseFiles[] = {"/etc/os-release", "/usr/lib/os-release"};

struct OSVersion {
    unsigned char major = kLOSVersionCurrentMajor;
    unsigned char minor = 0;
    unsigned char patch = 0;
};

// A decimal part of the version; false when it has no digit.
bool ReadPart(const char*& p, unsigned char& part) {
    if (!LIsDigitByte(*p))
        return false;
    unsigned value = 0;
    // Further digits are still consumed once the value exceeds 255, so p ends behind the whole
    // number, but they no longer add to it: "3000" stops at 300 and is stored as 255.
    for (; LIsDigitByte(*p); ++p)
        if (value <= kLargestPart)
            value = value * 10 + static_cast<unsigned>(*p - '0');
    part = static_cast<unsigned char>(value > kLargestPart ? kLargestPart : value);
    return true;
}

// VERSION_ID="22.04": major 22, minor 4, patch 0.
bool ReadVersionLine(const char* line, OSVersion& version) {
    if (strncmp(line, kVersionKey, strlen(kVersionKey)) != 0)
        return false;
    const char* p = line + strlen(kVersionKey);
    if (*p == '"' || *p == '\'')
        ++p;
    // Parsing into a fresh object leaves the caller's version untouched when the line has no major
    // number.
    OSVersion read;
    if (!ReadPart(p, read.major))
        return false;
    // Each part is tried only after a dot that follows a part with digits; a part not read stays
    // 0.
    if (*p == '.' && ReadPart(++p, read.minor) && *p == '.')
        ReadPart(++p, read.patch);
    version = read;
    return true;
}

bool ReadReleaseFile(const char* path, OSVersion& version) {
    // The "e" opens the file close-on-exec, so programs started meanwhile do not inherit it.
    FILE* file = fopen(path, "re");
    if (!file)
        return false;
    char line[kLFixedBufferSize];
    bool found = false;
    while (!found && fgets(line, sizeof line, file))
        found = ReadVersionLine(line, version);
    fclose(file);
    return found;
}

OSVersion ReadCurrentVersion() {
    OSVersion version;
    LOSVersionFromReleaseFiles(kReleaseFiles, sizeof kReleaseFiles / sizeof *kReleaseFiles,
                               version.major, version.minor, version.patch);
    return version;
}

} // namespace

void LOSVersionFromReleaseFiles(const char* const* paths, size_t count, unsigned char& major,
                                unsigned char& minor, unsigned char& patch) {
    OSVersion version;
    for (size_t i = 0; i < count; ++i)
        if (ReadReleaseFile(paths[i], version))
            break;
    // The whole version is replaced, so an older system's minor and patch are not combined with
    // the default major.
    if (version.major < kLOSVersionCurrentMajor)
        version = OSVersion{};
    major = version.major;
    minor = version.minor;
    patch = version.patch;
}

void LGetOSVersion(unsigned char& major, unsigned char& minor, unsigned char& patch) {
    // A static local is initialised once, even when several threads arrive together.
    static const OSVersion cached = ReadCurrentVersion();
    major = cached.major;
    minor = cached.minor;
    patch = cached.patch;
}

void LGetOSVersion(unsigned char& major, unsigned char& minor) {
    unsigned char patch = 0;
    LGetOSVersion(major, minor, patch);
}
