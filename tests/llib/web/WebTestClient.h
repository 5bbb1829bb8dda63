#pragma once
// A raw HTTP client on loopback for the web server's tests: it sends exactly the bytes a
// test gives and reads answers one at a time, so that malformed requests, keep-alive and
// closes can be seen as they are.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace web_test {

struct Response {
    // 0 when no answer came.
    int status = 0;
    std::string statusLine;
    // Names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
    // Every Set-Cookie line, in order.
    std::vector<std::string> setCookies;

    std::string Header(const std::string& lowerName) const {
        auto found = headers.find(lowerName);
        return found == headers.end() ? std::string() : found->second;
    }
    bool HasHeader(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
};

class RawClient {
public:
    RawClient() = default;
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Connects to 127.0.0.1:port from the source address (another loopback address keeps
    // the rate counts of tests apart).
    bool Connect(int port, const char* source = "127.0.0.1");
    bool Send(const std::string& bytes);
    // One answer (head, then a body of its Content-Length, or with bodyToClose and no
    // length everything until the server closes); status 0 on time-out or close.
    Response Read(int timeoutMs = 60000, bool bodyToClose = false);
    // True when the server closed (end of stream or reset) within the time.
    bool WaitClosed(int timeoutMs = 60000);
    // What came and was not read as an answer (by WaitClosed too).
    const std::string& Unread() const { return m_pending; }
    void Close();
    int Descriptor() const { return m_socket; }

private:
    bool Fill(int timeoutMs);

    int m_socket = -1;
    std::string m_pending;
};

// Connects, sends, reads one answer.
Response Exchange(int port, const std::string& request, const char* source = "127.0.0.1");

// "GET <target> HTTP/1.1" with Host 127.0.0.1 and the extra header lines.
std::string Get(const std::string& target, const std::string& extra = "");

} // namespace web_test
