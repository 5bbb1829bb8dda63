#pragma once
// Runs work in forked processes that start together, to make writers of one shared file
// meet.

#include "llib/gen/LFileUpdateLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tallion_test {

// Forks count children that wait until all exist, then run work(index) and exit with 0
// when it answered true. Answers whether every child did.
inline bool RunInProcessesAtOnce(int count, const std::function<bool(int)>& work) {
    int start[2];
    if (pipe(start) != 0)
        return false;
    // The children allocate: no other thread may be inside the allocator when they fork.
    LFileWaitForLaterCloses();
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t child = fork();
        if (child == 0) {
            close(start[1]);
            char byte;
            // The parent's close of the other end lets every child go at once.
            while (read(start[0], &byte, 1) > 0) {
            }
            _exit(work(i) ? 0 : 1);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    bool all = true;
    for (pid_t child : children) {
        int status = 0;
        all = waitpid(child, &status, 0) == child && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0 && all;
    }
    return all;
}

// Runs work in one forked child and answers whether it answered true.
inline bool RunInProcess(const std::function<bool()>& work) {
    return RunInProcessesAtOnce(1, [&](int) { return work(); });
}

} // namespace tallion_test
