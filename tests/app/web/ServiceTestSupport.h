#pragma once
// The background service as a real process of the program in the test's temporary home:
// no display, Qt's window system platform named (a GUI object would abort it), and
// Service/Delay set by the test.

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tallion_test {

using ServiceClock = std::chrono::steady_clock;

class ServiceProcess {
public:
    ServiceProcess() = default;
    // Kills a process still running.
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Starts "-service" (and the extra arguments) with its output in files under folder;
    // prefix runs before the program (another user's setpriv), environment replaces the
    // service environment when not empty.
    // The program to start ("-service" of the program itself by default).
    void SetProgram(std::string program) { m_program = std::move(program); }
    bool Spawn(const std::string& folder, const std::vector<std::string>& extra = {},
               const std::vector<std::string>& prefix = {},
               const std::vector<std::string>& environment = {});
    // Waits until the started marker is written and the pipe (at path, the service's
    // when empty) answers.
    // The time-outs are generous: a loaded machine with two cores takes seconds to start a
    // sanitised service.
    bool WaitReady(ServiceClock::duration timeout = std::chrono::seconds(60),
                   const std::string& path = "");
    bool WaitMarker(ServiceClock::duration timeout = std::chrono::seconds(60));
    // The exit status, or -1 when it still runs at the time-out.
    int WaitExit(ServiceClock::duration timeout);
    bool Signal(int signal);
    pid_t Pid() const { return m_pid; }
    std::string Output() const;
    std::string Errors() const;
    ServiceClock::time_point MarkerTime() const { return m_markerTime; }

private:
    pid_t m_pid = -1;
    std::string m_program;
    std::string m_output;
    std::string m_errors;
    ServiceClock::time_point m_markerTime{};
};

bool WaitUntil(const std::function<bool()>& condition, ServiceClock::duration timeout);
std::string ReadWholeFile(const std::string& path);
// The service's day logs in folder (the files named "... Service"), one after another.
std::string ServiceDayLogs(const std::string& folder);
// Runs the raw pipe tool; its standard output, and its exit status in status.
std::string RunPipeTool(const std::vector<std::string>& arguments, int& status);
// The environment of a service process: no display, the xcb platform.
std::vector<std::string> ServiceEnvironment();
const char* TallionProgram();

} // namespace tallion_test
