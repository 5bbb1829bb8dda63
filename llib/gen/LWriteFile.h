#pragma once
// A writer over a POSIX file descriptor that the caller opened (LFileOpenForWriting) and
// closes. Texts are UTF-8 already, so they are written as their bytes.

#include <cstddef>

class LWriteFileRef {
public:
    explicit LWriteFileRef(int descriptor = -1) : m_descriptor(descriptor) {}

    int GetDescriptor() const { return m_descriptor; }
    // True when every byte was written; an empty text is always written.
    bool WriteString(const char* text);
    bool WriteStringUTF8(const char* text) { return WriteString(text); }
    void WriteLineLF(const char* text);
    bool WriteBytes(const void* data, size_t length);

private:
    int m_descriptor;
};
