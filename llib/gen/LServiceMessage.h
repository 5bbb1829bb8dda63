#pragma once
// The messages of the service pipe between the desktop program and the background
// service: a 16-byte header in host byte order, then the payload when there is one. Both
// ends send and receive through the steps below: sockets are non-blocking, every wait is
// bounded, and a payload longer than kServiceMessageMaxPayload ends the connection.

#include <cstddef>
#include <cstdint>
#include <vector>

struct ServiceMessageHeader {
    uint16_t magic;
    uint16_t kind;
    // The command of a request or notification, the result of a reply, the level of a
    // log line.
    uint32_t command;
    uint32_t length;
    // The request's sequence number (also in its reply), a notification's value, or the
    // length of a log line's first text with its zero.
    uint32_t sequence;
};
static_assert(sizeof(ServiceMessageHeader) == 16);

inline constexpr uint16_t kServiceMessageMagic = 0x1234;

inline constexpr uint16_t kServiceKindControl = 1;
inline constexpr uint16_t kServiceKindControlWithResult = 2;
inline constexpr uint16_t kServiceKindControlWithReturnData = 3;
inline constexpr uint16_t kServiceKindNotify = 0x11;
inline constexpr uint16_t kServiceKindReply = 0x12;
inline constexpr uint16_t kServiceKindLog = 0x13;
// On a request: the length field holds a plain value and no payload follows.
inline constexpr uint16_t kServiceKindNoPayload = 0x8000;

inline constexpr uint32_t kServiceCommandRestartWeb = 1;
inline constexpr uint32_t kServiceCommandWebSettingsChanged = 0x1000005;
inline constexpr uint32_t kServiceNotifyRoutingDone = 0x100000c;
inline constexpr uint32_t kServiceCommandStartSoon = 0x100000d;
inline constexpr uint32_t kServiceCommandStopSoon = 0x100000e;
inline constexpr uint32_t kServiceCommandAlive = 0x100000f;
inline constexpr uint32_t kServiceCommandGetVersion = 0x1000010;
inline constexpr uint32_t kServiceNotifyWebListening = 0x1000013;

inline constexpr size_t kServiceMessageMaxPayload = 64 * 1024;
// Header and payload of one message arrive within this time of each other.
inline constexpr unsigned kServiceMessageReceiveTimeoutMs = 10000;
// Payloads up to this size are received without an allocation.
inline constexpr size_t kServiceMessageFixedPayload = 8192;

// A request's kind: with the no-payload bit when there is no payload but a length value.
uint16_t ServiceMessageRequestKind(uint16_t kind, const void* data, uint32_t length);
// Whether the header carries payload bytes (the no-payload bit not set and a length).
bool ServiceMessageHasPayload(const ServiceMessageHeader& header);

// A received payload: small ones in the fixed buffer, larger ones allocated.
class ServiceMessagePayload {
public:
    // Room for length bytes; false above kServiceMessageMaxPayload.
    bool Reserve(size_t length);
    void Clear() { m_size = 0; }
    unsigned char* Data() { return m_size > sizeof m_fixed ? m_large.data() : m_fixed; }
    const unsigned char* Data() const { return m_size > sizeof m_fixed ? m_large.data() : m_fixed; }
    size_t Size() const { return m_size; }

private:
    unsigned char m_fixed[kServiceMessageFixedPayload];
    std::vector<unsigned char> m_large;
    size_t m_size = 0;
};

enum class ServiceReceiveResult { Ok, Closed, BadMessage, TimedOut, Stopped, Error };

// Waits until the descriptor is readable or stopDescriptor (when not -1) is; timeoutMs
// as for poll (-1 without limit). Ok, Stopped, TimedOut or Error.
ServiceReceiveResult ServiceMessageWaitReadable(int descriptor, int stopDescriptor, int timeoutMs);
// Receives exactly size bytes before deadlineMs (CLOCK_MONOTONIC milliseconds).
ServiceReceiveResult ServiceMessageReceiveBytes(int descriptor, void* bytes, size_t size,
                                                long long deadlineMs, int stopDescriptor);
// Receives one header and its payload within kServiceMessageReceiveTimeoutMs (or
// timeoutMs) from the call: BadMessage for a wrong magic or a payload over the maximum.
ServiceReceiveResult ServiceMessageReceive(int descriptor, ServiceMessageHeader& header,
                                           ServiceMessagePayload& payload, int stopDescriptor,
                                           unsigned timeoutMs = kServiceMessageReceiveTimeoutMs);

// Sends every byte, waiting for the socket to become writable while it is full, at most
// maxWaitMs in all. False when the peer is gone or the time is used up.
bool ServiceMessageSendBytes(int descriptor, const void* bytes, size_t size, unsigned maxWaitMs);
// A header and then its payload (none when data is null or length 0).
bool ServiceMessageSend(int descriptor, const ServiceMessageHeader& header, const void* data,
                        size_t length, unsigned maxWaitMs);

long long ServiceMessageNowMs();
