/*
 * Fills a socket address from a path, directly when the path fits and otherwise through a
 * descriptor of its folder, which the destructor closes.
 */
#include "llib/gen/LUnixSocketAddress.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

LUnixSocketAddress::LUnixSocketAddress(const char* path) {
    m_address.sun_family = AF_UNIX;
    const size_t length = strlen(path);
    if (length < sizeof m_address.sun_path) {
        memcpy(m_address.sun_path, path, length + 1);
        m_bValid = length > 0;
        return;
    }
    const char* slash = strrchr(path, '/');
    if (!slash || !slash[1])
        return;
    // For "/name" the folder is "/" itself, not an empty text.
    const std::string folder(path, slash == path ? 1 : size_t(slash - path));
    // The address names this descriptor under /proc/self, so it works only in this process and
    // while this object lives.
    m_folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return;
    const int written = snprintf(m_address.sun_path, sizeof m_address.sun_path,
                                 "/proc/self/fd/%d/%s", m_folder, slash + 1);
    m_bValid = written > 0 && size_t(written) < sizeof m_address.sun_path;
    if (!m_bValid)
        m_address.sun_path[0] = 0;
}

LUnixSocketAddress::~LUnixSocketAddress() {
    if (m_folder >= 0)
        close(m_folder);
}
