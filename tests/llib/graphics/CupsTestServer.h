#pragma once
// A print server of the test's own: cupsd started with a private configuration in a
// fresh folder, listening only on a Unix socket there, with one queue "TallionTest" (the
// default) whose device is a file in that folder. The queue's driver file describes a PDF
// printer with margins of 18 points at the sides and 36 at the top and bottom, and lets
// the CUPS filters apply copies and page ranges, so the file holds the pages as printed.
// Nothing outside the folder is touched; the server stops and the folder goes when the
// object does.

#include <sys/types.h>

#include <string>

namespace print_test {

inline constexpr const char* kTestQueue = "TallionTest";
inline constexpr double kTestMarginSides = 18;
inline constexpr double kTestMarginTopBottom = 36;

class CupsTestServer {
public:
    CupsTestServer();
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // Whether the server runs with its queue; why not otherwise.
    bool IsRunning() const { return m_running; }
    const std::string& Problem() const { return m_problem; }
    // The file the queue prints into.
    std::string OutputPath() const { return m_root + "/printed.pdf"; }
    // Waits until no job is pending or printing; how many jobs have completed (-1 when
    // that took too long).
    int WaitForJobs();
    // The end of the server's log, for failure messages.
    std::string LogTail() const;
    // The queue refuses new jobs (cupsreject), or takes them while stopped (cupsdisable);
    // false when the command failed.
    bool RefuseJobs();
    bool StopQueue();

private:
    bool Start();

    std::string m_root;
    std::string m_socket;
    pid_t m_pid = -1;
    bool m_running = false;
    std::string m_problem;
};

// Points the program's print calls at no server at all.
void UseNoPrintServer();

} // namespace print_test
