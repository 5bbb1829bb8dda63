/*
 * Runs the peers and the openssl commands as child processes and supplies the waits and
 * certificates the network tests rely on. A PeerProcess starts its program through Spawn, then
 * blocks until the program has printed its ports or accepts a connection, so a test can connect as
 * soon as IsRunning answers true. The certificates are built in one folder on first use, shared
 * afterwards through a static object and removed with it. StopAfterProcess turns waits into short
 * polls, so that a stop is noticed in the middle of one.
 */
#include "tests/llib/net/NetTestPeers.h"

#include "tests/common/LTestEnvironment.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

// The stand-in peers' scripts in this clone (written by the build).
extern const char kNetTestPeers[];

namespace net_test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kOpenSSL = "/usr/bin/openssl";
// Bounds both ways of waiting for a peer to start.
constexpr int kStartLimitMs = 60000;

// The child only makes system calls: another thread of the test may have held the
// allocator's lock when it forked.
pid_t Spawn(const std::vector<std::string>& argv, int outputDescriptor) {
    // The argument array is complete before the fork because filling it allocates. It only borrows
    // the strings of argv, which outlive the call, and execv needs the null pointer at its end.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The copies made by dup2 do not carry the close-on-exec flag, so the program keeps
        // descriptors 0 to 2 while the pipe ends opened with O_CLOEXEC vanish at execv.
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(outputDescriptor >= 0 ? outputDescriptor : null, 1);
        dup2(null, 2);
        execv(args[0], args.data());
        // Reached only when execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the test program, which must not run or be flushed twice.
        _exit(127);
    }
    return pid;
}

// True only for a normal exit with status 0; a failed fork or a death by signal counts as failure.
bool Run(const std::vector<std::string>& argv) {
    pid_t pid = Spawn(argv, -1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A key and a certificate request, then the certificate signed by the CA through
// "openssl ca" so that its dates can lie in the past.
bool MakeServerCertificate(const std::string& dir, const std::string& name,
                           const std::string& subject, const std::string& san,
                           const std::string& ca, const std::string& start,
                           const std::string& end) {
    // All server certificates share this one key, so it must exist before the first request is
    // made.
    std::string key = dir + "/server.key";
    std::string csr = dir + "/" + name + ".csr";
    std::string extensions = dir + "/" + name + ".ext";
    // The names go in through an extension file at signing time, as "openssl ca" does not copy
    // them from a request by default.
    WriteText(extensions, "[san]\nsubjectAltName=" + san + "\n");
    return Run({kOpenSSL, "req", "-new", "-key", key, "-out", csr, "-subj", subject}) &&
           Run({kOpenSSL, "ca", "-batch", "-notext", "-config", dir + "/" + ca + ".cnf", "-in", csr,
                "-out", dir + "/" + name + ".pem", "-startdate", start, "-enddate", end, "-extfile",
                extensions, "-extensions", "san"});
}

bool MakeCA(const std::string& dir, const std::string& name) {
    std::string db = dir + "/" + name + "-db";
    mkdir(db.c_str(), 0700);
    // "openssl ca" expects its index and serial files to exist, even when nothing has been signed
    // yet.
    WriteText(db + "/index.txt", "");
    WriteText(db + "/serial", "1000\n");
    // unique_subject=no is needed because the trusted CA signs /CN=localhost twice, once for the
    // good certificate and once for the expired one.
    WriteText(dir + "/" + name + ".cnf",
              "[ca]\ndefault_ca=test\n[test]\ndatabase=" + db + "/index.txt\nnew_certs_dir=" + db +
                  "\nserial=" + db + "/serial\ncertificate=" + dir + "/" + name +
                  ".pem\nprivate_key=" + dir + "/" + name +
                  ".key\ndefault_md=sha256\npolicy=any\nunique_subject=no\n[any]\ncommonName="
                  "supplied\n");
    // A self-signed certificate with an unencrypted key: the child's input is /dev/null, so nobody
    // could answer a passphrase prompt.
    return Run({kOpenSSL,
                "req",
                "-x509",
                "-newkey",
                "ec",
                "-pkeyopt",
                "ec_paramgen_curve:P-256",
                "-nodes",
                "-keyout",
                dir + "/" + name + ".key",
                "-out",
                dir + "/" + name + ".pem",
                "-days",
                "3",
                "-subj",
                "/CN=Tallion " + name,
                "-addext",
                "basicConstraints=critical,CA:TRUE",
                "-addext",
                "keyUsage=critical,keyCertSign,cRLSign"});
}

// Held as a static object, so the folder goes when the program exits normally. An empty name means
// no folder was made and nothing is removed.
struct CertificateFolder {
    Certificates certificates;
    ~CertificateFolder() {
        if (!certificates.folder.empty())
            tallion_test::RemoveTree(certificates.folder);
    }
};

// Gives a UTC time in the form openssl takes for its dates, 15 characters long; Stamp(-1) is this
// moment less 86400 seconds.
std::string Stamp(int daysFromNow) {
    time_t when = time(nullptr) + daysFromNow * 86400L;
    char text[32];
    strftime(text, sizeof text, "%Y%m%d%H%M%SZ", gmtime(&when));
    return text;
}

} // namespace

namespace {

// The old link is removed first because create_symlink throws when the name exists. The returned
// PATH holds this folder ahead of the two system folders and nothing of the previous PATH.
std::string PreparedBrowserFolder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string opener = folder + "/xdg-open";
    std::filesystem::remove(opener);
    std::filesystem::create_symlink(PeerScript("xdg_open.py"), opener);
    return folder + ":/usr/bin:/bin";
}

} // namespace

// The log path is initialised first, as the header declares it first, and the variable below reads
// it. The folder itself is made while m_path is initialised.
IdleBrowser::IdleBrowser(const std::string& folder)
    : m_log(folder + "/browser.log"), m_path("PATH", PreparedBrowserFolder(folder).c_str()),
      m_logVariable("TALLION_TEST_BROWSER_LOG", m_log.c_str()),
      m_idle("TALLION_TEST_BROWSER", "idle") {}

// Reads the whole log again on each turn until it ends in a newline or the wait is over, so even a
// wait of 0 looks once.
std::string IdleBrowser::Opened(int waitMs) {
    const auto start = std::chrono::steady_clock::now();
    std::string text;
    for (;;) {
        std::ifstream in(m_log);
        text.assign(std::istreambuf_iterator<char>(in), {});
        // A whole line: the stand-in has written what it was given.
        if ((!text.empty() && text.back() == '\n') || ElapsedMs(start) >= waitMs)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Deleting the log makes the next call report later addresses only; a log that was never
    // written is no error here.
    std::filesystem::remove(m_log);
    return text;
}

std::string PeerScript(const char* name) {
    return std::string(kNetTestPeers) + "/" + name;
}

int FreePort() {
    // Below the kernel's ephemeral range (32768 and up), so no connection of a test running
    // beside takes it as its own port before the caller binds it; chosen at random, so tests
    // starting at once rarely pick the same one. Free on every interface, so a server may
    // also listen there.
    static std::mutex mutex;
    // The generator is shared by all callers, so each draw is made under the lock; the bind below
    // needs no lock.
    static std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int port = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            port = std::uniform_int_distribution<int>(20000, 32767)(random);
        }
        // The bind is only a probe: the socket is closed at once, so the port is free at this
        // moment but not reserved for the caller.
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool free = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(s);
        if (free)
            return port;
    }
    // 0 tells the caller that 1000 draws met no free port.
    return 0;
}

bool CanConnect(int port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // The peer sees a connection that closes without sending a byte, and must go on serving after
    // it.
    bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return connected;
}

PeerProcess::PeerProcess(const std::vector<std::string>& argv, int waitPort) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    m_pid = Spawn(argv, pipeEnds[1]);
    // The parent has to drop its write end, or the read below would never see the end of the
    // output when the child dies early.
    close(pipeEnds[1]);
    Clock::time_point start = Clock::now();
    // Tries to connect every 20 ms, and gives up at the time limit or as soon as waitpid reports
    // that the child has ended.
    if (waitPort) {
        while (!(m_running = CanConnect(waitPort)) && ElapsedMs(start) < kStartLimitMs &&
               waitpid(m_pid, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_ports.push_back(waitPort);
        close(pipeEnds[0]);
        return;
    }
    std::string line;
    char c;
    while (ElapsedMs(start) < kStartLimitMs) {
        pollfd entry = {pipeEnds[0], POLLIN, 0};
        // The short poll brings the loop back to its time check every 100 ms even when the child
        // prints nothing.
        if (poll(&entry, 1, 100) <= 0)
            continue;
        // Single bytes are read so as to stop exactly at the first newline. The end of the output
        // ends the line as well, and what came before it is still used.
        if (read(pipeEnds[0], &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    // Nobody reads the child's output from here on, so a peer must not depend on writing to stdout
    // after its first line.
    close(pipeEnds[0]);
    // A line "20001 20002" gives Port(0) 20001 and Port(1) 20002. Parsing ends at the first text
    // that is no number, and a line without a leading number leaves the peer marked as not
    // running.
    std::istringstream numbers(line);
    for (int port; numbers >> port;)
        m_ports.push_back(port);
    m_running = !m_ports.empty();
}

PeerProcess::~PeerProcess() {
    // m_pid is still -1 when the pipe or the fork failed, and kill with -1 would signal every
    // process the user may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

const Certificates& TestCertificates() {
    // A folder name that is set marks the work as attempted, so a failed run is not repeated and
    // ok stays false for later callers.
    static CertificateFolder made;
    Certificates& c = made.certificates;
    if (!c.folder.empty())
        return c;
    char folder[] = "/tmp/tallion-certs-XXXXXX";
    if (!mkdtemp(folder))
        return c;
    c.folder = folder;
    std::string d = c.folder;
    c.caFile = d + "/trusted.pem";
    c.key = d + "/server.key";
    c.server = d + "/server.pem";
    c.wrongHost = d + "/wrong.pem";
    c.expired = d + "/expired.pem";
    c.unknownCA = d + "/unknown.pem";
    std::string now = Stamp(-1), later = Stamp(2);
    // The order matters: both CAs, then the shared key, then the certificates that need them. The
    // chain stops at the first failure and leaves ok false.
    c.ok = MakeCA(d, "trusted") && MakeCA(d, "untrusted") &&
           Run({kOpenSSL, "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
                "-out", c.key}) &&
           MakeServerCertificate(d, "server", "/CN=localhost", "DNS:localhost,IP:127.0.0.1",
                                 "trusted", now, later) &&
           MakeServerCertificate(d, "wrong", "/CN=wrong.example", "DNS:wrong.example", "trusted",
                                 now, later) &&
           MakeServerCertificate(d, "expired", "/CN=localhost", "DNS:localhost,IP:127.0.0.1",
                                 "trusted", "20200101000000Z", "20200102000000Z") &&
           MakeServerCertificate(d, "unknown", "/CN=localhost", "DNS:localhost,IP:127.0.0.1",
                                 "untrusted", now, later);
    // The folder variable is changed too, so that the system's own CA folder is not searched;
    // OpenSSL looks there for hash-named files, and none are made here.
    setenv("SSL_CERT_FILE", c.caFile.c_str(), 1);
    setenv("SSL_CERT_DIR", d.c_str(), 1);
    return c;
}

// An empty certificate means plain HTTP, and a plainPort or root left at its default adds no
// option. The caller owns the returned object, and deleting it ends the server.
PeerProcess* StartHTTPServer(const std::string& certificate, int plainPort,
                             const std::string& root) {
    std::vector<std::string> argv = {kPython, PeerScript("http_server.py")};
    if (!root.empty())
        argv.insert(argv.end(), {"--root", root});
    if (!certificate.empty()) {
        argv.insert(argv.end(), {"--cert", certificate, "--key", TestCertificates().key});
    }
    if (plainPort)
        argv.insert(argv.end(), {"--plain-port", std::to_string(plainPort)});
    return new PeerProcess(argv);
}

// A negative time becomes the latest possible time point, which the clock does not reach.
StopAfterProcess::StopAfterProcess(int ms)
    : m_stopAt(ms < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(ms)) {}

bool StopAfterProcess::IsToStop() {
    // The time point is atomic, so another thread can call Stop while this one is waiting.
    return Clock::now() >= m_stopAt.load();
}

// Here the end of the time is the success, unlike the two signal waits, where it means failure. A
// time of 0 returns done without asking for a stop.
LProcessResult StopAfterProcess::ProcessWait(unsigned timeoutMs) {
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (IsToStop())
            return kLProcessStopped;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return kLProcessDone;
}

LProcessResult StopAfterProcess::ProcessWaitSignal(const LSignalObjectRef& signal,
                                                   unsigned timeoutMs) {
    // The loop body runs before the time is checked, so a time-out of 0 still polls once. The stop
    // is asked first and wins over a signal that is already set.
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (IsToStop())
            return kLProcessStopped;
        if (signal.WaitSignal(5))
            return kLProcessDone;
    } while (Clock::now() < end);
    return kLProcessFailed;
}

LProcessResult StopAfterProcess::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                              unsigned timeoutMs) {
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Same order as for a single signal: stop first, then the group, in steps of 5 ms, which keeps
    // the delay before a stop is noticed short.
    do {
        if (IsToStop())
            return kLProcessStopped;
        if (LSignalObjectGroupPoll(group, 5))
            return kLProcessDone;
    } while (Clock::now() < end);
    return kLProcessFailed;
}

// Rounds down to whole milliseconds, so 499.9 ms counts as 499.
long long ElapsedMs(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace net_test
