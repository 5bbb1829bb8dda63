#include "llib/unix/LProcessRun.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Starts the program with its standard input on a pipe and closes the pipe's writing
// end at once, so that the program reads an empty input. Answers the child's id, or -1.
pid_t SpawnWithEmptyInput(char* const* arguments) {
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return -1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    pid_t child;
    const int error = posix_spawn(&child, arguments[0], &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);

    close(input[0]);
    close(input[1]);
    return error == 0 ? child : -1;
}

} // namespace

void* ProcessRunThreadCallback(void* data) {
    ProcessRunData* run = static_cast<ProcessRunData*>(data);
    run->result = kLProcessDone;
    run->exitCode = -1;

    const pid_t child =
        run->arguments.GetCount() > 0 ? SpawnWithEmptyInput(run->arguments.GetItems()) : -1;
    if (child < 0) {
        run->result = kLProcessFailed;
    } else {
        int status;
        pid_t waited;
        do
            waited = waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        if (waited < 0 && errno != ECHILD)
            run->result = kLProcessFailed;
        else if (waited == child && WIFEXITED(status))
            run->exitCode = WEXITSTATUS(status);
    }

    run->done.Set();
    run->release.WaitSignal(kLWaitForever);
    delete run;
    return nullptr;
}
