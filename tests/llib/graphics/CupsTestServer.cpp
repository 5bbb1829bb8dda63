/*
 * Runs a private cupsd for print tests and sets it up through the CUPS command-line tools. The
 * constructor does the whole start: it makes a folder, writes the configuration and driver file
 * there, forks the server, polls its socket until a connection succeeds, and then creates the
 * default queue. Only after that are this process's print calls pointed at the socket. A start
 * that fails midway leaves its reason in m_problem and its folder and process in the members,
 * where the destructor finds them and cleans up.
 */
#include "tests/llib/graphics/CupsTestServer.h"

#include "tests/common/LTestEnvironment.h"

#include <cups/cups.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace print_test {

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kCupsReject = "/usr/sbin/cupsreject";
constexpr const char* kCupsDisable = "/usr/sbin/cupsdisable";
constexpr auto kPollStep = std::chrono::milliseconds(100);
// A minute to listen: only a hang runs it out, even on two busy cores under the sanitizers.
constexpr int kStartPolls = 600;
// 600 polls of 100 ms: WaitForJobs gives up after about a minute.
constexpr int kJobPolls = 600;
// 50 polls of 100 ms: the server has about five seconds to end by itself before it is killed.
constexpr int kStopPolls = 50;

// A PDF printer whose filters apply copies and page ranges themselves; A4 and Letter
// with 18-point side margins and 36-point top and bottom margins.
constexpr const char* kDriverFile = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TALLION.PPD"
*Manufacturer: "Tallion"
*Product: "(Tallion Test Printer)"
*ModelName: "Tallion Test Printer"
*ShortNickName: "Tallion Test Printer"
*NickName: "Tallion Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*cupsManualCopies: True
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*ImageableArea Letter/US Letter: "18 36 594 756"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
)PPD";

// The stream closes on return, so the text is in the file before a program started afterwards
// reads it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path);
    file << text;
}

// Runs a program without a shell; its output goes to the log. Whether it exited with 0.
// The child only makes system calls: another thread of the test may have held the
// allocator's lock when it forked.
bool Run(const std::vector<std::string>& argv, const std::string& log) {
    // The argument array is built before the fork, because filling a vector allocates. It points
    // into argv, which outlives the call.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Appending lets the server and the later commands share one log without overwriting each
        // other. If the log can't be opened, the program still runs with the inherited output.
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // execv does not search PATH, so argv[0] must be a full path. It returns only on failure,
        // and 127 then makes Run return false.
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    // A failed fork, a death by signal and a non-zero exit code all count as failure. The wait
    // also reaps the child.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool CanConnect(const std::string& socketPath) {
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied; as the address was zeroed, the path stays
    // terminated.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // If no socket could be made, s is -1 and connect fails too, so the answer is simply false.
    bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return connected;
}

} // namespace

void UseNoPrintServer() {
    cupsSetServer("/nonexistent/tallion-no-print-server.sock");
}

CupsTestServer::CupsTestServer() {
    // A failed Start does not throw: the object exists with m_running false, and the destructor
    // still runs for whatever was set up.
    m_running = Start();
}

CupsTestServer::~CupsTestServer() {
    // This also covers a server that was forked but never became usable. m_pid is -1 when there is
    // no child to stop.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status;
        int polls = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            // The equality sends SIGKILL once; the loop then goes on until waitpid has reaped the
            // child, so the folder is not removed under a running server.
            if (++polls == kStopPolls)
                kill(m_pid, SIGKILL);
            std::this_thread::sleep_for(kPollStep);
        }
    }
    // The socket is about to vanish, so later print calls in this process must no longer point at
    // it.
    UseNoPrintServer();
    if (!m_root.empty())
        tallion_test::RemoveTree(m_root);
}

bool CupsTestServer::Start() {
    // The folder lies in /tmp, not in the test's private home: a server started by root
    // runs its filters as the user "lp", who must reach the spooled files.
    char folder[] = "/tmp/tallion-cups-XXXXXX";
    if (!mkdtemp(folder)) {
        m_problem = "no folder";
        return false;
    }
    // From here on the destructor has a folder to remove; before this m_root is empty and nothing
    // is deleted.
    m_root = folder;
    // mkdtemp creates the folder with mode 0700, which would keep the user "lp" out.
    chmod(folder, 0755);
    m_socket = m_root + "/cups.sock";
    std::string log = m_root + "/setup.log";
    if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0) {
        m_problem = "cupsd and lpadmin are not installed (scripts/bootstrap installs them)";
        return false;
    }
    WriteText(m_root + "/cupsd.conf", "Listen " + m_socket + R"(
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
)");
    // Spool, caches, state and logs are all directed into the folder. FileDevice Yes is needed
    // because the queue's device is a file: URI, which cupsd otherwise refuses.
    std::string files = "ServerRoot " + m_root + "\nRequestRoot " + m_root + "/spool\nTempDir " +
                        m_root + "/tmp\nCacheDir " + m_root + "/cache\nStateDir " + m_root +
                        "/state\nErrorLog " + m_root + "/error_log\nAccessLog " + m_root +
                        "/access_log\nPageLog " + m_root + "/page_log\nPrintcap " + m_root +
                        "/printcap\nFileDevice Yes\n";
    if (geteuid() == 0)
        files += "User lp\nGroup lp\nSystemGroup root\n";
    WriteText(m_root + "/cups-files.conf", files);
    WriteText(m_root + "/test.ppd", kDriverFile);
    // These are the directories that cups-files.conf names above.
    for (const char* sub : {"/spool", "/tmp", "/cache", "/state"})
        mkdir((m_root + sub).c_str(), 0755);

    // The server, in the foreground of its own process.
    std::string conf = m_root + "/cupsd.conf", filesConf = m_root + "/cups-files.conf";
    // Both paths are built before the fork, so the child needs no allocation, as in Run.
    m_pid = fork();
    if (m_pid == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // With -f cupsd does not detach, so m_pid is the server itself and waitpid and kill reach
        // it.
        execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", filesConf.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int polls = 0;
    // An accepted connection is the sign of readiness. After each failed try the child is checked,
    // so a server that dies at once is reported without waiting out the minute.
    while (!CanConnect(m_socket)) {
        int status;
        if (m_pid < 0 || waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child is already reaped or was never created. Forgetting the pid keeps the
            // destructor from signalling an unrelated process that got the same number.
            m_pid = -1;
            m_problem = "cupsd ended at start";
            return false;
        }
        if (++polls == kStartPolls) {
            m_problem = "cupsd did not listen";
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }

    // The queue, as the default.
    if (!Run({kLpadmin, "-h", m_socket, "-p", kTestQueue, "-E", "-v", "file://" + OutputPath(),
              "-P", m_root + "/test.ppd"},
             log) ||
        !Run({kLpadmin, "-h", m_socket, "-d", kTestQueue}, log)) {
        // The server is still running here and m_pid is kept, so the destructor stops it.
        m_problem = "lpadmin failed";
        return false;
    }
    cupsSetServer(m_socket.c_str());
    return true;
}

int CupsTestServer::WaitForJobs() {
    for (int polls = 0; polls < kJobPolls; ++polls) {
        cups_job_t* jobs = nullptr;
        int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kTestQueue, 0, CUPS_WHICHJOBS_ALL);
        int active = 0, completed = 0;
        for (int i = 0; i < count; ++i) {
            // Pending, held and processing jobs have states below IPP_JSTATE_STOPPED and count as
            // active. Stopped, cancelled and aborted jobs count as neither, so they don't hold up
            // the wait, and the result can be lower than the number of jobs sent.
            if (jobs[i].state == IPP_JSTATE_COMPLETED)
                ++completed;
            else if (jobs[i].state < IPP_JSTATE_STOPPED)
                ++active;
        }
        cupsFreeJobs(count, jobs);
        // A failed query gives a count of -1 and must not pass for an empty queue; it is tried
        // again. With no jobs at all the result is 0 at once.
        if (count >= 0 && active == 0)
            return completed;
        std::this_thread::sleep_for(kPollStep);
    }
    return -1;
}

bool CupsTestServer::RefuseJobs() {
    return Run({kCupsReject, "-h", m_socket, kTestQueue}, m_root + "/setup.log");
}

bool CupsTestServer::StopQueue() {
    return Run({kCupsDisable, "-h", m_socket, kTestQueue}, m_root + "/setup.log");
}

std::string CupsTestServer::LogTail() const {
    std::string text;
    // The server's own log comes last, so it is what survives when the text is cut to its end. A
    // file that can't be opened adds nothing.
    for (const char* name : {"/setup.log", "/error_log"}) {
        std::ifstream file(m_root + name);
        std::stringstream content;
        content << file.rdbuf();
        text += content.str();
    }
    constexpr size_t kTail = 4000;
    return text.size() > kTail ? text.substr(text.size() - kTail) : text;
}

} // namespace print_test
