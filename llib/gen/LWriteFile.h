#pragma once
// Writers of bytes: LByteSink is where a writer that should not care sends its output
// (a file, or memory that becomes a web answer); LWriteFileRef writes to a POSIX file
// descriptor that the caller opened (LFileOpenForWriting) and closes; LWriteStringRef
// appends to a string the caller owns. Texts are UTF-8 already, so they are written as
// their bytes.

#include <cstddef>
#include <string>

class LByteSink {
public:
    virtual ~LByteSink() = default;
    // True when every byte was taken.
    virtual bool WriteBytes(const void* data, size_t length) = 0;
};

class LWriteFileRef : public LByteSink {
public:
    explicit LWriteFileRef(int descriptor = -1) : m_descriptor(descriptor) {}

    int GetDescriptor() const { return m_descriptor; }
    // True when every byte was written; an empty text is always written.
    bool WriteString(const char* text);
    bool WriteStringUTF8(const char* text) { return WriteString(text); }
    void WriteLineLF(const char* text);
    bool WriteBytes(const void* data, size_t length) override;

private:
    int m_descriptor;
};

class LWriteStringRef : public LByteSink {
public:
    explicit LWriteStringRef(std::string& out) : m_out(out) {}

    bool WriteBytes(const void* data, size_t length) override {
        m_out.append(static_cast<const char*>(data), length);
        return true;
    }

private:
    std::string& m_out;
};
