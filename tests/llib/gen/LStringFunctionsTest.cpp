/*
 * Pins the results of the char string helpers: trimming, replacing, searching, number conversion,
 * random passwords, and the removal of accelerator marks from labels. Most tests are tables of an
 * input and its exact result, with rows for empty input, multi-byte UTF-8 and output that is too
 * small. Helpers that edit in place are given writable arrays, because string literals must not be
 * changed.
 */
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// The three trims differ in what they strip: the first only spaces, the second also tabs and line
// ends, the third tabs and line ends but not spaces. The bytes E3 80 80 are the ideographic space,
// which the white-space trim keeps.
TEST(LStringTrims, Table) {
    struct Case {
        char* (*trim)(char*);
        const char* text;
        const char* expected;
    } cases[] = {
        {LStringTrim<char>, "  a b  ", "a b"},
        {LStringTrim<char>, "\ta\t", "\ta\t"},
        {LStringTrim<char>, "   ", ""},
        {LStringTrimWhiteSpace<char>, " \t\r\n", ""},
        {LStringTrimWhiteSpace<char>, "\t x \n", "x"},
        {LStringTrimWhiteSpace<char>, "\xE3\x80\x80x", "\xE3\x80\x80x"},
        {LStringTrimFormatting<char>, "\t abc \r\n", " abc "},
        {LStringTrimFormatting<char>, "", ""},
    };
    for (const Case& c : cases) {
        char buffer[64];
        strcpy(buffer, c.text);
        EXPECT_STREQ(c.trim(buffer), c.expected) << "[" << c.text << "]";
    }
}

TEST(LStringReplace, InPlace) {
    // Each call works on the result of the one before: a.b.c, a::b::c, abc, ac, ax. The array is
    // larger than the text because a replacement can lengthen it.
    char buffer[64] = "a.b.c";
    EXPECT_STREQ(LStringReplaceText(buffer, ".", "::"), "a::b::c");
    EXPECT_STREQ(LStringReplaceText(buffer, "::", ""), "abc");
    EXPECT_STREQ(LStringRemoveChar(buffer, 'b'), "ac");
    EXPECT_STREQ(LStringReplaceChar(buffer, 'c', 'x'), "ax");
    // The terminator is not treated as a character to remove.
    EXPECT_STREQ(LStringRemoveChar(buffer, '\0'), "ax");
    char repeat[64] = "aaa";
    // Inserted text is not searched again; otherwise replacing a with aa would never end.
    EXPECT_STREQ(LStringReplaceText(repeat, "a", "aa"), "aaaaaa");
}

TEST(LStringSearch, CaseInsensitiveASCIIOnly) {
    const char* hay = "Hello World";
    EXPECT_EQ(stristrTemplate(hay, "WORLD"), hay + 6);
    EXPECT_EQ(tstristr("ab", "abc"), nullptr);
    // The two texts are the same letters in lower and upper case, but only ASCII letters are
    // folded, so they do not match.
    EXPECT_EQ(tstristr("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"), nullptr);
    char lower[] = "ABC\xC3\x89";
    EXPECT_STREQ(strlwr(lower), "abc\xC3\x89");
}

TEST(LStringNumbers, HexAndRadix) {
    // 1 * 256 + 10 * 16 + 15 = 431.
    EXPECT_EQ(atoh("1aF"), 431);
    // A 0x prefix is not skipped: reading stops at the x with the value 0.
    EXPECT_EQ(atoh("0x10"), 0);
    // Eight f digits fill 32 bits, which read as a signed number are -1.
    EXPECT_EQ(atoh("ffffffff"), -1);
    char out[40];
    EXPECT_STREQ(ltoa(255, out, 16), "ff");
    // Radix 2 gives decimal digits, not binary ones.
    EXPECT_STREQ(ltoa(255, out, 2), "255");
    EXPECT_STREQ(ltoa(8, out, 8), "10");
    // 4294967296 is 2 to the power 32, so its low 32 bits are all 0.
    EXPECT_STREQ(ltoa(4294967296L, out, 10), "0");
    EXPECT_STREQ(itoa(-5, out, 10), "-5");
}

// The cap is on the magnitude, so the lowest result is -9223372036854775807, one above the
// smallest 64-bit value. The no-break space, C2 A0, is not skipped as white space; its literal is
// split because the 5 would otherwise join the hex escape.
TEST(LStringNumbers, SignedDecimalSaturates) {
    struct Case {
        const char* text;
        long long expected;
    } cases[] = {
        {"  -12abc", -12},
        {"+", 0},
        {"x1", 0},
        {"", 0},
        {"\t+42", 42},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", 9223372036854775807LL},
        {"99999999999999999999999", 9223372036854775807LL},
        {"-9223372036854775808", -9223372036854775807LL},
        {"\xC2\xA0"
         "5",
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ttoi64template(c.text), c.expected) << c.text;
}

TEST(LStringRandomPassword, LettersOnlyAndUnpredictable) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        char out[33];
        // X is neither a terminator nor a lower-case letter, so a byte left unwritten fails the
        // checks below.
        memset(out, 'X', sizeof out);
        LStringGenerateRandomPassword(out, 32);
        EXPECT_EQ(strlen(out), 32u);
        for (int k = 0; k < 32; ++k)
            EXPECT_TRUE(out[k] >= 'a' && out[k] <= 'z');
        seen.insert(out);
    }
    EXPECT_EQ(seen.size(), 50u);
}

// The size counts the terminator: 4 leaves abc, and 5 leaves room for one 3-byte character but not
// two. A group without an ampersand, as in (a), stays, while an unclosed (&b is removed.
TEST(LStringRemoveJPStyleAmpersand, Table) {
    struct Case {
        const char* in;
        size_t size;
        const char* expected;
    } cases[] = {
        {"Save (&S)", 64, "Save "},
        {"(&F)", 64, ""},
        {"開く(&O)...", 64, "開く..."},
        {"(a)(&b", 64, "(a)"},
        {"abcdef", 4, "abc"},
        {"abc", 0, ""},
        {"\xE3\x81\x82\xE3\x81\x84", 5, "\xE3\x81\x82"},
    };
    for (const Case& c : cases) {
        char out[64];
        LStringRemoveJPStyleAmpersand(out, c.in, c.size);
        EXPECT_STREQ(out, c.expected) << c.in;
    }
}

TEST(LStringFindTextField, Table) {
    char out[64];
    // A field that is too long is cut and still counts as found: size 3 holds two characters and
    // the terminator.
    EXPECT_TRUE(LStringFindTextFieldTemplate("<a>xyz</a>", "<a>", "</a>", out, 3));
    EXPECT_STREQ(out, "xy");
    // Without the end mark the field runs to the end of the text.
    EXPECT_TRUE(LStringFindTextFieldTemplate("<a>xyz", "<a>", "</a>", out, sizeof out));
    EXPECT_STREQ(out, "xyz");
    // An empty end mark matches at once, so the field is empty.
    EXPECT_TRUE(LStringFindTextFieldTemplate("<a>xyz</a>", "<a>", "", out, sizeof out));
    EXPECT_STREQ(out, "");
    // Old content shows that a failed search also clears the output.
    strcpy(out, "junk");
    EXPECT_FALSE(LStringFindTextFieldTemplate("<b>xyz</b>", "<a>", "</a>", out, sizeof out));
    EXPECT_STREQ(out, "");
}

} // namespace

namespace {

// In a&&&b& the first two ampersands become one, the third goes as the mark of b, and the last
// goes with nothing after it: a&b.
TEST(LPrepareForDisplay, RemovesAccelerators) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Save && Exit", "Save & Exit"},
        {"&File", "File"},
        {"ファイル(&F)", "ファイル"},
        {"保存(&S) && 終了(&X)...", "保存 & 終了..."},
        {"a&&&b&", "a&b"},
        {"&", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize] = "stale";
        LPrepareForDisplay(out, c.text);
        EXPECT_STREQ(out, c.shown) << c.text;
    }
    // At most 259 bytes, cut at a whole character.
    std::string longText = std::string(258, 'a') + "請";
    // The text is 258 + 3 = 261 bytes. One byte of the 259 is still free, too few for the last
    // character, so all of it is dropped.
    char out[kLFixedBufferSize];
    LPrepareForDisplay(out, longText.c_str());
    EXPECT_EQ(std::string(out), std::string(258, 'a'));
}

} // namespace
