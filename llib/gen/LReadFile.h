#pragma once
// Readers over a POSIX file descriptor that the caller opened (LFileOpenForReading) and
// closes: they never own it. Every operation on descriptor -1 does nothing and answers
// false or 0. Lines are returned without their line end; a line longer than the buffer
// is read whole and cut to the buffer at a whole UTF-8 character.

#include "llib/gen/LString.h"

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// Unbuffered: one read per byte, so that the descriptor always stands right after the
// line just read. A line ends at CR or LF; CR LF and LF CR are one line end each.
class LReadFileRef {
public:
    explicit LReadFileRef(int descriptor = -1) : m_descriptor(descriptor) {}

    int GetDescriptor() const { return m_descriptor; }
    // Answers what read answers: the bytes read, 0 at the end, -1 on an error.
    ssize_t Read(void* destination, size_t count);
    // True when a line end was met, or at the end of the file when the line is not empty.
    bool ReadLine(char* out, size_t capacity);
    // The same into a growable string (at most 512 MiB of a line are kept).
    bool ReadLine(LStringLongTemplate<char>& line);

private:
    template <class Sink>
    bool ReadLineInto(Sink& sink);

    int m_descriptor;
};

// Buffered reading in blocks of 8 KiB. LF ends a line; CR ends a line and takes one LF
// right after it along, so LF CR is a line end followed by an empty line.
class LReadFileBuffered {
public:
    static constexpr size_t kBufferSize = 8192;

    explicit LReadFileBuffered(int descriptor = -1) : m_descriptor(descriptor) {}
    LReadFileBuffered(const LReadFileBuffered&) = delete;
    LReadFileBuffered& operator=(const LReadFileBuffered&) = delete;

    int GetDescriptor() const { return m_descriptor; }
    bool ReadLine(char* out, size_t capacity);
    // Copies up to count bytes; answers how many (0 at the end of the file).
    size_t Read(void* destination, size_t count);
    // The file position of the next byte Read delivers.
    int64_t Tell64();
    // Moves to offset when it is not negative (read as signed); always empties the buffer.
    void Seek64(uint64_t offset);

private:
    bool IsBufferEmpty() const { return m_position >= m_count; }
    // Reads the next block; false, with the buffer empty, at the end or on an error.
    bool Fill();

    int m_descriptor;
    unsigned char m_buffer[kBufferSize];
    size_t m_count = 0;
    size_t m_position = 0;
};

// The name the image decoders know the buffered reader by.
using LInputStreamFile = LReadFileBuffered;

// Random access for a decoder that asks for bytes at a position: reads count bytes at
// position and leaves the stream there. Answers 0 when position cannot be reached.
template <class Stream>
size_t GetBytesAtOffsetCallback(void* stream, void* destination, int64_t position, size_t count) {
    Stream& reader = *static_cast<Stream*>(stream);
    reader.Seek64(static_cast<uint64_t>(position));
    if (reader.Tell64() != position)
        return 0;
    size_t n = reader.Read(destination, count);
    reader.Seek64(static_cast<uint64_t>(position));
    return n;
}
