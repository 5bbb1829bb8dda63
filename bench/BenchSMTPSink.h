/*
 * The constructor binds a loopback port and starts a background thread that takes connections in
 * turn and answers each until the client quits or hangs up. Port gives the number to point a
 * client at, known once construction ends. Commands other than DATA and QUIT simply get a 250, and
 * message text is dropped as it arrives. The stop flag is how the owner's thread ends the serving
 * thread.
 */
#pragma once
// An SMTP server on loopback for the sending benchmarks: one connection at a time, just
// enough of the protocol, every message swallowed, so that the figures are the client's.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

// One connection at a time: replies to commands and swallows the message.
class SMTPSink {
public:
    SMTPSink() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        // The bind asked for port 0, so the system picked a free port; this reads back which one.
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 16);
        m_thread = std::thread([this] { Serve(); });
    }
    // Serve reads the flag between connections, waking every 100 ms when idle, and the listener
    // stays open until the join because Serve still polls it. A connected client holds up the
    // join, so clients must have hung up first.
    ~SMTPSink() {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    int Port() const { return m_port; }

private:
    void Serve() {
        while (!m_stop) {
            pollfd entry = {m_listener, POLLIN, 0};
            if (poll(&entry, 1, 100) <= 0)
                continue;
            int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                Talk(connection);
                close(connection);
            }
        }
    }
    static void Say(int s, const char* text) { send(s, text, strlen(text), MSG_NOSIGNAL); }
    void Talk(int s) {
        Say(s, "220 sink\r\n");
        std::string pending;
        bool inData = false;
        char buffer[65536];
        for (;;) {
            ssize_t n = recv(s, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            pending.append(buffer, static_cast<size_t>(n));
            for (;;) {
                if (inData) {
                    size_t end = pending.find("\r\n.\r\n");
                    if (end == std::string::npos) {
                        // The terminator is 5 bytes, so the last 4 may be the start of one split
                        // across two reads and must be kept.
                        if (pending.size() > 4)
                            pending.erase(0, pending.size() - 4);
                        break;
                    }
                    pending.erase(0, end + 5);
                    inData = false;
                    Say(s, "250 OK\r\n");
                    continue;
                }
                size_t line = pending.find("\r\n");
                if (line == std::string::npos)
                    break;
                std::string command = pending.substr(0, line);
                pending.erase(0, line + 2);
                if (command.rfind("DATA", 0) == 0) {
                    inData = true;
                    // Puts back the line end that closed the DATA line, so that an empty message,
                    // which is just ".\r\n", still matches the terminator.
                    pending.insert(0, "\r\n");
                    Say(s, "354 go on\r\n");
                } else if (command.rfind("QUIT", 0) == 0) {
                    Say(s, "221 bye\r\n");
                    return;
                } else {
                    Say(s, "250 OK\r\n");
                }
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
