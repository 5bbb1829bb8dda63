/*
 * Runs the service and the pipe tool as real child processes and watches them from outside,
 * through output files, exit statuses, day logs and the pipe. ServiceProcess and RunPipeTool both
 * start their child with SpawnWithOutput and reap it with WaitPid. Waiting is done by polling
 * against a steady-clock deadline. A ServiceProcess owns its child through m_pid, which is
 * positive while there is a process to signal or reap. Spawn has to come first, because it also
 * names the files that Output and Errors read.
 */
#include "tests/app/web/ServiceTestSupport.h"

#include "app/web/ServiceMain.h"
#include "tests/app/web/ServicePipeClient.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The program and the pipe tool in this build (written by the build).
extern const char kTallionProgram[];
extern const char kPipeTool[];

extern char** environ;

namespace tallion_test {

using namespace std::chrono_literals;

const char* TallionProgram() {
    return kTallionProgram;
}

// An inherited QT_QPA_PLATFORM is dropped before the new one is appended, so the child never sees
// two entries for it. rfind with position 0 is a prefix test: "DISPLAY=:0" goes, "MY_DISPLAY=:0"
// stays.
std::vector<std::string> ServiceEnvironment() {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            text.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        result.push_back(text);
    }
    result.push_back("QT_QPA_PLATFORM=xcb");
    return result;
}

// The condition is tested before the deadline, so it runs at least once even with a zero timeout.
bool WaitUntil(const std::function<bool()>& condition, ServiceClock::duration timeout) {
    auto deadline = ServiceClock::now() + timeout;
    while (!condition()) {
        if (ServiceClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A file that cannot be opened reads as an empty string, which lets callers poll for text before
// the file exists.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string ServiceDayLogs(const std::string& folder) {
    std::string text;
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory))
            if (strstr(entry->d_name, " Service"))
                text += ReadWholeFile(folder + "/" + entry->d_name);
        closedir(directory);
    }
    return text;
}

namespace {

// posix_spawn does not search PATH, so the first argument has to be a usable path. Returns -1 when
// the start fails.
pid_t SpawnWithOutput(const std::vector<std::string>& arguments, const std::string& output,
                      const std::string& errors,
                      const std::vector<std::string>& givenEnvironment = {}) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Kept in a local because envp holds pointers into these strings until posix_spawn returns.
    auto environment = givenEnvironment.empty() ? ServiceEnvironment() : givenEnvironment;
    std::vector<char*> envp;
    for (const auto& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Gives the exit code, or 128 plus the signal number: exit(3) gives 3, SIGKILL gives 137. Only a
// time-out or a failed wait gives -1, so any result from 0 up means the child is reaped.
int WaitPid(pid_t pid, ServiceClock::duration timeout) {
    auto deadline = ServiceClock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (ServiceClock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(5ms);
    }
}

} // namespace

std::string RunPipeTool(const std::vector<std::string>& arguments, int& status) {
    static int count = 0;
    // The process id and the counter keep the files of parallel test processes and of successive
    // calls apart.
    std::string output =
        "/tmp/pipe_tool_" + std::to_string(getpid()) + "_" + std::to_string(++count);
    std::vector<std::string> argv{kPipeTool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_t pid = SpawnWithOutput(argv, output, "/dev/null");
    status = pid > 0 ? WaitPid(pid, 60s) : -1;
    std::string text = ReadWholeFile(output);
    unlink(output.c_str());
    return text;
}

ServiceProcess::~ServiceProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        WaitPid(m_pid, 10s);
    }
}

bool ServiceProcess::Spawn(const std::string& folder, const std::vector<std::string>& extra,
                           const std::vector<std::string>& prefix,
                           const std::vector<std::string>& environment) {
    static int count = 0;
    // The counter is shared by all instances, so a second service in the same folder does not
    // overwrite the first one's output.
    std::string stem = folder + "/service" + std::to_string(++count);
    m_output = stem + ".out";
    m_errors = stem + ".err";
    std::vector<std::string> argv = prefix;
    argv.push_back(m_program.empty() ? kTallionProgram : m_program);
    argv.push_back("-service");
    argv.insert(argv.end(), extra.begin(), extra.end());
    m_pid = SpawnWithOutput(argv, m_output, m_errors, environment);
    return m_pid > 0;
}

bool ServiceProcess::WaitMarker(ServiceClock::duration timeout) {
    bool seen = WaitUntil([&] { return Output().find(kServiceStartedMarker) != std::string::npos; },
                          timeout);
    // Set after a time-out as well, so the time marks the start only when the result is true.
    m_markerTime = ServiceClock::now();
    return seen;
}

bool ServiceProcess::WaitReady(ServiceClock::duration timeout, const std::string& path) {
    if (!WaitMarker(timeout))
        return false;
    // The timeout starts anew here, so both phases together may take twice as long. Each try uses
    // a fresh client.
    return WaitUntil(
        [&] {
            ServicePipeClient client;
            PipeMessage answer;
            return client.Connect(path) &&
                   client.Ask(kServiceKindControlWithResult, kServiceCommandAlive, answer, 2000) &&
                   answer.header.command == 1;
        },
        timeout);
}

int ServiceProcess::WaitExit(ServiceClock::duration timeout) {
    int status = WaitPid(m_pid, timeout);
    // Once reaped, the number may belong to another process, so it is forgotten. After a time-out
    // it stays, and the destructor still kills the child.
    if (status >= 0)
        m_pid = -1;
    return status;
}

bool ServiceProcess::Signal(int signal) {
    // The check matters because kill with -1 would signal every process the user may signal.
    return m_pid > 0 && kill(m_pid, signal) == 0;
}

std::string ServiceProcess::Output() const {
    return ReadWholeFile(m_output);
}

std::string ServiceProcess::Errors() const {
    return ReadWholeFile(m_errors);
}

} // namespace tallion_test
