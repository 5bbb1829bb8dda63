/*
 * Looks through a folder of crash reports for the latest one that belongs to the running program.
 * LCrashReportFindLatest walks the files with the right prefix and hands each to ReadReport, which
 * opens it and feeds it line by line to ReadLineKey. The findings collect in a ReportKeys, one per
 * file. Two maxima are kept during the walk, the newest time of all reports and that of the
 * matching ones, and a path is returned only if they agree.
 */
#include "llib/platform/LCrashReports.h"

#include "llib/gen/LBundleIdentifier.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LReadFile.h"
#include "llib/platform/LCrashCatcher.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kLineSize = 260;

// Year, month, day, hour, minute and second as one number that orders like the time.
using ReportTime = long long;

// The running program's name: the last component of the executable's path.
const char* ProgramName(const char* executablePath) {
    const char* slash = strrchr(executablePath, '/');
    return slash ? slash + 1 : executablePath;
}

// Both paths hold the name, and from its last place on they end alike.
bool PathMatches(const char* value, const char* executablePath) {
    const char* name = ProgramName(executablePath);
    // An empty name would be found at every place, and the search below would step past the end of
    // the text.
    if (!name[0])
        return false;
    auto lastPlace = [name](const char* text) -> const char* {
        const char* found = nullptr;
        for (const char* p = strstr(text, name); p; p = strstr(p + 1, name))
            found = p;
        return found;
    };
    // Folders before the name do not count: "/opt/a/tool" matches "/usr/bin/tool", since both
    // leave "tool". "/opt/tool-old" leaves "tool-old" and does not match.
    const char* inValue = lastPlace(value);
    const char* inExecutable = lastPlace(executablePath);
    return inValue && inExecutable && strcmp(inValue, inExecutable) == 0;
}

// "2024-05-07 14:30:05" becomes 20240507143005. Text after the seconds, such as an offset from
// UTC, is not read.
bool ReadTime(const char* value, ReportTime& time) {
    int year, month, day, hour, minute, second;
    if (sscanf(value, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
        return false;
    // Keeps each part within its own decimal places; a month of 123 would otherwise carry into the
    // year, and here counts as 99.
    auto clamp = [](int v, int high) { return v < 0 ? 0 : v > high ? high : v; };
    time = ((((clamp(year, 99999) * 100LL + clamp(month, 99)) * 100 + clamp(day, 99)) * 100 +
             clamp(hour, 99)) *
                100 +
            clamp(minute, 99)) *
               100 +
           clamp(second, 99);
    return true;
}

struct ReportKeys {
    bool process = false, path = false, identifier = false, version = false, date = false;
    bool hasTime = false;
    ReportTime time = 0;
    // Tells whether the five keys fit, not whether the time could be read; callers test hasTime as
    // well.
    bool All() const { return process && path && identifier && version && date; }
};

// A flag is set only by a fitting value, so a later line with the same key gets another chance
// after a mismatch. The date is different: its first line decides, readable or not. The key ends
// at the first blank, so "OS Version:" has the key "OS" and is not taken for "Version:".
void ReadLineKey(const char* line, const char* executablePath, ReportKeys& keys) {
    size_t keyLength = strcspn(line, " \t");
    std::string key(line, keyLength);
    const char* value = line + keyLength;
    while (*value == ' ' || *value == '\t')
        ++value;
    std::string text(value, strcspn(value, "\r\n"));
    if (key == "Process:" && !keys.process) {
        keys.process = text.find(kLProductShortName) != std::string::npos;
    } else if (key == "Path:" && !keys.path) {
        keys.path = PathMatches(text.c_str(), executablePath);
    } else if (key == "Identifier:" && !keys.identifier) {
        keys.identifier = text == kLBundleIdentifier;
    } else if (key == "Version:" && !keys.version) {
        // Only the first word is compared, so "1.2 (34)" fits version "1.2".
        keys.version = text.substr(0, text.find_first_of(" \t")) == kLProductVersion;
    } else if (key == "Date/Time:" && !keys.date) {
        keys.date = true;
        keys.hasTime = ReadTime(text.c_str(), keys.time);
    }
}

// A regular file only: a link, a FIFO or a device is not opened as a report.
int OpenReport(const char* path, unsigned lockTimeoutMs) {
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. The type is then checked on
    // the descriptor, so it is that of the very file being read.
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    // A report another process holds is read all the same once the wait is over.
    flocktimed(descriptor, LOCK_SH | LOCK_NB, lockTimeoutMs);
    return descriptor;
}

ReportKeys ReadReport(const char* path, const char* executablePath, unsigned lockTimeoutMs) {
    ReportKeys keys;
    const int descriptor = OpenReport(path, lockTimeoutMs);
    // Keys without a match or a time drop the file from both maxima.
    if (descriptor < 0)
        return keys;
    LReadFileBuffered reader(descriptor);
    char line[kLineSize];
    while (reader.ReadLine(line, sizeof line))
        ReadLineKey(line, executablePath, keys);
    close(descriptor);
    return keys;
}

} // namespace

bool LCrashReportFindLatest(const char* folder, const char* executablePath, char* out,
                            unsigned lockTimeoutMs) {
    out[0] = 0;
    bool anyTime = false;
    ReportTime newest = 0;
    bool found = false;
    ReportTime foundTime = 0;
    std::string foundPath;
    LFile::FolderIterator files;
    size_t count = 0;
    for (bool more = files.Open(folder, "*"); more && count < kLCrashReportsMaxFiles;
         more = files.Next()) {
        const char* name = files.GetFileName();
        if (strncmp(name, kLCrashReportPrefix, strlen(kLCrashReportPrefix)) != 0)
            continue;
        // Counts only files with the prefix, so other files in the folder do not use up the limit.
        ++count;
        char path[kLFixedBufferSize];
        if (!LFile::MakeFilePathWhole(path, folder, name, ""))
            continue;
        const ReportKeys keys = ReadReport(path, executablePath, lockTimeoutMs);
        if (keys.hasTime && (!anyTime || keys.time > newest)) {
            newest = keys.time;
            anyTime = true;
        }
        // Of matching reports with equal times, the one listed last wins.
        if (keys.All() && keys.hasTime && (!found || keys.time >= foundTime)) {
            found = true;
            foundTime = keys.time;
            foundPath = path;
        }
    }
    // If a matching report is from 10:00 and another version's from 11:00, the times differ and
    // nothing is returned.
    if (!found || foundTime != newest)
        return false;
    // The path came from a buffer of kLFixedBufferSize, so out must hold as many bytes.
    strcpy(out, foundPath.c_str());
    return true;
}

bool LMacGetLatestCrashReport(char* out) {
    char folder[kLFixedBufferSize], executable[PATH_MAX];
    LCrashReportsFolder(folder);
    const ssize_t n = readlink("/proc/self/exe", executable, sizeof executable - 1);
    // If the link cannot be read, the path is "", which PathMatches refuses, so no report is
    // found.
    executable[n > 0 ? n : 0] = 0;
    return folder[0] && LCrashReportFindLatest(folder, executable, out);
}
