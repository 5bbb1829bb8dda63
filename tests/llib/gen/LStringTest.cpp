/*
 * Pins the string classes, the string list and the parsing functions by their text and also by
 * their buffers. A null string has no buffer and an empty one may keep its own, yet c_str gives ""
 * for both, so the tests look at GetData and GetCapacity too. Output into a kLFixedBufferSize
 * array is cut to 259 bytes, while an LString grows to take the whole text.
 */
#include "llib/gen/LString.h"
#include "llib/gen/LStringList.h"
#include "llib/gen/LStringParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using LString = LStringLongTemplate<char>;

TEST(LStringLong, GrowthRule) {
    LString s;
    EXPECT_EQ(s.GetData(), nullptr);
    EXPECT_STREQ(s.c_str(), "");

    s.Append('x');
    EXPECT_EQ(s.GetCapacity(), 260u);

    LString t(std::string(255, 'a').c_str());
    t.GrowToSize(260);
    // 255 + 10 characters and the terminator need 266 bytes; the new capacity is 260 more than
    // that, 526.
    t.Append("0123456789");
    EXPECT_EQ(t.GetCapacity(), 526u);
    EXPECT_EQ(t.GetLength(), 265u);

    LString empty;
    LString target;
    // Appending a null string allocates nothing, so the target stays null.
    target.Append(empty);
    EXPECT_EQ(target.GetData(), nullptr);
}

TEST(LStringLong, AssignmentIsExactFitAndSafeFromItsOwnBuffer) {
    LString s("hello world");
    EXPECT_EQ(s.GetCapacity(), 12u);
    // The source lies inside the buffer being replaced, so it must be copied before that buffer is
    // given up. The new capacity is 5 characters and the terminator.
    s = s.c_str() + 6;
    EXPECT_STREQ(s.c_str(), "world");
    EXPECT_EQ(s.GetCapacity(), 6u);

    LString null;
    // Assigning a null string drops the buffer, unlike Empty, which keeps it.
    s = null;
    EXPECT_EQ(s.GetData(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0u);

    LString copy(null);
    EXPECT_EQ(copy.GetData(), nullptr);
}

TEST(LStringLong, AppendOwnTextAndEmbeddedNuls) {
    LString s("abc");
    // The argument points into the string's own buffer, which may move when it grows for the
    // append.
    s.Append(s.c_str());
    EXPECT_STREQ(s.c_str(), "abcabc");
    // The length is passed because the text starts with a NUL. The comparison of 9 bytes covers
    // the 8 of the text and the terminator.
    s.Append("\0z", 2);
    EXPECT_EQ(s.GetLength(), 8u);
    EXPECT_EQ(memcmp(s.c_str(), "abcabc\0z", 9), 0);
}

// A count beyond the end is cut to what is left: start 2 and count 100 give cdef. A start at the
// end or a count of 0 gives the null string, not an empty one.
TEST(LStringLong, AssignSubString) {
    struct Case {
        size_t start, count;
        const char* expected; // null: the null string
    } cases[] = {
        {0, 3, "abc"}, {2, 100, "cdef"}, {6, 1, nullptr}, {1, 0, nullptr}, {5, 1, "f"},
    };
    for (const Case& c : cases) {
        LString s("old");
        s.AssignSubStringInternal("abcdef", 6, c.start, c.count);
        if (c.expected) {
            EXPECT_STREQ(s.c_str(), c.expected) << c.start << "," << c.count;
            EXPECT_EQ(s.GetCapacity(), strlen(c.expected) + 1);
        } else {
            EXPECT_EQ(s.GetData(), nullptr) << c.start << "," << c.count;
        }
    }
}

TEST(LStringLong, ReplaceText) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"a-b-c", "-", "", "abc"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"xx yy xx", "xx", "zzz", "zzz yy zzz"},
    };
    for (const Case& c : cases) {
        LString s(c.text);
        s.ReplaceText(c.pattern, c.replacement);
        EXPECT_STREQ(s.c_str(), c.expected) << c.text;
        // The length is checked apart from the text, since replacements of another size must
        // update it too.
        EXPECT_EQ(s.GetLength(), strlen(c.expected));
    }
    LString null;
    null.ReplaceText("a", "b");
    EXPECT_EQ(null.GetData(), nullptr);
}

TEST(LStringLong, EmptyKeepsTheBuffer) {
    LString s("abc");
    char* data = s.GetData();
    s.Empty();
    // The same pointer shows that the buffer was neither freed nor replaced.
    EXPECT_EQ(s.GetData(), data);
    EXPECT_EQ(s.GetLength(), 0u);
    LString null;
    null.Empty();
    EXPECT_EQ(null.GetData(), nullptr);
}

TEST(LStringShort, CutsAtAWholeCharacter) {
    // 258 ASCII bytes and a three-byte character: the character does not fit.
    std::string text(258, 'a');
    text += "\xE3\x81\x82";
    LStringShortTemplate<char> s(text.c_str());
    EXPECT_EQ(strlen(s.c_str()), 258u);

    // The formatted text is 258 + 3 + 1 bytes. Nothing after the cut is taken: the exclamation
    // mark does not move into the free byte 259.
    LStringShortTemplate<char> formatted(LStringPrintFormatTemplate<char>("%s!"), text.c_str());
    EXPECT_EQ(strlen(formatted.c_str()), 258u);
}

TEST(LStringList, AddFindDeleteAndGrowth) {
    LStringListTemplate<char> list;
    EXPECT_EQ(list.GetCapacity(), 255u);
    EXPECT_EQ(list.GetItems()[0], nullptr);
    for (int i = 0; i < 255; ++i)
        list.Add(std::to_string(i).c_str());
    EXPECT_EQ(list.GetCapacity(), 255u);
    // The 256th string is the first beyond the capacity of 255. The item array still ends with a
    // null pointer after the last string, here at index 256.
    list.Add("255");
    EXPECT_EQ(list.GetCapacity(), 2047u);
    EXPECT_EQ(list.GetCount(), 256u);
    EXPECT_EQ(list.GetItems()[256], nullptr);

    EXPECT_EQ(list.Find("17"), 17);
    EXPECT_EQ(list.Find("x"), -1);

    // With 256 strings the last index is 255, so this call changes nothing.
    list.Delete(256);
    EXPECT_EQ(list.GetCount(), 256u);
    // The later strings move down by one, and the closing null pointer with them, to index 255.
    list.Delete(0);
    EXPECT_EQ(list.GetCount(), 255u);
    EXPECT_STREQ(list[0], "1");
    EXPECT_EQ(list.GetItems()[255], nullptr);

    // Add with a number returns an empty string with room to fill in: nine digits and the
    // terminator take all 10 bytes. It follows the 255 strings left, so Find answers 255.
    char* filled = list.Add(10);
    EXPECT_STREQ(filled, "");
    strcpy(filled, "123456789");
    EXPECT_EQ(list.Find("123456789"), 255);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetItems()[0], nullptr);
}

TEST(LStringList, SortsInByteOrder) {
    LStringListTemplate<char> list;
    for (const char* s : {"b", "B", "a", "\xC3\xA9"})
        list.Add(s);
    // Only the pointers are moved. Bytes must compare as unsigned: B is 0x42, a is 0x61, b is 0x62
    // and the last string starts with 0xC3, which as a signed char would sort first.
    qsort(list.GetItems(), list.GetCount(), sizeof(char*), LStringAscendingCompare<char>);
    EXPECT_STREQ(list[0], "B");
    EXPECT_STREQ(list[1], "a");
    EXPECT_STREQ(list[2], "b");
    EXPECT_STREQ(list[3], "\xC3\xA9");
}

TEST(LStringParser, SkipAndGet) {
    LStringParserTemplate<char> parser("key: value; rest");
    EXPECT_TRUE(parser.SkipToStringAndSkip(": "));
    char out[kLFixedBufferSize];
    // The text stops before the semicolon and the position moves past it, leaving " rest".
    EXPECT_TRUE(parser.GetToStringAndSkip(";", out));
    EXPECT_STREQ(out, "value");
    // Any character of the set ends the skip, and the one found is not passed.
    parser.SkipToCharacter("xs");
    EXPECT_STREQ(parser.GetPosition(), "st");
    // A failed search leaves the position at the end of the text.
    EXPECT_FALSE(parser.SkipToStringAndSkip("zz"));
    EXPECT_STREQ(parser.GetPosition(), "");

    std::string text(300, 'q');
    LStringParserTemplate<char> longParser(text.c_str());
    // Without the end string the position still passes all 300 characters, though out holds only
    // 259.
    EXPECT_FALSE(longParser.GetToStringAndSkip("!", out));
    EXPECT_EQ(strlen(out), 259u);
    EXPECT_EQ(*longParser.GetPosition(), 0);
}

TEST(LParse, Functions) {
    char out[kLFixedBufferSize];
    EXPECT_EQ(LParseGetToCharacters("abc,def", ",;", out), 3u);
    EXPECT_STREQ(out, "abc");
    std::string run(400, 'r');
    // The result counts the characters read, not those stored, so a caller can advance by it even
    // when the output was cut.
    EXPECT_EQ(LParseGetToCharacters(run.c_str(), ",", out), 400u);
    EXPECT_EQ(strlen(out), 259u);

    // The count includes the white space skipped: 3 letters, a space and a tab.
    EXPECT_EQ(LParseGetToWhiteSpaceAndSkipIt("abc \tdef", out), 5u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(LParseGetToWhiteSpaceAndSkipIt("\xE3\x81\x82 x", out), 4u);
    EXPECT_STREQ(out, "\xE3\x81\x82");

    LString line;
    // The line end is neither stored nor counted, so the position would stand on the carriage
    // return.
    EXPECT_EQ(LParseGetToEndOfLine("first\r\nsecond", line), 5u);
    EXPECT_STREQ(line.c_str(), "first");
    EXPECT_EQ(LParseGetToCharacter("a=b", '=', line), 1u);
    EXPECT_STREQ(line.c_str(), "a");
    std::string big(1000, 'x');
    EXPECT_EQ(LParseGetToCharacter(big.c_str(), '=', line), 1000u);
    EXPECT_EQ(line.GetLength(), 1000u);

    EXPECT_EQ(LParseSkipPastStringInsensitive("xxENDyy", "end"), 5u);
    // When the string is missing, the count is the whole length, which takes the caller to the
    // end.
    EXPECT_EQ(LParseSkipPastStringInsensitive("xxENDyy", "zz"), 7u);
    EXPECT_EQ(LParseSkipPastStringInsensitive("", "zz"), 0u);
}

// The check is on form only: a leading minus sign and one decimal point are accepted even without
// digits, so "." and "-" pass. Exponents, leading spaces and the empty text do not.
TEST(LParse, IsDecimalNumberFollowsTheLocale) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"12.5", true},   {"-3", true},   {".", true},    {"-", true},   {"", false},
        {"1.2.3", false}, {"1-2", false}, {"1e5", false}, {" 1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LParseIsDecimalNumber(c.text), c.expected) << c.text;

    // setlocale returns null when the system lacks this locale, and the check is then left out.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_TRUE(LParseIsDecimalNumber("12,5"));
        EXPECT_FALSE(LParseIsDecimalNumber("12.5"));
        // The locale belongs to the whole process, so later tests would otherwise read numbers
        // with a decimal comma.
        setlocale(LC_NUMERIC, "C");
    }
}

} // namespace
