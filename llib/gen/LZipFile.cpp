#include "llib/gen/LZipFile.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LPrintf.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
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
    // The tool takes a folder that begins with '-' for an option.
    const char* prefix = destinationFolder[0] == '-' ? "./" : "";
    char destination[kLFixedBufferSize];
    if (tplsnprintf(destination, sizeof destination, "%s%s", prefix, destinationFolder) !=
        strlen(prefix) + strlen(destinationFolder))
        return false;
    return RunUnzip({"-o", "-d", destination, kArchiveName}, archive.Get(), nullptr);
}

bool LZipFileExtractAllFiles(const char* archivePath, const char* destinationFolder) {
    LZipFile zip(archivePath);
    return zip.ExtractAllFiles(destinationFolder);
}
