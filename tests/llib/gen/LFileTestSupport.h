#pragma once
// Small helpers of the file tests: fixture files written and read back with the standard
// library, and a lock held by a second process.

#include "llib/gen/LFileLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tallion_test {

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// Lock time-outs last a hundredth of their length while it lives, so that a test that
// waits out a held lock takes milliseconds. One test keeps the real schedule.
class ShortLockWaits {
public:
    static constexpr unsigned kDivisor = 100;
    ShortLockWaits() { LFileLockSetWaitDivisor(kDivisor); }
    ~ShortLockWaits() { LFileLockSetWaitDivisor(1); }
    ShortLockWaits(const ShortLockWaits&) = delete;
    ShortLockWaits& operator=(const ShortLockWaits&) = delete;
};

// A forked child runs hold (which takes a lock, or a claim) and keeps what it took until
// Release, or for releaseAfterMs when that is not negative; beforeRelease runs in the child
// just before it lets go.
class HeldByChild {
public:
    explicit HeldByChild(const std::function<bool()>& hold, int releaseAfterMs = -1,
                         const std::function<void()>& beforeRelease = {}) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            ADD_FAILURE() << "pipe";
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(release[1]);
            const char held = hold() ? 1 : 0;
            if (write(ready[1], &held, 1) != 1 || !held)
                _exit(1);
            pollfd wait{release[0], POLLIN, 0};
            poll(&wait, 1, releaseAfterMs);
            if (beforeRelease)
                beforeRelease();
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_releaseDescriptor = release[1];
        char held = 0;
        if (read(ready[0], &held, 1) != 1 || !held)
            ADD_FAILURE() << "the child holds nothing";
        close(ready[0]);
    }
    ~HeldByChild() { Release(); }
    HeldByChild(const HeldByChild&) = delete;
    HeldByChild& operator=(const HeldByChild&) = delete;

    void Release() {
        if (m_pid <= 0)
            return;
        close(m_releaseDescriptor);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_releaseDescriptor = -1;
};

// flock(operation) of path (created) held by a child. With releasedMarker, the child
// creates that file just before it lets the lock go.
class LockHeldByChild : public HeldByChild {
public:
    LockHeldByChild(const std::string& path, int operation, int releaseAfterMs = -1,
                    const std::string& releasedMarker = "")
        : HeldByChild(
              [&] {
                  const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
                  return fd >= 0 && flock(fd, operation) == 0;
              },
              releaseAfterMs,
              [&] {
                  if (!releasedMarker.empty())
                      close(open(releasedMarker.c_str(), O_WRONLY | O_CREAT, 0666));
              }) {}
};

// Whether another open of path could take flock(operation) now (the lock is let go at once).
inline bool LockIsFree(const std::string& path, int operation) {
    const int fd = open(path.c_str(), O_RDONLY);
    const bool free = fd >= 0 && flock(fd, operation | LOCK_NB) == 0;
    if (fd >= 0)
        close(fd);
    return free;
}

// Runs a program with an argument vector in folder (the current one when empty);
// answers its exit code (-1 when it did not end normally) and collects its output.
inline int RunProgram(const std::vector<std::string>& arguments, const std::string& folder = "",
                      std::string* output = nullptr) {
    // Made before the fork: a child of a process with other threads may only make system
    // calls until it runs the program (another thread may hold the allocator's lock).
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return -1;
    }
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    std::string collected;
    char block[4096];
    for (ssize_t n; (n = read(ends[0], block, sizeof block)) > 0;)
        collected.append(block, static_cast<size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (output)
        *output = collected;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tallion_test
