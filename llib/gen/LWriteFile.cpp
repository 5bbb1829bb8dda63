/*
 * Writes bytes to a descriptor until all are taken, going on after a short write from the first
 * byte left.
 */
#include "llib/gen/LWriteFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool LWriteFileRef::WriteString(const char* text) {
    return WriteBytes(text, strlen(text));
}

void LWriteFileRef::WriteLineLF(const char* text) {
    WriteString(text);
    WriteString("\n");
}

bool LWriteFileRef::WriteBytes(const void* data, size_t length) {
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t n = write(m_descriptor, bytes, length);
        // A signal came before any byte was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}
