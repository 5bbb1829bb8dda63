/*
 * Checks that the string keeps only the legal UTF-8 at the start of a text, and that it copies out
 * to a fixed buffer or a growing string without splitting a character.
 */
#include "llib/gen/LCFString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LCFString, HoldsLegalUTF8Only) {
    struct Case {
        const char *text, *held;
    };
    // Text is kept up to the first illegal sequence: "ab", FF, "cd" leaves "ab", and the legal
    // bytes after FF are not picked up again.
    const Case cases[] = {
        {"public.utf8-plain-text", "public.utf8-plain-text"},
        {"\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8", "\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8"},
        {"ab\xFF"
         "cd",
         "ab"},
        {"x\xC0\xAFy", "x"},   // an overlong form
        {"\xED\xA0\x80z", ""}, // a surrogate
        {"\xE8\xAB", ""},      // cut short
        {"", ""},
    };
    for (const Case& c : cases) {
        LCFString string(c.text);
        EXPECT_STREQ(string.c_str(), c.held) << c.text;
        EXPECT_EQ(string.IsEmpty(), c.held[0] == 0);
    }
    LCFString none;
    none.SetString(nullptr);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(LCFString, CopiesOut) {
    LCFString string("a\xE6\x97\xA5\xE6\x9C\xAC");
    char buffer[6] = "stale";
    // "a", one 3-byte character and the terminator take 5 of the 6 bytes; the second character
    // would need 8.
    string.GetString(buffer, sizeof buffer); // room for "a" and one 3-byte character
    EXPECT_STREQ(buffer, "a\xE6\x97\xA5");
    LStringLongTemplate<char> text("stale");
    string.GetString(text);
    EXPECT_STREQ(text.c_str(), "a\xE6\x97\xA5\xE6\x9C\xAC");
    // Copying from an empty string must still overwrite the target, or the old text would remain.
    LCFString().GetString(text);
    EXPECT_STREQ(text.c_str(), "");
    LCFString().GetString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

} // namespace
