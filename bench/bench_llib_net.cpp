// HTTPS download speed over loopback: a 100 MiB file downloaded to a file through the
// HTTP client, next to the floor, a plain read loop over the same kind of TLS connection
// to the same server. The server is openssl s_server serving a folder, with a
// certificate made at start and trusted through SSL_CERT_FILE.
#include "bench/BenchHome.h"
#include "llib/net/LHTTPClient.h"
#include "llib/net/LSSLSocket.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs a local TLS server as a child process and measures how fast its file can be fetched. Server
// prepares the file, the certificate and the child in its constructor, and records in ok whether
// it can be used. Both benchmarks share that one instance and skip themselves if it is not ready.
// One downloads to disk through the HTTP client, the other reads the socket directly, and each
// compares its byte count with the expected size.
constexpr const char* kOpenSSL = "/usr/bin/openssl";
constexpr size_t kFileBytes = 100u << 20;

// The child sends its standard streams to /dev/null, enters the folder and replaces itself with
// the program. If that fails it leaves through _exit, which skips the exit handlers and stream
// buffers copied from the parent. The parent gets the child's pid, or -1 if fork failed.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

bool Run(const std::vector<std::string>& argv, const std::string& folder) {
    pid_t pid = Spawn(argv, folder);
    int status = 0;
    // True only for a normal exit with status 0. A program that could not be started ends with 127
    // and so counts as a failure, as does one killed by a signal.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Binding with port 0 lets the kernel pick a free port, which getsockname then reads back. The
// socket is closed so that the server can bind the same number.
int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// A readiness probe: it makes a plain TCP connection and closes it at once, without a TLS
// handshake.
bool CanConnect(int port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return connected;
}

// The folder with the file and the certificate, and the server serving it.
struct Server {
    BenchHome home;
    int port = 0;
    pid_t pid = -1;
    bool ok = false;

    Server() {
        const std::string& d = home.path;
        std::string block(1 << 20, 0);
        // A byte pattern that repeats every 256 positions, because 31 is odd and so i * 31 takes
        // each byte value once. The 1 MiB block is written 100 times to reach kFileBytes.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 31);
        int file = open((d + "/big.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (size_t i = 0; i < kFileBytes / block.size(); ++i)
            ok = write(file, block.data(), block.size()) == static_cast<ssize_t>(block.size());
        close(file);
        ok = ok &&
             Run({kOpenSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                  "-nodes", "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj",
                  "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"},
                 d);
        // The certificate is self-signed, so it serves as its own trust root. The variable has to
        // be set before the TLS library loads its default certificates.
        setenv("SSL_CERT_FILE", (d + "/cert.pem").c_str(), 1);
        port = FreePort();
        // Spawn changes into the home folder, so the relative certificate and key names resolve
        // there, and -WWW serves big.bin from it.
        pid = Spawn({kOpenSSL, "s_server", "-quiet", "-WWW", "-accept",
                     "127.0.0.1:" + std::to_string(port), "-cert", "cert.pem", "-key", "key.pem"},
                    d);
        // Waits until the server accepts connections, for at most 200 pauses of 20 ms, about 4
        // seconds.
        for (int i = 0; i < 200 && !CanConnect(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ok = ok && CanConnect(port);
    }
    ~Server() {
        // The check matters, since kill with -1 would signal every process the user may signal.
        // Waiting for the child also means it has ended before home is destroyed after this body.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string URL() const { return "https://localhost:" + std::to_string(port) + "/big.bin"; }
};

// Built by whichever benchmark asks first and destroyed at normal exit, which stops the child.
Server& TheServer() {
    static Server server;
    return server;
}

void BM_HTTPSDownloadToFile(benchmark::State& state) {
    Server& server = TheServer();
    if (!server.ok) {
        state.SkipWithError("no server");
        return;
    }
    std::string target = server.home.path + "/downloaded.bin";
    for (auto _ : state) {
        LProcessInterfaceVoid process;
        if (ProcessHTTPSDownloadFile(process, server.URL().c_str(), target.c_str(), false) !=
            kLProcessDone) {
            state.SkipWithError("download failed");
            return;
        }
    }
    // Zeroed first, so a failed stat leaves size 0 and is reported as a short file.
    struct stat status = {};
    stat(target.c_str(), &status);
    if (static_cast<size_t>(status.st_size) != kFileBytes)
        state.SkipWithError("short file");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_HTTPSDownloadToFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The floor: the same request, every byte read through the session and dropped.
void BM_TLSReadLoop(benchmark::State& state) {
    Server& server = TheServer();
    if (!server.ok) {
        state.SkipWithError("no server");
        return;
    }
    std::vector<char> buffer(1 << 16);
    size_t total = 0;
    for (auto _ : state) {
        LProcessInterfaceVoid process;
        LSSLSocketTCP socket;
        std::string host = "localhost:" + std::to_string(server.port);
        if (ProcessHTTPSConnect(process, socket, host.c_str(), 5000) != kLProcessDone) {
            state.SkipWithError("no connection");
            return;
        }
        // The length passed below leaves out the terminating null. With HTTP/1.0 the server closes
        // the connection after the body, which is what ends the read loop.
        const char request[] = "GET /big.bin HTTP/1.0\r\n\r\n";
        ProcessSend(process, socket, request, sizeof request - 1, 5000);
        size_t received = 0;
        // Any result other than done ends the loop, whether end of data, an error or the 5-second
        // limit. The total after the loop tells a full transfer from a broken one.
        while (ProcessRecvReady(process, socket, buffer.data(), buffer.size(), received, 5000) ==
               kLProcessDone)
            total += received;
    }
    // The total includes the response headers, so a complete run slightly exceeds the file bytes;
    // only a smaller total is an error.
    if (total < state.iterations() * kFileBytes)
        state.SkipWithError("short body");
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_TLSReadLoop)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
