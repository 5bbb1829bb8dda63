/*
 * Delivers bytes and lines from a descriptor in two ways. The unbuffered reader takes single bytes
 * and steps back when it has read one too many. The buffered one serves m_buffer from m_position
 * up to m_count and calls Fill when that runs out, so its descriptor stands ahead of what was
 * delivered and Tell64 has to subtract the rest. Both reach the system through ReadRetrying.
 */
#include "llib/gen/LReadFile.h"

#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Bytes of a file that each read asks for at least; larger wishes skip the buffer.
constexpr size_t kDirectReadThreshold = 256;

// A signal that arrives before any data makes read fail with EINTR, which says nothing about the
// file, so the call is repeated.
ssize_t ReadRetrying(int descriptor, void* destination, size_t count) {
    if (descriptor < 0)
        return -1;
    for (;;) {
        ssize_t n = read(descriptor, destination, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

ssize_t LReadFileRef::Read(void* destination, size_t count) {
    return ReadRetrying(m_descriptor, destination, count);
}

template <class Sink>
bool LReadFileRef::ReadLineInto(Sink& sink) {
    // Counts the bytes met, not those kept, so an unended last line still answers true when the
    // buffer had no room for it.
    size_t lineBytes = 0;
    char end;
    for (;;) {
        char c;
        if (Read(&c, 1) != 1) {
            sink.Terminate();
            return lineBytes > 0;
        }
        if (IsLineEnd(c)) {
            end = c;
            break;
        }
        sink.Put(c);
        ++lineBytes;
    }
    sink.Terminate();
    // The other line-end character belongs to this line end; anything else, the same
    // character included, starts the next line and is given back.
    char next;
    // In "a\r\nb" the LF is swallowed; in "a\n\nb" the second LF is given back and makes the next
    // call return an empty line.
    if (Read(&next, 1) == 1 && (!IsLineEnd(next) || next == end))
        lseek(m_descriptor, -1, SEEK_CUR);
    return true;
}

bool LReadFileRef::ReadLine(char* out, size_t capacity) {
    if (capacity == 0)
        return false;
    LFixedLengthStringWriterTemplate<char> sink(out, capacity - 1);
    return ReadLineInto(sink);
}

bool LReadFileRef::ReadLine(LStringLongTemplate<char>& line) {
    LStringLongTemplateWriter<char> sink(line);
    return ReadLineInto(sink);
}

bool LReadFileBuffered::Fill() {
    m_position = 0;
    ssize_t n = ReadRetrying(m_descriptor, m_buffer, kBufferSize);
    m_count = n > 0 ? static_cast<size_t>(n) : 0;
    return m_count > 0;
}

bool LReadFileBuffered::ReadLine(char* out, size_t capacity) {
    if (capacity == 0)
        return false;
    LFixedLengthStringWriterTemplate<char> sink(out, capacity - 1);
    size_t lineBytes = 0;
    for (;;) {
        if (IsBufferEmpty() && !Fill()) {
            sink.Terminate();
            return lineBytes > 0;
        }
        char c = static_cast<char>(m_buffer[m_position++]);
        if (c == '\n')
            break;
        if (c == '\r') {
            // The CR may be the last byte of its block, so the next block is fetched to look for
            // the LF. If nothing follows, the line still counts as ended.
            if (IsBufferEmpty())
                Fill();
            if (!IsBufferEmpty() && m_buffer[m_position] == '\n')
                ++m_position;
            break;
        }
        sink.Put(c);
        ++lineBytes;
    }
    sink.Terminate();
    return true;
}

size_t LReadFileBuffered::Read(void* destination, size_t count) {
    unsigned char* out = static_cast<unsigned char*>(destination);
    size_t total = 0;
    while (total < count) {
        size_t wanted = count - total;
        if (IsBufferEmpty()) {
            // Asked for 1000 bytes with 100 buffered, the loop copies those and reads the other
            // 900 straight into destination. That one read may deliver less, so a short count does
            // not prove the end of the file.
            if (wanted > kDirectReadThreshold) {
                ssize_t n = ReadRetrying(m_descriptor, out + total, wanted);
                return total + (n > 0 ? static_cast<size_t>(n) : 0);
            }
            if (!Fill())
                return total;
        }
        size_t n = std::min(wanted, m_count - m_position);
        memcpy(out + total, m_buffer + m_position, n);
        m_position += n;
        total += n;
    }
    return total;
}

int64_t LReadFileBuffered::Tell64() {
    off_t offset = m_descriptor >= 0 ? lseek(m_descriptor, 0, SEEK_CUR) : -1;
    if (offset < 0)
        offset = 0;
    // With one full block read from offset 0 and 100 bytes delivered, this is 8192 - 8092 = 100.
    return static_cast<int64_t>(offset) - static_cast<int64_t>(m_count - m_position);
}

void LReadFileBuffered::Seek64(uint64_t offset) {
    if (static_cast<int64_t>(offset) >= 0 && m_descriptor >= 0)
        lseek(m_descriptor, static_cast<off_t>(offset), SEEK_SET);
    m_count = m_position = 0;
}
