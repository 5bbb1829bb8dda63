/*
 * Speaks HTTP over a plain blocking socket, with poll setting the time limits. Bytes from the
 * server gather in m_pending: Fill and WaitClosed append to it, and Read cuts one answer off its
 * front, so bytes beyond that answer wait for the next Read or show in Unread. Connect comes
 * before any other transfer and starts with an empty buffer. Exchange wraps connect, send and read
 * for tests that need a single answer.
 */
#include "tests/llib/web/WebTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace web_test {

namespace {

using Clock = std::chrono::steady_clock;

int LeftMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Never negative, because poll takes a negative time-out as wait without end.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

RawClient::~RawClient() {
    Close();
}

bool RawClient::Connect(int port, const char* source) {
    // Drops an earlier connection and its unread bytes, so one client can be connected again.
    Close();
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    // The local port is left 0, so the system picks one and only the source address is fixed.
    // After a failure from here on the descriptor stays open until Close or the destructor.
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool RawClient::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into an error return instead of a SIGPIPE that would end the test
        // program.
        ssize_t n = send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool RawClient::Fill(int timeoutMs) {
    pollfd entry = {m_socket, POLLIN, 0};
    // Time-out, end of stream and error all come back as false; callers cannot tell them apart.
    if (poll(&entry, 1, timeoutMs) <= 0)
        return false;
    char buffer[65536];
    ssize_t n = recv(m_socket, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    m_pending.append(buffer, static_cast<size_t>(n));
    return true;
}

Response RawClient::Read(int timeoutMs, bool bodyToClose) {
    Response response;
    // One deadline covers the whole answer, so a server that trickles bytes does not restart the
    // time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t end;
    while ((end = m_pending.find("\r\n\r\n")) == std::string::npos)
        if (!Fill(LeftMs(deadline)))
            return response;
    std::string head = m_pending.substr(0, end);
    m_pending.erase(0, end + 4);
    size_t lineEnd = head.find("\r\n");
    response.statusLine = head.substr(0, lineEnd);
    // In "HTTP/1.1 200" the code starts at offset 9 and ends at 12; a shorter line leaves the
    // status 0.
    if (response.statusLine.size() >= 12)
        response.status = atoi(response.statusLine.c_str() + 9);
    while (lineEnd != std::string::npos) {
        size_t start = lineEnd + 2;
        // Moves on before the colon check below, so a line without a colon is skipped and the loop
        // still advances.
        lineEnd = head.find("\r\n", start);
        std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        for (char& c : name)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        size_t value = line.find_first_not_of(' ', colon + 1);
        // A repeated header overwrites the earlier value, which is why cookies are also collected
        // in setCookies.
        response.headers[name] = value == std::string::npos ? "" : line.substr(value);
        if (name == "set-cookie")
            response.setCookies.push_back(response.headers[name]);
    }
    if (response.Header("transfer-encoding") == "chunked") {
        // Chunks up to the last one (of size 0) and its empty line.
        for (;;) {
            size_t lineEnd;
            while ((lineEnd = m_pending.find("\r\n")) == std::string::npos)
                if (!Fill(LeftMs(deadline))) {
                    response.status = 0;
                    return response;
                }
            // The size is hexadecimal and strtoul stops at the first character that is no digit,
            // such as the CR or the ";" of an extension.
            const size_t size = strtoul(m_pending.c_str(), nullptr, 16);
            // The size line, the data and the CR LF after each must all be there: "5\r\nhello\r\n"
            // needs 1 + 2 + 5 + 2 = 10 bytes.
            while (m_pending.size() < lineEnd + 2 + size + 2)
                if (!Fill(LeftMs(deadline))) {
                    response.status = 0;
                    return response;
                }
            response.body.append(m_pending, lineEnd + 2, size);
            m_pending.erase(0, lineEnd + 2 + size + 2);
            if (size == 0)
                return response;
        }
    }
    if (bodyToClose && !response.HasHeader("content-length")) {
        // Fill ends this loop on a close and on a time-out alike, so the body is what had come by
        // then.
        while (Fill(LeftMs(deadline))) {
        }
        response.body = m_pending;
        m_pending.clear();
        return response;
    }
    // Without the header this is atoll of an empty string, 0: the body stays empty and any further
    // bytes remain in m_pending.
    size_t length = static_cast<size_t>(atoll(response.Header("content-length").c_str()));
    while (m_pending.size() < length)
        if (!Fill(LeftMs(deadline))) {
            // Status 0 marks a cut-off answer although its head was read; the partial body stays
            // in m_pending.
            response.status = 0;
            return response;
        }
    response.body = m_pending.substr(0, length);
    m_pending.erase(0, length);
    return response;
}

bool RawClient::WaitClosed(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd entry = {m_socket, POLLIN, 0};
        if (poll(&entry, 1, LeftMs(deadline)) <= 0)
            return false;
        char buffer[4096];
        ssize_t n = recv(m_socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return true;
        // Bytes that arrive before the close are kept, so a test can check through Unread what the
        // server still sent.
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

void RawClient::Close() {
    if (m_socket >= 0)
        close(m_socket);
    // The -1 makes a second Close harmless, as when the destructor follows an explicit call.
    m_socket = -1;
    m_pending.clear();
}

Response Exchange(int port, const std::string& request, const char* source) {
    RawClient client;
    if (!client.Connect(port, source) || !client.Send(request))
        return {};
    return client.Read();
}

std::string Get(const std::string& target, const std::string& extra) {
    // Each line in extra must bring its own CR LF, as in "Cookie: c=1\r\n", since the last one
    // here forms the empty line that ends the head.
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

} // namespace web_test
