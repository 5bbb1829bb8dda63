/*
 * Answers questions about memory and running programs from the text files under /proc, with the
 * sysinfo and getrlimit calls beside them. ReadSmallFile does the file reading for the memory
 * figures and the command names alike. Failures give 0, false, an empty text or
 * kLMemorySizeUnknown, depending on the function, and nothing is cached between calls.
 */
#include "llib/gen/LSystemFigures.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

constexpr const char* kMemoryInfoFile = "/proc/meminfo";
constexpr const char* kAvailableMemoryField = "MemAvailable:";
constexpr const char* kOwnMemoryFile = "/proc/self/statm";
constexpr const char* kProcessFolder = "/proc";
// The kernel keeps this many bytes of a command name.
constexpr size_t kCommandNameLength = 15;
constexpr unsigned long long kBytesPerKilobyte = 1024;
constexpr size_t kMemoryInfoSize = 8192;

// Reads a small file whole into buffer (size bytes with the NUL); false when it cannot
// be opened or read.
bool ReadSmallFile(const char* path, char* buffer, size_t size) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    size_t length = 0;
    // One read may return only part of the file, so reading goes on until the end, an error or a
    // full buffer. An interrupted read is tried again, and a longer file is cut at size - 1 bytes.
    while (length + 1 < size) {
        ssize_t n = read(descriptor, buffer + length, size - 1 - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        length += static_cast<size_t>(n);
    }
    close(descriptor);
    buffer[length] = 0;
    // An empty file counts as a failure.
    return length > 0;
}

bool ReadMemoryInfoField(const char* field, unsigned long long& bytes) {
    char text[kMemoryInfoSize];
    if (!ReadSmallFile(kMemoryInfoFile, text, sizeof text))
        return false;
    for (const char* line = text; line;) {
        // The field is compared only at the start of a line, so the same text further along does
        // not match.
        if (strncmp(line, field, strlen(field)) == 0) {
            // The number is in kilobytes: "MemAvailable:    2048 kB" gives 2,097,152. strtoull
            // skips the blanks and stops before the unit.
            bytes = strtoull(line + strlen(field), nullptr, 10) * kBytesPerKilobyte;
            return true;
        }
        line = strchr(line, '\n');
        if (line)
            ++line;
    }
    return false;
}

// The word struct is needed because the function sysinfo hides the type of the same name.
bool ReadSystemFigures(struct sysinfo& figures) {
    return sysinfo(&figures) == 0;
}

// One of the process's memory figures (statm's fields: 0 virtual, 1 resident) in bytes;
// 0 when it cannot be read.
unsigned long long OwnMemoryField(int field) {
    char text[kLFixedBufferSize];
    if (!ReadSmallFile(kOwnMemoryFile, text, sizeof text))
        return 0;
    char* at = text;
    // This reads field 0, and each turn of the loop below reads one field further, as strtoull
    // leaves at behind the number. Field 1 therefore takes one turn.
    unsigned long long pages = strtoull(at, &at, 10);
    for (int i = 0; i < field; ++i)
        pages = strtoull(at, &at, 10);
    long pageSize = sysconf(_SC_PAGESIZE);
    // The file counts pages: 300 pages of 4,096 bytes are 1,228,800 bytes. If the page size cannot
    // be had, the result is 0.
    return pages * static_cast<unsigned long long>(pageSize > 0 ? pageSize : 0);
}

// The process's virtual size; 0 when it cannot be read.
unsigned long long OwnVirtualSize() {
    return OwnMemoryField(0);
}

// Folders of processes have their numeric id as a name; this passes over entries such as "self"
// and "meminfo".
bool IsProcessFolderName(const char* name) {
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

bool ReadCommandName(const char* process, char* out, size_t size) {
    char path[kLFixedBufferSize];
    tplsnprintf(path, sizeof path, "%s/%s/comm", kProcessFolder, process);
    // A process can end between the listing and this read, so a failure here just means that it
    // does not match.
    if (!ReadSmallFile(path, out, size))
        return false;
    // The kernel ends the name with a newline, which would spoil the comparison.
    out[strcspn(out, "\n")] = 0;
    return true;
}

} // namespace

// The figure is for physical memory that can be had, not for address space. The kernel's own
// estimate is preferred; without it, free and buffer memory are added up.
unsigned long long LMemoryGetAvailableVirtualMemorySize() {
    unsigned long long bytes;
    if (ReadMemoryInfoField(kAvailableMemoryField, bytes))
        return bytes;
    struct sysinfo figures;
    if (!ReadSystemFigures(figures))
        return 0;
    // sysinfo counts in units of mem_unit bytes. The cast comes first so that the sum and product
    // are computed in the wide type.
    return (static_cast<unsigned long long>(figures.freeram) + figures.bufferram) *
           figures.mem_unit;
}

unsigned long long LMemoryGetFreeHeapSize() {
    rlimit limit;
    if (getrlimit(RLIMIT_DATA, &limit) != 0)
        return kLMemorySizeUnknown;
    unsigned long long available = LMemoryGetAvailableVirtualMemorySize();
    if (limit.rlim_cur == RLIM_INFINITY)
        return available;
    // The whole virtual size is taken as used, and the difference stops at 0. With a limit of
    // 1,000 MB, 300 MB used and 500 MB available, 700 MB are left under the limit and the answer
    // is 500 MB.
    unsigned long long used = OwnVirtualSize();
    unsigned long long left = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    return left < available ? left : available;
}

unsigned long long LMemoryGetLargestFreeRegionSize() {
    struct sysinfo figures;
    if (!ReadSystemFigures(figures))
        return 0;
    // This is the total of free memory; no single region is measured.
    return static_cast<unsigned long long>(figures.freeram) * figures.mem_unit;
}

unsigned long long LMemoryGetOwnResidentSize() {
    return OwnMemoryField(1);
}

// Compares name, case included, with each process's command name, not with its path. The calling
// process is among those looked at.
bool LIsApplicationRunning(const char* name) {
    char wanted[kLFixedBufferSize];
    utf8strlcpy(wanted, name, sizeof wanted);
    // A longer name could not equal any name that the kernel has cut to 15 bytes, so the folder is
    // not searched.
    if (!wanted[0] || strlen(wanted) > kCommandNameLength)
        return false;
    DIR* processes = opendir(kProcessFolder);
    if (!processes)
        return false;
    bool found = false;
    while (!found) {
        dirent* entry = readdir(processes);
        if (!entry)
            break;
        char command[kLFixedBufferSize];
        // The order matters: files are opened only for numeric names, and command is compared only
        // after it has been filled.
        found = IsProcessFolderName(entry->d_name) &&
                ReadCommandName(entry->d_name, command, sizeof command) &&
                strcmp(command, wanted) == 0;
    }
    closedir(processes);
    return found;
}

void LGetInstalledApplicationResourcesFolder(char* out, size_t size) {
    if (size == 0)
        return;
    char folder[kLFixedBufferSize];
    LFile::GetResourcesFolder(folder);
    // A path that is not an existing folder is reported as an empty text, so the caller needs to
    // test only for that.
    if (!LFile::IsFolder(folder))
        folder[0] = 0;
    LCharsetsCopyCut(out, size, folder, strlen(folder));
}
