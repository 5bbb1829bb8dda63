/*
 * Sends and receives framed messages on a socket without letting a single send or receive call
 * block. Each transfer loop tries the socket first and falls back to poll only when no progress is
 * possible, measuring what is left against a monotonic deadline. A receive fixes one deadline for
 * header and payload together, checks the header, and only then reserves room for the payload. A
 * send joins both parts into one buffer and passes it to the same byte loop that sends a lone
 * header.
 */
#include "llib/gen/LServiceMessage.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>

long long ServiceMessageNowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Null data with a nonzero length marks the length as a plain value: kind 1 with length 5 becomes
// 0x8001. Null data with length 0 needs no bit, since a zero length already means no payload.
uint16_t ServiceMessageRequestKind(uint16_t kind, const void* data, uint32_t length) {
    return !data && length ? static_cast<uint16_t>(kind | kServiceKindNoPayload) : kind;
}

bool ServiceMessageHasPayload(const ServiceMessageHeader& header) {
    return !(header.kind & kServiceKindNoPayload) && header.length != 0;
}

// The limit is tested before any allocation because the length comes from the peer. m_size also
// selects the buffer Data() returns: 8192 bytes still use m_fixed, 8193 use m_large. m_large never
// shrinks, so a reused payload keeps its allocation.
bool ServiceMessagePayload::Reserve(size_t length) {
    if (length > kServiceMessageMaxPayload)
        return false;
    if (length > sizeof m_fixed && m_large.size() < length)
        m_large.resize(length);
    m_size = length;
    return true;
}

ServiceReceiveResult ServiceMessageWaitReadable(int descriptor, int stopDescriptor, int timeoutMs) {
    for (;;) {
        pollfd entries[2] = {{descriptor, POLLIN, 0}, {stopDescriptor, POLLIN, 0}};
        int ready = poll(entries, stopDescriptor >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ServiceReceiveResult::Error;
        if (ready == 0)
            return ServiceReceiveResult::TimedOut;
        // Tested before the socket, so a stop wins even when data is waiting.
        if (stopDescriptor >= 0 && entries[1].revents)
            return ServiceReceiveResult::Stopped;
        // Ok also covers a hang-up or socket error, which the caller's next recv reports.
        return ServiceReceiveResult::Ok;
    }
}

ServiceReceiveResult ServiceMessageReceiveBytes(int descriptor, void* bytes, size_t size,
                                                long long deadlineMs, int stopDescriptor) {
    auto* out = static_cast<unsigned char*>(bytes);
    size_t have = 0;
    while (have < size) {
        // Bytes already queued are taken even when the deadline has passed; time and
        // stopDescriptor matter only once the socket is empty.
        ssize_t got = recv(descriptor, out + have, size - have, MSG_DONTWAIT);
        if (got > 0) {
            have += static_cast<size_t>(got);
            continue;
        }
        if (got == 0)
            return ServiceReceiveResult::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return ServiceReceiveResult::Error;
        long long left = deadlineMs - ServiceMessageNowMs();
        if (left <= 0)
            return ServiceReceiveResult::TimedOut;
        ServiceReceiveResult waited =
            ServiceMessageWaitReadable(descriptor, stopDescriptor, static_cast<int>(left));
        if (waited != ServiceReceiveResult::Ok)
            return waited;
    }
    return ServiceReceiveResult::Ok;
}

ServiceReceiveResult ServiceMessageReceive(int descriptor, ServiceMessageHeader& header,
                                           ServiceMessagePayload& payload, int stopDescriptor,
                                           unsigned timeoutMs) {
    const long long deadline = ServiceMessageNowMs() + timeoutMs;
    payload.Clear();
    ServiceReceiveResult result =
        ServiceMessageReceiveBytes(descriptor, &header, sizeof header, deadline, stopDescriptor);
    if (result != ServiceReceiveResult::Ok)
        return result;
    // Checked before the length is used. After BadMessage the rest of the message may still be
    // queued, so the next read would not start at a header.
    if (header.magic != kServiceMessageMagic)
        return ServiceReceiveResult::BadMessage;
    if (!ServiceMessageHasPayload(header))
        return ServiceReceiveResult::Ok;
    if (!payload.Reserve(header.length))
        return ServiceReceiveResult::BadMessage;
    return ServiceMessageReceiveBytes(descriptor, payload.Data(), payload.Size(), deadline,
                                      stopDescriptor);
}

// False can come after part of the bytes went out; the stream then holds a broken message and
// cannot carry another.
bool ServiceMessageSendBytes(int descriptor, const void* bytes, size_t size, unsigned maxWaitMs) {
    if (descriptor < 0)
        return false;
    const long long deadline = ServiceMessageNowMs() + maxWaitMs;
    const auto* in = static_cast<const unsigned char*>(bytes);
    size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that could
        // end the process.
        ssize_t wrote = send(descriptor, in + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (wrote > 0) {
            sent += static_cast<size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        long long left = deadline - ServiceMessageNowMs();
        if (left <= 0)
            return false;
        pollfd entry{descriptor, POLLOUT, 0};
        if (poll(&entry, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

// The caller keeps header.length equal to length when there is data, since the receiver counts
// payload bytes by the header.
bool ServiceMessageSend(int descriptor, const ServiceMessageHeader& header, const void* data,
                        size_t length, unsigned maxWaitMs) {
    if (!data || !length)
        return ServiceMessageSendBytes(descriptor, &header, sizeof header, maxWaitMs);
    // One buffer, so that a message is written in one piece whenever the socket has room.
    unsigned char small[sizeof header + 512];
    std::vector<unsigned char> large;
    unsigned char* whole = small;
    if (sizeof header + length > sizeof small) {
        large.resize(sizeof header + length);
        whole = large.data();
    }
    memcpy(whole, &header, sizeof header);
    memcpy(whole + sizeof header, data, length);
    return ServiceMessageSendBytes(descriptor, whole, sizeof header + length, maxWaitMs);
}
