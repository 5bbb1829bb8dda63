/*
 * Starts other programs in two ways. OpenPipe spawns a child of this process with pipes or
 * /dev/null as its standard streams, and LRunCommandAndGetOutputAsString builds on it, reading to
 * the end of the output and then reaping the child under one deadline. LUnixStartDetached forks
 * twice instead, so that the program is nobody's child here, and learns through a close-on-exec
 * pipe whether it started. Both take the file to run from ProgramPath. Whoever calls OpenPipe must
 * close the descriptors received and reap the pid.
 */
#include "llib/gen/LUnixCommand.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadBlockSize = 4096;
constexpr auto kFirstExitPoll = std::chrono::milliseconds(1);
constexpr auto kLongestExitPoll = std::chrono::milliseconds(50);
constexpr int kExecFailedStatus = 127;

// A folder can pass the access test too, as its execute bit means search permission, hence the
// test for a regular file.
bool IsRunnableFile(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0;
}

// The search path; the system's default when PATH is not set.
const char* SearchPath(char* fallback, size_t size) {
    const char* path = getenv("PATH");
    if (path)
        return path;
    // confstr returns the size it needs with the NUL, so a larger figure than size means the list
    // was cut. The empty list then finds nothing.
    size_t needed = confstr(_CS_PATH, fallback, size);
    return needed > 0 && needed <= size ? fallback : "";
}

// Looks name up in each absolute folder of the colon-separated list.
bool FindInFolders(char* out, const char* folders, const char* name) {
    size_t nameLength = strlen(name);
    while (*folders) {
        // Empty and relative entries are passed over, so the current folder is not searched
        // through them: "/usr/bin::bin" looks in /usr/bin only.
        size_t length = strcspn(folders, ":");
        // A folder, a "/" and the name must fit whole: a cut path names another file.
        if (folders[0] == '/' && length + 1 + nameLength < kLFixedBufferSize) {
            memcpy(out, folders, length);
            out[length] = '/';
            memcpy(out + length + 1, name, nameLength + 1);
            if (IsRunnableFile(out))
                return true;
        }
        folders += length;
        if (*folders == ':')
            ++folders;
    }
    out[0] = 0;
    return false;
}

// Resetting to -1 makes a second call harmless; OpenPipe relies on this when it closes the child's
// ends first and then the whole pipe on failure.
void CloseIfOpen(int& descriptor) {
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

struct PipeEnds {
    int read = -1;
    int write = -1;

    bool Open() {
        int ends[2];
        // Close-on-exec keeps other programs started meanwhile from inheriting an end; a stray
        // copy of a write end would hold back the end of the output. The copies that dup2 makes
        // for the child lose the flag and survive.
        if (pipe2(ends, O_CLOEXEC) != 0)
            return false;
        read = ends[0];
        write = ends[1];
        return true;
    }
    void Close() {
        CloseIfOpen(read);
        CloseIfOpen(write);
    }
};

// A child starts with no blocked signals and the default action for SIGPIPE, whatever
// this process set for itself.
void SetChildSignals(posix_spawnattr_t& attributes) {
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the default actions set above take effect only with these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// Standard error is not redirected, so the program shares that of this process.
bool Spawn(pid_t& pid, const char* path, const char* const* arguments, const PipeEnds* output,
           const PipeEnds* input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output)
        posix_spawn_file_actions_adddup2(&actions, output->write, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (input)
        posix_spawn_file_actions_adddup2(&actions, input->read, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    SetChildSignals(attributes);
    // posix_spawn returns an error number and does not report through errno, so 0 is the only
    // success.
    int failed = posix_spawn(&pid, path, &actions, &attributes, const_cast<char* const*>(arguments),
                             environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0;
}

// Never negative, because poll takes a negative timeout as waiting for ever.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Appends what the descriptor gives until its end; false when the deadline came first.
bool ReadUntilEnd(int descriptor, LStringLongTemplate<char>& out, Clock::time_point deadline) {
    char block[kReadBlockSize];
    for (;;) {
        pollfd waiting = {descriptor, POLLIN, 0};
        int ready = poll(&waiting, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return false;
        // A poll error other than an interruption counts as the end of the output, not as a
        // timeout; the caller goes on to wait for the child.
        if (ready < 0)
            return true;
        ssize_t n = read(descriptor, block, sizeof block);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return true;
        out.Append(block, static_cast<size_t>(n));
    }
}

// Reaps the child; false when it is still running at the deadline. A child that another
// part of the process reaped already counts as ended.
bool WaitForEnd(pid_t child, Clock::time_point deadline) {
    // There is no waitpid with a timeout, so the child is polled with pauses of 1, 2, 4, 8, 16, 32
    // and then 50 ms: a short program is noticed quickly and a long one costs little.
    auto pause = kFirstExitPoll;
    for (;;) {
        pid_t reaped = waitpid(child, nullptr, WNOHANG);
        if (reaped == child || (reaped < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestExitPoll);
    }
}

// SIGKILL cannot be caught or ignored, so the blocking wait that follows ends; without it the
// child would stay as a zombie.
void KillAndReap(pid_t child) {
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The forked child of LUnixStartDetached: forks the program and leaves at once, so the
// program is adopted by the system. Only async-signal-safe calls from here on.
[[noreturn]] void StartGrandchild(const char* path, const char* const* arguments, int status,
                                  bool quiet) {
    pid_t grandchild = fork();
    // The exit status tells LUnixStartDetached whether the second fork worked. _exit leaves alone
    // the stdio buffers and exit handlers copied from the parent.
    if (grandchild != 0)
        _exit(grandchild < 0 ? EXIT_FAILURE : EXIT_SUCCESS);
    setsid();
    // A signal mask and ignored signals pass through execve, so both are put back before it.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    int input = open("/dev/null", O_RDONLY);
    // When standard input was closed, open may return descriptor 0 itself; closing it then would
    // undo the redirection.
    if (input >= 0 && input != STDIN_FILENO) {
        dup2(input, STDIN_FILENO);
        close(input);
    }
    if (quiet) {
        int output = open("/dev/null", O_WRONLY);
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
            if (output > STDERR_FILENO)
                close(output);
        }
    }
    // execve returns only on failure. On success it closes the status pipe by its close-on-exec
    // flag, which the waiting parent reads as the end.
    execve(path, const_cast<char* const*>(arguments), environ);
    int error = errno;
    ssize_t written = write(status, &error, sizeof error);
    (void)written;
    _exit(kExecFailedStatus);
}

// The file to start for a program name: an absolute name as it is (never cut into
// another path), any other name as PATH finds it; null when there is none.
const char* ProgramPath(const char* const* arguments, char* found) {
    // The result points into arguments or into found, so found, of kLFixedBufferSize bytes, must
    // live as long as the path is used.
    const char* name = arguments ? arguments[0] : nullptr;
    if (name && name[0] == '/')
        return name;
    LUnixExecutableGetAbsolutePath(found, name);
    return found[0] ? found : nullptr;
}

} // namespace

void LUnixExecutableGetAbsolutePath(char* out, const char* name) {
    out[0] = 0;
    if (!name || !name[0])
        return;
    if (name[0] == '/') {
        utf8strlcpy(out, name, kLFixedBufferSize);
        return;
    }
    if (strchr(name, '/'))
        return;
    char fallback[kLFixedBufferSize];
    FindInFolders(out, SearchPath(fallback, sizeof fallback), name);
}

bool OpenPipe(pid_t& pid, int& readDescriptor, int& writeDescriptor, const char* const* arguments) {
    pid = -1;
    char found[kLFixedBufferSize];
    const char* path = ProgramPath(arguments, found);
    if (!path)
        return false;
    // Negative values are read as requests before anything is opened.
    // LRunCommandAndGetOutputAsString passes -1 and kLPipeNotAsked, which makes an output pipe and
    // no input pipe.
    bool wantsOutput = readDescriptor < 0, wantsInput = writeDescriptor < 0;
    PipeEnds output, input;
    bool started =
        (!wantsOutput || output.Open()) && (!wantsInput || input.Open()) &&
        Spawn(pid, path, arguments, wantsOutput ? &output : nullptr, wantsInput ? &input : nullptr);
    // The child has its own copies by now. If this process kept the write end of the output,
    // reading it would never come to an end.
    CloseIfOpen(output.write);
    CloseIfOpen(input.read);
    if (!started) {
        pid = -1;
        output.Close();
        input.Close();
        return false;
    }
    if (wantsOutput)
        readDescriptor = output.read;
    if (wantsInput)
        writeDescriptor = input.write;
    return true;
}

bool LRunCommandAndGetOutputAsString(LStringLongTemplate<char>& out, const char* const* arguments,
                                     unsigned timeoutMs) {
    out.Empty();
    // One deadline covers both reading and waiting: if the output ends after 20 of 30 seconds, the
    // program has 10 left to exit.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pid_t child;
    int output = -1, input = kLPipeNotAsked;
    if (!OpenPipe(child, output, input, arguments))
        return false;
    bool ended = ReadUntilEnd(output, out, deadline);
    close(output);
    // The end of the output is not the end of the program, which may close its output and run on;
    // it is still waited for, and killed at the deadline.
    ended = ended && WaitForEnd(child, deadline);
    if (!ended)
        KillAndReap(child);
    return ended;
}

bool LUnixStartDetached(const char* const* arguments, bool quiet) {
    char found[kLFixedBufferSize];
    // The path is looked up before the fork, because the child may make only async-signal-safe
    // calls and the PATH search is not limited to those.
    const char* path = ProgramPath(arguments, found);
    PipeEnds status;
    if (!path || !status.Open())
        return false;
    pid_t child = fork();
    if (child == 0)
        StartGrandchild(path, arguments, status.write, quiet);
    // Without this the read below would wait for ever on the write end held here.
    CloseIfOpen(status.write);
    int childStatus = 0;
    bool forked = child > 0;
    // This reaps the first child, which leaves right after its own fork, so the wait is short
    // however long the program runs.
    while (forked && waitpid(child, &childStatus, 0) < 0)
        if (errno != EINTR)
            forked = false;
    // The status pipe ends without a word once the program runs; a failed start writes
    // its error.
    int error = 0;
    ssize_t n;
    while ((n = read(status.read, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    status.Close();
    // n is also 0 when a fork failed and nobody wrote, so the end of the pipe counts only together
    // with a first child that exited with success.
    return forked && WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == EXIT_SUCCESS && n == 0;
}
