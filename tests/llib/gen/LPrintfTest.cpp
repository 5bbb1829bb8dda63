/*
 * Checks a printf family that knows the types of its arguments and writes to growing strings,
 * fixed-size strings, plain buffers or a writer. Besides the usual conversions it has %H, %J, %U
 * and %V, which escape their text. The tests pin the output first, then the returned lengths, and
 * then where text is cut when space runs out.
 */
#include "llib/gen/LPrintf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using LString = LStringLongTemplate<char>;

std::string Format(const char* format, auto... args) {
    LString s;
    s.sprintf(format, args...);
    return s.c_str();
}

// Arguments are converted to what the format asks for: %d keeps the low 32 bits of 5000000000,
// which is 5000000000 - 4294967296 = 705032704, and turns 2.9 into 2. A missing number prints as 0
// and a null string as nothing. Specifications that aren't supported, such as %n, are copied
// unchanged, while one cut off by the end of the format is dropped.
TEST(LPrintf, Conversions) {
    const char* null = nullptr;
    struct Case {
        std::string actual;
        const char* expected;
    } cases[] = {
        {Format("%%"), "%"},
        {Format("%5.1f", 3.14159), "  3.1"},
        {Format("%.2d", 7), "07"},
        {Format("%04d|%02X", 42, 10u), "0042|0A"},
        {Format("%lld", 5000000000LL), "5000000000"},
        {Format("%d", 5000000000LL), "705032704"},
        {Format("%llu %zu %ld", 18446744073709551615ULL, size_t(3), -4L),
         "18446744073709551615 3 -4"},
        {Format("%x %o %c", 255, 8, 'A'), "ff 10 A"},
        {Format("%.6lf", 2.5), "2.500000"},
        {Format("%e", 1000.0), "1.000000e+03"},
        {Format("%g", 0.5), "0.5"},
        {Format("%.2Lf", 1.125L), "1.12"},
        {Format("%10s|", "ab"), "ab|"},
        {Format("%s%s", "a", null), "a"},
        {Format("[%H][%J][%U][%V]", null, null, null, null), "[][][][]"},
        {Format("%U", "a b&c"), "a%20b%26c"},
        {Format("%H", "one\ntwo"), "one<br>two"},
        {Format("%J", "q\"\t"), "q\\\"\\t"},
        {Format("%V", "it's"), "it\\x27s"},
        {Format("%.2*U", 5), "%.2*U"},
        {Format("%-10s", 1), "%-10s"},
        {Format("%n", 1), "%n"},
        {Format("%d %d", 1), "1 0"},
        {Format("ends in %"), "ends in "},
        {Format("ends in %.2"), "ends in "},
        {Format("%d", 2.9), "2"},
        {Format("%f", 3), "3.000000"},
        {Format("%.999999999999f", 1.0).substr(0, 5), "1.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// The returned value is the length of the whole string, not of the added part: appending "7" to
// "ab" returns 3.
TEST(LPrintf, StringWritersReplaceOrAppend) {
    LString s("ab");
    EXPECT_EQ(s.tsprintfappend("%d", 7), 3u);
    EXPECT_STREQ(s.c_str(), "ab7");
    EXPECT_EQ(s.sprintf("%d", 7), 1u);
    EXPECT_STREQ(s.c_str(), "7");
    EXPECT_EQ(tsprintfappend(s, "%s", "x"), 2u);
    EXPECT_EQ(sprintf(s, "%s", "y"), 1u);
    EXPECT_STREQ(s.c_str(), "y");
}

// Pins the exact capacity as well as the text, so a changed growth step fails here even when the
// contents are right.
TEST(LPrintf, BuilderQuadruplesCapacity) {
    LString s;
    std::string big(1000, 'z');
    s.sprintf("%s", big.c_str());
    EXPECT_EQ(s.GetLength(), 1000u);
    EXPECT_EQ(s.GetCapacity(), 1040u);
    EXPECT_EQ(std::string(s.c_str()), big);
}

// The size includes the terminator, so 5 leaves room for four characters. Unlike snprintf, the
// result is the length stored, not the length needed.
TEST(LPrintf, FixedBufferCuts) {
    char buffer[32];
    EXPECT_EQ(tplsnprintf(buffer, 5, "%s", "abcdefgh"), 4u);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(tplsnprintf(buffer, 0, "%s", "abc"), 0u);

    // Never half a character.
    EXPECT_EQ(tplsnprintf(buffer, 6, "ab%s", "\xE3\x81\x82\xE3\x81\x84"), 5u);
    EXPECT_STREQ(buffer, "ab\xE3\x81\x82");
    EXPECT_EQ(tplsnprintf(buffer, 5, "ab%s", "\xE3\x81\x82"), 2u);
    EXPECT_STREQ(buffer, "ab");

    // Never half an escape; and nothing after a cut.
    EXPECT_EQ(tplsnprintf(buffer, 5, "ab%U", " c"), 2u);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(tplsnprintf(buffer, 8, "a%Hb", "&"), 7u);
    EXPECT_STREQ(buffer, "a&amp;b");
    // The full text needs seven characters and a terminator. With 7 bytes only the b is lost; with
    // 6 the escape no longer fits, and the b is left out too although it would fit.
    EXPECT_EQ(tplsnprintf(buffer, 7, "a%Hb", "&"), 6u);
    EXPECT_STREQ(buffer, "a&amp;");
    EXPECT_EQ(tplsnprintf(buffer, 6, "a%Hb", "&"), 1u);
    EXPECT_STREQ(buffer, "a");

    LStringShortTemplate<char> shortString;
    std::string big(300, 'w');
    EXPECT_EQ(shortString.sprintf("%s", big.c_str()), 259u);
    EXPECT_EQ(std::string(shortString.c_str()), big.substr(0, 259));
}

TEST(LPrintf, FixedWriterAppendsAcrossCalls) {
    char buffer[16];
    // The writer gets one byte less than the buffer, which keeps room for the terminator that
    // Terminate adds.
    LFixedLengthStringWriterTemplate<char> writer(buffer, sizeof buffer - 1);
    tplwprintf(writer, "%s-", "one");
    sprintf(writer, "%d", 2);
    writer.Terminate();
    EXPECT_STREQ(buffer, "one-2");
    EXPECT_EQ(writer.GetLength(), 5u);
}

TEST(LPrintf, OwnStringTypesAsArguments) {
    LString name("Tallion");
    LStringShortTemplate<char> version(LStringPrintFormatTemplate<char>("%d.%d"), 10, 24);
    EXPECT_EQ(Format("%s %s", name, version), "Tallion 10.24");
}

} // namespace
