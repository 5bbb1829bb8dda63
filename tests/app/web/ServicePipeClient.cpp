/*
 * Speaks the service's message protocol over a Unix stream socket held in one descriptor, which
 * Connect opens and the other calls use. Request numbers and sends a message, Receive takes the
 * next one that is not a log line, and Ask chains the two. SendRaw and SendHeader bypass the
 * numbering and pass on whatever they are given.
 */
#include "tests/app/web/ServicePipeClient.h"

#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUnixSocketAddress.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tallion_test {

std::string PipeMessage::Text() const {
    return std::string(payload.begin(), payload.end());
}

std::string ServicePipePath() {
    char path[kLFixedBufferSize];
    return LNamedPipeRef::MakeFilePath(path, kLServicePipeName) ? path : "";
}

ServicePipeClient::~ServicePipeClient() {
    Close();
}

bool ServicePipeClient::Connect(const std::string& given) {
    // Drops an earlier connection first, so its descriptor does not leak; the sequence count
    // carries on.
    Close();
    const std::string path = given.empty() ? ServicePipePath() : given;
    const LUnixSocketAddress address(path.c_str());
    if (!address.IsValid())
        return false;
    m_descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed socket() leaves -1, which connect() refuses too, so this one check covers both.
    if (connect(m_descriptor, address.Get(), address.Size()) != 0) {
        Close();
        return false;
    }
    return true;
}

void ServicePipeClient::Close() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
}

bool ServicePipeClient::SendRaw(const void* bytes, size_t size) {
    return ServiceMessageSendBytes(m_descriptor, bytes, size, 5000);
}

bool ServicePipeClient::SendHeader(uint16_t magic, uint16_t kind, uint32_t command, uint32_t length,
                                   uint32_t sequence) {
    ServiceMessageHeader header{magic, kind, command, length, sequence};
    return SendRaw(&header, sizeof header);
}

bool ServicePipeClient::Request(uint16_t kind, uint32_t command, const std::string& payload) {
    ServiceMessageHeader header{kServiceMessageMagic, kind, command,
                                static_cast<uint32_t>(payload.size()), ++m_sequence};
    return ServiceMessageSend(m_descriptor, header, payload.data(), payload.size(), 5000);
}

bool ServicePipeClient::Receive(PipeMessage& message, int timeoutMs) {
    // Fixed once, so log lines do not extend the wait: with 300 ms, one read at 200 leaves 100.
    const long long deadline = ServiceMessageNowMs() + timeoutMs;
    for (;;) {
        long long left = deadline - ServiceMessageNowMs();
        if (left <= 0 || ServiceMessageWaitReadable(m_descriptor, -1, static_cast<int>(left)) !=
                             ServiceReceiveResult::Ok)
            return false;
        ServiceMessagePayload payload;
        if (ServiceMessageReceive(m_descriptor, message.header, payload, -1, 5000) !=
            ServiceReceiveResult::Ok)
            return false;
        message.payload.assign(payload.Data(), payload.Data() + payload.Size());
        if (message.header.kind != kServiceKindLog)
            return true;
    }
}

bool ServicePipeClient::Ask(uint16_t kind, uint32_t command, PipeMessage& answer, int timeoutMs,
                            const std::string& payload) {
    // Sequence numbers are not compared: a notification already queued would be taken as the
    // answer.
    return Request(kind, command, payload) && Receive(answer, timeoutMs);
}

bool ServicePipeClient::ClosedByPeer(int timeoutMs) {
    const long long deadline = ServiceMessageNowMs() + timeoutMs;
    for (;;) {
        long long left = deadline - ServiceMessageNowMs();
        if (left <= 0)
            return false;
        pollfd entry{m_descriptor, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left)) != 1)
            return false;
        unsigned char bytes[4096];
        // Discards whatever arrives, not just log lines, so read any expected answer first.
        ssize_t got = recv(m_descriptor, bytes, sizeof bytes, 0);
        // 0 is the orderly end; an error such as a reset counts as closed too.
        if (got <= 0)
            return true;
    }
}

} // namespace tallion_test
