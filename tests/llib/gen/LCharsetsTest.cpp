/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, and the helpers that measure, cut and
 * lower-case UTF-8. Most cases pair an input with a buffer size, then check the returned status
 * along with what was left in the buffer, so that a failed call is also held to leaving a
 * terminated prefix. Two kinds of limit recur: sizes count the terminator, and a character that
 * does not fit as a whole is left out.
 */
#include "llib/gen/LCharsets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(LCharsetsUTF8, LengthsAndCopies) {
    // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
    // \x82 escape.
    EXPECT_EQ(utf8strlen("a\xE3\x81\x82"
                         "b"),
              3u);
    // A sequence that breaks off before its last byte still counts as one character.
    EXPECT_EQ(utf8strlen("\xE3\x81"), 1u);
    // Character 2 is 'b': one byte for 'a' plus three for the kana gives byte 4.
    EXPECT_EQ(LCharsetsUTF8CharIndexToByteIndex("a\xE3\x81\x82"
                                                "b",
                                                2),
              4u);
    // An index past the end stops at the end of the text, here byte 2.
    EXPECT_EQ(LCharsetsUTF8CharIndexToByteIndex("ab", 9), 2u);

    // The size includes the terminator. With size 4 three bytes are usable; 'x' takes one, and the
    // three-byte kana does not fit in the other two, so just "x" remains. Size 5 holds both.
    struct Case {
        const char* source;
        size_t size;
        const char* expected;
    } cases[] = {
        {"abcdef", 4, "abc"},
        {"x\xE3\x81\x82", 4, "x"},
        {"x\xE3\x81\x82", 5, "x\xE3\x81\x82"},
        {"\xF0\x9F\x98\x80z", 4, ""},
        {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        utf8strlcpy(out, c.source, c.size);
        EXPECT_STREQ(out, c.expected) << c.source << " " << c.size;
    }
    char out[8];
    EXPECT_EQ(utf8strlcpy(out, "abc", sizeof out), 3u);
}

TEST(LCharsetsUTF8, LegalityTable) {
    // Decoding stops at the first illegal sequence, and decoded is the number of characters kept
    // before it. The rows sit on both sides of the legal ranges: E0 9F 80 would be 0x7C0, which
    // fits in two bytes and so is overlong; ED A0 80 would be the surrogate 0xD800; F4 90 80 80
    // would be 0x110000, one past the last code point.
    struct Case {
        const char* bytes;
        int status;
        size_t decoded;
    } cases[] = {
        {"abc", kLCharsetDone, 3},
        {"\xC0\xAF", kLCharsetIllegal, 0},
        {"\xC1\xBF", kLCharsetIllegal, 0},
        {"a\x80", kLCharsetIllegal, 1},
        {"\xE0\x9F\x80", kLCharsetIllegal, 0},
        {"\xE0\xA0\x80", kLCharsetDone, 1},
        {"\xED\xA0\x80", kLCharsetIllegal, 0},
        {"\xED\x9F\xBF", kLCharsetDone, 1},
        {"\xF0\x8F\xBF\xBF", kLCharsetIllegal, 0},
        {"\xF0\x90\x80\x80", kLCharsetDone, 1},
        {"\xF4\x90\x80\x80", kLCharsetIllegal, 0},
        {"\xF5\x80\x80\x80", kLCharsetIllegal, 0},
        {"\xF8\x88\x80\x80\x80", kLCharsetIllegal, 0},
        {"ab\xE3\x81", kLCharsetIllegal, 2},
    };
    for (const Case& c : cases) {
        char32_t out[16];
        EXPECT_EQ(LCopyUTF32FromUTF8Native(out, c.bytes, 16), c.status) << c.bytes;
        size_t n = 0;
        // The array starts uninitialised, so this count relies on a terminator being written after
        // an illegal sequence too.
        while (out[n])
            ++n;
        EXPECT_EQ(n, c.decoded) << c.bytes;
    }
    // Capacity 3 gives two characters and the terminator; capacity 1 has room for the terminator
    // alone.
    char32_t out[4];
    EXPECT_EQ(LCopyUTF32FromUTF8Native(out, "abc", 3), kLCharsetDestinationFull);
    EXPECT_EQ(out[0], U'a');
    EXPECT_EQ(out[1], U'b');
    EXPECT_EQ(out[2], 0u);
    EXPECT_EQ(LCopyUTF32FromUTF8Native(out, "a", 1), kLCharsetDestinationFull);
    EXPECT_EQ(out[0], 0u);
}

TEST(LCharsetsConversions, RoundTripsAndLimits) {
    const char* text = "請求書 a\xF0\x9F\x98\x80";
    char16_t utf16[32];
    EXPECT_EQ(LCopyUnicodeFromUTF8(utf16, text, 32), kLCharsetDone);
    // Three kanji, a space and 'a' are five units, and the emoji adds a surrogate pair, which
    // makes seven.
    EXPECT_EQ(lstrlen(utf16), 7u);
    char back[64];
    EXPECT_EQ(LCopyUTF8FromUnicode(back, utf16, sizeof back), kLCharsetDone);
    EXPECT_STREQ(back, text);

    // The pair decodes as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    char32_t wide[4];
    LCopyUTF32FromUnicode(wide, pair, 4);
    EXPECT_EQ(wide[0], 0x1F600u);
    const char32_t smile[] = {0x1F600, 0};
    // Filled with ones so that the zero checked below must have been written by the call. Size 2
    // leaves one unit beside the terminator, and half a pair is not stored.
    char16_t narrow[4] = {1, 1, 1, 1};
    EXPECT_EQ(LCopyUnicodeFromUTF32(narrow, smile, 2), kLCharsetDestinationFull);
    EXPECT_EQ(narrow[0], 0);

    // Unlike an illegal UTF-8 sequence, a lone low surrogate does not end the conversion: it
    // becomes U+FFFD, the rest follows, and the status still reports it.
    const char16_t lone[] = {0xDC00, 'a', 0};
    EXPECT_EQ(LCopyUTF32FromUnicode(wide, lone, 4), kLCharsetIllegal);
    EXPECT_EQ(wide[0], 0xFFFDu);
    EXPECT_EQ(wide[1], U'a');
    // A high surrogate at the end of the text yields no character. wide[1] held 'a' from the call
    // before, so the zero is new.
    const char16_t dangling[] = {'a', 0xD800, 0};
    LCopyUTF32FromUnicode(wide, dangling, 4);
    EXPECT_EQ(wide[1], 0u);

    // The value above 0x10FFFF and the surrogate each turn into the three bytes of U+FFFD.
    const char32_t bad[] = {0x110000, 0xD800, 'z', 0};
    char utf8[16];
    EXPECT_EQ(LCopyUTF8FromUTF32Native(utf8, bad, sizeof utf8), kLCharsetIllegal);
    EXPECT_STREQ(utf8, "\xEF\xBF\xBD\xEF\xBF\xBDz");
    // Two kana need six bytes plus the terminator, one more than the size given.
    const char32_t kana[] = {0x3042, 0x3044, 0};
    EXPECT_EQ(LCopyUTF8FromUTF32Native(utf8, kana, 6), kLCharsetDestinationFull);
    EXPECT_STREQ(utf8, "\xE3\x81\x82");

    LStringLongTemplate<char> s;
    LCopyFromUnicode(s, utf16);
    EXPECT_STREQ(s.c_str(), text);
    EXPECT_EQ(s.GetLength(), strlen(text));
}

TEST(LCharsetsLowerCase, UnicodeAndCut) {
    char text[kLFixedBufferSize] = "ÀBC Ä ΣΩ";
    LCharsetsLowerCase(text);
    EXPECT_STREQ(text, "àbc ä σω");
    // Illegal UTF-8 leaves the text as it was, including the capitals in front of the bad byte.
    char illegal[kLFixedBufferSize] = "AB\xC0";
    LCharsetsLowerCase(illegal);
    EXPECT_STREQ(illegal, "AB\xC0");
    // U+0130 (2 bytes) lower-cases to 'i' (1 byte); U+023A (2 bytes) to U+2C65 (3 bytes).
    char growing[kLFixedBufferSize];
    // 129 capitals take 258 bytes but would need 387 in lower case. The result is cut to 86
    // characters of three bytes, again 258, and does not end inside a character.
    std::string capitals;
    for (int i = 0; i < 129; ++i)
        capitals += "\xC8\xBA";
    strcpy(growing, capitals.c_str());
    LCharsetsLowerCase(growing);
    EXPECT_EQ(strlen(growing), 258u);
    EXPECT_EQ(utf8strlen(growing), 86u);
}

TEST(LCharsetsCut, NeverEndsInsideACharacter) {
    // The kana fills bytes 2 to 4, so a limit of 4 or 3 would split it and the cut moves back to
    // 2.
    const char* text = "ab\xE3\x81\x82";
    EXPECT_EQ(LCharsetsUTF8CutLength(text, 5, 5), 5u);
    EXPECT_EQ(LCharsetsUTF8CutLength(text, 5, 4), 2u);
    EXPECT_EQ(LCharsetsUTF8CutLength(text, 5, 3), 2u);
    EXPECT_EQ(LCharsetsUTF8CutLength(text, 5, 2), 2u);
    // An unfinished sequence at the end is left out of the length. Continuation bytes without a
    // lead byte are not treated as one, so the next length stays 3.
    EXPECT_EQ(LCharsetsUTF8CompleteLength("a\xF0\x9F", 3), 1u);
    EXPECT_EQ(LCharsetsUTF8CompleteLength("a\x80\x80", 3), 3u);
}

} // namespace
