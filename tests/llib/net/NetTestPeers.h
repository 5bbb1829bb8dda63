#pragma once
// What the network tests run against, all on 127.0.0.1 and stopped with the objects:
// peer programs (the Python stand-ins of peers/ and openssl s_server), a test CA with its
// server certificates made by openssl at test time (OpenSSL finds the CA through
// SSL_CERT_FILE), and a process interface that asks to stop at a chosen moment.

#include "llib/gen/LProcessInterface.h"
#include "tests/common/LTestEnvironment.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace net_test {

// The Python stand-ins' folder.
std::string PeerScript(const char* name);
// A port that nothing listens on at the moment, on any interface.
int FreePort();
// Whether something accepts connections on 127.0.0.1:port.
bool CanConnect(int port);

// A program started without a shell, its output read until it printed a first line (the
// Python stand-ins print their ports there) or, for programs that print nothing,
// until waitPort accepts connections. Killed and reaped when the object goes.
class PeerProcess {
public:
    // waitPort 0: wait for the first line instead.
    PeerProcess(const std::vector<std::string>& argv, int waitPort = 0);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool IsRunning() const { return m_running; }
    // The numbers of the first line.
    int Port(size_t index = 0) const { return index < m_ports.size() ? m_ports[index] : 0; }

private:
    pid_t m_pid = -1;
    bool m_running = false;
    std::vector<int> m_ports;
};

// The certificates, made once per test program in a folder of their own.
struct Certificates {
    std::string folder;
    std::string caFile;
    std::string key;
    std::string server;    // localhost and 127.0.0.1, signed by the test CA
    std::string wrongHost; // wrong.example only
    std::string expired;   // 127.0.0.1, valid in 2020 only
    std::string unknownCA; // 127.0.0.1, signed by a CA nobody trusts
    bool ok = false;
};
// Makes them on first use and points SSL_CERT_FILE at the test CA.
const Certificates& TestCertificates();

// The Python HTTP stand-in, plain or over TLS with the given certificate; with a root
// folder it serves that folder's files and logs the paths asked for in its requests.log.
PeerProcess* StartHTTPServer(const std::string& certificate = "", int plainPort = 0,
                             const std::string& root = "");

// Asks to stop once its time has come; waits are polls in short steps.
class StopAfterProcess : public LProcessInterface {
public:
    // Never stops until Stop is called when ms is negative.
    explicit StopAfterProcess(int ms = -1);
    void Stop() { m_stopAt = std::chrono::steady_clock::now(); }

    bool IsToStop() override;
    LProcessResult ProcessWait(unsigned timeoutMs) override;
    LProcessResult ProcessWaitSignal(const LSignalObjectRef& signal, unsigned timeoutMs) override;
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                unsigned timeoutMs) override;
    void SetProgress(double fraction) override { m_lastProgress = fraction; }

    double m_lastProgress = -1;

private:
    std::atomic<std::chrono::steady_clock::time_point> m_stopAt;
};

// A process interface that keeps the last error text.
class RecordingProcess : public StopAfterProcess {
public:
    using StopAfterProcess::StopAfterProcess;
    void SetError(const char* text) override { error = text; }
    std::string error;
};

// Milliseconds since a point.
long long ElapsedMs(std::chrono::steady_clock::time_point start);

// The desktop's URL opener replaced, while the object lives, by the stand-in that only
// notes the addresses it is given: a folder holding it goes first on PATH.
class IdleBrowser {
public:
    // folder: made when missing, for the stand-in and its log.
    explicit IdleBrowser(const std::string& folder);
    // The addresses given since the last look, one a line, once one came or after the wait.
    std::string Opened(int waitMs = 60000);

private:
    std::string m_log;
    tallion_test::ScopedVariable m_path, m_logVariable, m_idle;
};

} // namespace net_test
