/*
 * Checks base64 encoding and decoding through two helpers that copy the library's string and byte
 * array into std::string, so expectations can be plain literals. The cases cover padding, line
 * breaks, the length bound, skipped characters, and input that ends early.
 */
#include "llib/gen/LBase64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using LString = LStringLongTemplate<char>;

std::string Encode(const std::string& data, int flags = 0) {
    LString s;
    LBase64Encode(data.data(), data.size(), s, flags);
    // Base64 text holds no zero byte, so going through c_str() loses nothing here.
    return s.c_str();
}

std::string Decode(const char* text) {
    LSizedArray<unsigned char> bytes;
    LBase64Decode(text, strlen(text), bytes);
    return std::string(reinterpret_cast<const char*>(bytes.GetArray()), bytes.GetSize());
}

TEST(LBase64, Encode) {
    EXPECT_EQ(Encode("abc"), "YWJj");
    EXPECT_EQ(Encode("ab"), "YWI=");
    EXPECT_EQ(Encode("ab", kLBase64NoPad), "YWI");
    EXPECT_EQ(Encode("a"), "YQ==");
    std::string line = Encode(std::string(57, 'x'));
    // 57 bytes are 19 groups of three, so 76 characters, and the CRLF after them makes 78. The
    // 58th byte then starts a second line, "eA==".
    EXPECT_EQ(line.size(), 78u);
    EXPECT_EQ(line.substr(76), "\r\n");
    std::string more = Encode(std::string(58, 'x'));
    EXPECT_EQ(more.substr(76), "\r\neA==");
    EXPECT_EQ(Encode(std::string(57, 'x'), kLBase64NoLineBreaks).size(), 76u);
    LString s("old");
    LBase64Encode(nullptr, 3, s, 0);
    EXPECT_STREQ(s.c_str(), "");
}

TEST(LBase64, RequiredLengthCoversTheOutput) {
    // 4 characters and 2 for a line break: the bound counts a break that a short text does not
    // get.
    EXPECT_EQ(Base64EncodeGetRequiredLength(3, 0), 6);
    EXPECT_EQ(Base64EncodeGetRequiredLength(3, kLBase64NoLineBreaks), 4);
    for (int flags = 0; flags < 4; ++flags)
        for (int n = 0; n < 700; ++n)
            EXPECT_GE(Base64EncodeGetRequiredLength(n, flags),
                      static_cast<int>(Encode(std::string(n, 'q'), flags).size()))
                << n << " " << flags;
}

TEST(LBase64, Decode) {
    EXPECT_EQ(Decode("YW Jj"), "abc");
    EXPECT_EQ(Decode("YQ"), "a");
    // One character carries six bits, less than a byte, so nothing comes out.
    EXPECT_EQ(Decode("Y"), "");
    EXPECT_EQ(Decode("YWI="), "ab");
    EXPECT_EQ(Decode("!!YQ==\r\n"), "a");
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    EXPECT_EQ(Decode(Encode(binary).c_str()), binary);

    LSizedArray<unsigned char> bytes;
    const char withNul[] = "YWJj\0YWJj";
    // Subtracting 1 leaves out the literal's own terminator. Decoding still ends at the inner zero
    // byte, after 4 characters and 3 bytes.
    LBase64Decode(withNul, sizeof withNul - 1, bytes);
    EXPECT_EQ(bytes.GetSize(), 3u);
    // Here the length ends the input after "YWJj", and the 3 bytes replace the earlier ones
    // instead of following them.
    LBase64Decode("YWJjYWJj", 4, bytes);
    EXPECT_EQ(bytes.GetSize(), 3u);
}

} // namespace
