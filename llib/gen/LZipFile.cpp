#include "llib/gen/LZipFile.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LPrintf.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kUnzipTool = "/usr/bin/unzip";
// The archive reaches the tool as this descriptor, named by kArchiveName.
constexpr int kArchiveDescriptor = 3;
constexpr const char* kArchiveName = "/dev/fd/3";
constexpr int kFirstSpareDescriptor = 10;
// In the tool's verbose listing: the mode of an entry that is a symbolic link (0120000).
constexpr const char* kSymbolicLinkAttributes = "  Unix file attributes (12";
// Variables that would add options to every run of the tool, and the locale variables:
// the tool runs in a UTF-8 locale whatever ours is, or it mangles non-ASCII names.
constexpr const char* kReplacedVariables[] = {
    "UNZIP=", "UNZIPOPT=", "ZIPINFO=", "ZIPINFOOPT=", "LC_ALL=", "LC_CTYPE=", "LANGUAGE="};
char kToolLocale[] = "LC_ALL=C.UTF-8";

bool IsReplacedVariable(const char* entry) {
    for (const char* variable : kReplacedVariables)
        if (strncmp(entry, variable, strlen(variable)) == 0)
            return true;
    return false;
}

std::vector<char*> ToolEnvironment() {
    std::vector<char*> environment;
    for (char** entry = environ; entry && *entry; ++entry)
        if (!IsReplacedVariable(*entry))
            environment.push_back(*entry);
    environment.push_back(kToolLocale);
    environment.push_back(nullptr);
    return environment;
}

void ReadAll(int descriptor, LStringLongTemplate<char>& output) {
    char block[4096];
    for (;;) {
        ssize_t n = read(descriptor, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        output.Append(block, static_cast<size_t>(n));
    }
}

bool WaitForSuccess(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the tool with these arguments (after its name), the archive as descriptor 3, no
// input, and its output collected in output (dropped when output is null). True when it
// ended normally with exit code 0.
bool RunUnzip(std::vector<const char*> arguments, int archive, LStringLongTemplate<char>* output) {
    arguments.insert(arguments.begin(), kUnzipTool);
    arguments.push_back(nullptr);
    LFileDescriptor archiveCopy(fcntl(archive, F_DUPFD_CLOEXEC, kFirstSpareDescriptor));
    int pipeEnds[2] = {-1, -1};
    if (!archiveCopy.IsOpen() || (output && pipe2(pipeEnds, O_CLOEXEC) != 0))
        return false;
    LFileDescriptor readEnd(pipeEnds[0]), writeEnd(pipeEnds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output)
        posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, archiveCopy.Get(), kArchiveDescriptor);
    std::vector<char*> environment = ToolEnvironment();
    pid_t child = -1;
    int failed = posix_spawn(&child, kUnzipTool, &actions, nullptr,
                             const_cast<char* const*>(arguments.data()), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;
    writeEnd.Close();
    if (output)
        ReadAll(readEnd.Get(), *output);
    return WaitForSuccess(child);
}

// Every line of the name listing must name a place inside the destination.
bool AreEntryNamesInside(LStringLongTemplate<char>& names) {
    char* line = names.GetData();
    while (line && *line) {
        char* end = strchr(line, '\n');
        if (end)
            *end = 0;
        if (*line && !LFile::IsRelativePathInside(line))
            return false;
        line = end ? end + 1 : nullptr;
    }
    return true;
}

bool IsArchiveSafe(int archive) {
    LStringLongTemplate<char> names, details;
    if (!RunUnzip({"-Z1", kArchiveName}, archive, &names) ||
        !RunUnzip({"-Z", "-v", kArchiveName}, archive, &details))
        return false;
    return AreEntryNamesInside(names) && !strstr(details.c_str(), kSymbolicLinkAttributes);
}

// Private modes for what came out of the archive, whatever modes it carries: its files
// are the user's alone and never executable. False when something is neither a file nor
// a folder.
constexpr mode_t kExtractedFileMode = 0600;
constexpr mode_t kExtractedFolderMode = 0700;

// The names in an open folder, "." and ".." left out.
bool ListFolder(int folder, std::vector<std::string>& names) {
    int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!listing) {
        if (copy >= 0)
            close(copy);
        return false;
    }
    rewinddir(listing);
    while (const dirent* entry = readdir(listing))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(listing);
    return true;
}

int OpenSubFolder(int folder, const char* name) {
    return openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool MakePrivate(int folder) {
    std::vector<std::string> names;
    if (fchmod(folder, kExtractedFolderMode) != 0 || !ListFolder(folder, names))
        return false;
    for (const std::string& name : names) {
        struct stat status;
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISREG(status.st_mode)) {
            if (fchmodat(folder, name.c_str(), kExtractedFileMode, 0) != 0)
                return false;
            continue;
        }
        LFileDescriptor sub(S_ISDIR(status.st_mode) ? OpenSubFolder(folder, name.c_str()) : -1);
        if (!sub.IsOpen() || !MakePrivate(sub.Get()))
            return false;
    }
    return true;
}

// Whether every entry of the extracted folder can take its place in the destination: a
// folder goes where there is nothing or a folder, a file where there is no folder (a file
// or a link there is replaced, the link itself, never what it points to).
bool CanMoveInto(int from, int to) {
    std::vector<std::string> names;
    if (!ListFolder(from, names))
        return false;
    for (const std::string& name : names) {
        struct stat source, target;
        if (fstatat(from, name.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (fstatat(to, name.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return false;
            continue;
        }
        if (S_ISDIR(source.st_mode) != S_ISDIR(target.st_mode))
            return false;
        if (!S_ISDIR(source.st_mode))
            continue;
        LFileDescriptor subFrom(OpenSubFolder(from, name.c_str()));
        LFileDescriptor subTo(OpenSubFolder(to, name.c_str()));
        if (!subFrom.IsOpen() || !subTo.IsOpen() || !CanMoveInto(subFrom.Get(), subTo.Get()))
            return false;
    }
    return true;
}

// Moves every entry into the destination: a folder that is not there yet moves whole.
// Folders of the destination are entered without following links, so a link put there
// meanwhile stops the move instead of leading it elsewhere.
bool MoveInto(int from, int to) {
    std::vector<std::string> names;
    if (!ListFolder(from, names))
        return false;
    for (const std::string& name : names) {
        struct stat target;
        if (fstatat(to, name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(target.st_mode)) {
            LFileDescriptor subFrom(OpenSubFolder(from, name.c_str()));
            LFileDescriptor subTo(OpenSubFolder(to, name.c_str()));
            if (!subFrom.IsOpen() || !subTo.IsOpen() || !MoveInto(subFrom.Get(), subTo.Get()))
                return false;
            continue;
        }
        if (renameat(from, name.c_str(), to, name.c_str()) != 0)
            return false;
    }
    return true;
}

// A new private folder beside (or, when it exists, inside) destination, on the same file
// system, so that what is extracted there can be renamed into place.
bool MakeStagingFolder(const char* destination, bool destinationExists, char* staging) {
    char parent[kLFixedBufferSize];
    if (destinationExists)
        utf8strlcpy(parent, destination, sizeof parent);
    else
        LFile::_GetFolderFromPath(parent, destination);
    if (!parent[0])
        utf8strlcpy(parent, ".", sizeof parent);
    else if (!destinationExists && !LFile::IsFolder(parent))
        LFile::CreateFolderTree(parent);
    return LFile::MakeFilePathWhole(staging, parent, ".unzip-XXXXXX", "") && mkdtemp(staging);
}

} // namespace

LZipFile::LZipFile(const char* archivePath) {
    Clear();
    utf8strlcpy(m_szPath, archivePath, sizeof m_szPath);
}

void LZipFile::Clear() {
    m_szPath[0] = 0;
}

bool LZipFile::ExtractAllFiles(const char* destinationFolder) {
    LFileDescriptor archive(open(m_szPath, O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!archive.IsOpen() || fstat(archive.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        !destinationFolder[0] || !IsArchiveSafe(archive.Get()))
        return false;
    // Into a fresh private folder; the tool sees no file of the destination.
    struct stat destinationStatus;
    bool exists = stat(destinationFolder, &destinationStatus) == 0;
    if (exists && !S_ISDIR(destinationStatus.st_mode))
        return false;
    char staging[kLFixedBufferSize];
    if (!MakeStagingFolder(destinationFolder, exists, staging))
        return false;
    // The tool takes a folder that begins with '-' for an option.
    const char* prefix = staging[0] == '-' ? "./" : "";
    char stagingArgument[kLFixedBufferSize];
    bool extracted = tplsnprintf(stagingArgument, sizeof stagingArgument, "%s%s", prefix,
                                 staging) == strlen(prefix) + strlen(staging) &&
                     RunUnzip({"-o", "-d", stagingArgument, kArchiveName}, archive.Get(), nullptr);
    LFileDescriptor from(extracted ? open(staging, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    extracted = from.IsOpen() && MakePrivate(from.Get());
    // Into place only when everything came out.
    bool moved = false;
    if (extracted && !exists) {
        moved = rename(staging, destinationFolder) == 0;
    } else if (extracted) {
        LFileDescriptor to(open(destinationFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        moved = to.IsOpen() && CanMoveInto(from.Get(), to.Get()) && MoveInto(from.Get(), to.Get());
    }
    if (!moved || exists)
        LFile::DeleteFolderTreeAlways(staging);
    return moved;
}

bool LZipFileExtractAllFiles(const char* archivePath, const char* destinationFolder) {
    LZipFile zip(archivePath);
    return zip.ExtractAllFiles(destinationFolder);
}
