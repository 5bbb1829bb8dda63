// The web server under load, driven by bench/web_load.sh with wrk.
//
//   bench_web_server server <web folder>
//     The program's server on a free loopback port, 127.0.0.1 exempt from the rate
//     limits, with the script "trivial" (a short answer that closes the connection);
//     static files come from the folder.
//   bench_web_server floor <static answer file> <script answer file>
//     A bare accept-read-write loop, one thread per connection like the server, that
//     answers every request with the same bytes: the static answer keeps the connection,
//     the one for "/trivial" closes it.
//
// Both print "port N" and serve until standard input closes.

#include "llib/web/LWebletScripts.h"
#include "llib/web/LWebletServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

void TrivialScript(LWebletForm& form) {
    wfprintf(form, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Type: text/plain\r\n"
                   "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\nok\n");
}

void WaitForStandardInput() {
    char c;
    while (read(0, &c, 1) > 0) {
    }
}

int RunServer(const char* folder) {
    LWebletInstallScript("trivial", TrivialScript, false);
    LWebletServerSettings settings;
    settings.port = 0;
    snprintf(settings.szWebFolder, sizeof settings.szWebFolder, "%s", folder);
    settings.strRateLimitExempt = "127.0.0.1";
    LWebletServer server;
    if (!server.StartServer(settings) || !server.WaitListening(5000)) {
        fprintf(stderr, "the server did not start\n");
        return 1;
    }
    printf("port %d\n", server.GetListeningPort());
    fflush(stdout);
    WaitForStandardInput();
    return server.StopServer() ? 0 : 1;
}

std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void FloorConnection(int socket, const std::string* staticAnswer, const std::string* scriptAnswer) {
    std::string pending;
    char buffer[16384];
    for (;;) {
        size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            ssize_t got = recv(socket, buffer, sizeof buffer, 0);
            if (got <= 0) {
                close(socket);
                return;
            }
            pending.append(buffer, static_cast<size_t>(got));
        }
        const bool script = pending.compare(0, 13, "GET /trivial ") == 0;
        pending.erase(0, end + 4);
        const std::string& answer = script ? *scriptAnswer : *staticAnswer;
        size_t sent = 0;
        while (sent < answer.size()) {
            ssize_t n = send(socket, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        if (script || sent < answer.size()) {
            close(socket);
            return;
        }
    }
}

int RunFloor(const char* staticFile, const char* scriptFile) {
    static const std::string staticAnswer = ReadWhole(staticFile);
    static const std::string scriptAnswer = ReadWhole(scriptFile);
    int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int reuse = 1;
    setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening, 50) != 0 ||
        getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        fprintf(stderr, "the floor did not start\n");
        return 1;
    }
    printf("port %d\n", ntohs(address.sin_port));
    fflush(stdout);
    std::thread([listening] {
        for (;;) {
            int accepted = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted < 0)
                continue;
            std::thread(FloorConnection, accepted, &staticAnswer, &scriptAnswer).detach();
        }
    }).detach();
    WaitForStandardInput();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "server") == 0)
        return RunServer(argv[2]);
    if (argc == 4 && strcmp(argv[1], "floor") == 0)
        return RunFloor(argv[2], argv[3]);
    fprintf(stderr, "usage: %s server <web folder> | floor <static answer> <script answer>\n",
            argv[0]);
    return 2;
}
