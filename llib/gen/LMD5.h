#pragma once
// The MD5 message digest (RFC 1321), used to tell whether two files are identical.
// Digests are written as 32 lower-case hexadecimal digits and a NUL.

#include "llib/gen/LReadFile.h"

#include <cstdint>

class LMD5 {
public:
    static constexpr size_t kBlockSize = 64;
    // The digest text with its NUL.
    static constexpr size_t kTextSize = 33;

    LMD5();

    void Update(const void* data, uint32_t n);
    void Transform(const unsigned char block[kBlockSize]);
    // Adds the padding and the length and writes the digest text; the object is then spent.
    void Final(char out[kTextSize]);
    // Digests the rest of an open file, in blocks of 1,024 bytes.
    void FileGetMD5(LReadFileRef& file, char out[kTextSize]);
    // The digest text of a whole file, read under a shared lock (waited for up to 5 s and
    // then done without it); empty when the file cannot be opened.
    static void GetMD5FromFile(const char* path, char out[kTextSize]);

private:
    unsigned char m_block[kBlockSize];
    uint32_t m_count[2]; // the length in bits, low word first
    uint32_t m_state[4];
};
