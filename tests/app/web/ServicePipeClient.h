#pragma once
// A raw client of the service pipe for tests: sends headers and payloads exactly as
// given (bad ones too) and reads what the service sends back.

#include "llib/gen/LServiceMessage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tallion_test {

struct PipeMessage {
    ServiceMessageHeader header{};
    std::vector<unsigned char> payload;
    std::string Text() const;
};

class ServicePipeClient {
public:
    ServicePipeClient() = default;
    ~ServicePipeClient();
    ServicePipeClient(const ServicePipeClient&) = delete;
    ServicePipeClient& operator=(const ServicePipeClient&) = delete;

    // Connects to the socket at path (the service's pipe when empty).
    bool Connect(const std::string& path = "");
    void Close();
    int Descriptor() const { return m_descriptor; }

    bool SendRaw(const void* bytes, size_t size);
    bool SendHeader(uint16_t magic, uint16_t kind, uint32_t command, uint32_t length,
                    uint32_t sequence);
    // A request of the kind with the payload (none when empty), sequence numbers counted.
    bool Request(uint16_t kind, uint32_t command, const std::string& payload = "");

    // The next message other than a log line within the time-out; false at its end or
    // when the service closed the connection.
    bool Receive(PipeMessage& message, int timeoutMs);
    // A kind 2 or 3 request and its answer.
    bool Ask(uint16_t kind, uint32_t command, PipeMessage& answer, int timeoutMs = 5000,
             const std::string& payload = "");
    // True when the service closed the connection within the time-out (log lines are
    // skipped).
    bool ClosedByPeer(int timeoutMs);
    uint32_t LastSequence() const { return m_sequence; }

private:
    int m_descriptor = -1;
    uint32_t m_sequence = 0;
};

// The service pipe's socket path in the current home.
std::string ServicePipePath();

} // namespace tallion_test
