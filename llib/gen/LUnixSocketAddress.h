#pragma once
// The address of a Unix-domain socket file for a path of any length. A path longer than a
// socket address holds (about 107 bytes, which a deep home folder passes) is reached
// through its folder, held open, as /proc/self/fd/<folder>/<name>.

#include <sys/socket.h>
#include <sys/un.h>

class LUnixSocketAddress {
public:
    explicit LUnixSocketAddress(const char* path);
    ~LUnixSocketAddress();
    LUnixSocketAddress(const LUnixSocketAddress&) = delete;
    LUnixSocketAddress& operator=(const LUnixSocketAddress&) = delete;

    // False when the path's folder cannot be opened or its name is too long itself.
    bool IsValid() const { return m_bValid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Size() const { return sizeof m_address; }

private:
    sockaddr_un m_address{};
    int m_folder = -1;
    bool m_bValid = false;
};
