/*
 * Checks reading, extending, searching and deleting in comma-separated lists held as plain text.
 * The iterator undoes the quoting that the normal append adds, so an item may itself hold commas
 * and quotes, while the direct variants work on unquoted text.
 */
#include "llib/gen/LCommaSeparatedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LString = LStringLongTemplate<char>;

// Runs the iterator to its end and copies each item before moving on, so that a whole list can be
// compared at once.
std::vector<std::string> Items(const char* list) {
    std::vector<std::string> out;
    for (LCommaSeparatedListIteratorTemplate<char> it(list); !it.IsFinished(); it.Next())
        out.push_back(it.GetItem().c_str());
    return out;
}

TEST(LCommaSeparatedList, Splitting) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Items(""), V{});
    EXPECT_EQ(Items("a,b"), (V{"a", "b"}));
    EXPECT_EQ(Items("  a ,\tb\t, c"), (V{"a", "b", "c"}));
    // A trailing comma starts no further item, whereas two commas in a row enclose an empty one.
    EXPECT_EQ(Items("a,"), (V{"a"}));
    EXPECT_EQ(Items("a,,b"), (V{"a", "", "b"}));
    // Inside quotes a comma is text and a doubled quote stands for one. What follows the closing
    // quote up to the next comma is dropped.
    EXPECT_EQ(Items("\"x, y\",\"say \"\"hi\"\"\" junk,z"), (V{"x, y", "say \"hi\"", "z"}));
    // A quote that does not open the item is ordinary text, and an unclosed quoted item runs to
    // the end of the list.
    EXPECT_EQ(Items("a\"b"), (V{"a\"b"}));
    EXPECT_EQ(Items("\"open"), (V{"open"}));
}

TEST(LCommaSeparatedList, AppendContainsDelete) {
    LString list;
    LCommaSeparatedListAppend(list, "b");
    EXPECT_STREQ(list.c_str(), "\"b\"");
    LCommaSeparatedListAppend(list, "c");
    EXPECT_STREQ(list.c_str(), "\"b\",\"c\"");
    // Inner quotes are doubled and the line feed becomes a space, which survives reading back
    // because it is within the quotes.
    LCommaSeparatedListAppend(list, "say \"x\"\n");
    EXPECT_STREQ(list.c_str(), "\"b\",\"c\",\"say \"\"x\"\" \"");
    EXPECT_EQ(Items(list.c_str()).back(), "say \"x\" ");

    // The search ignores case.
    EXPECT_TRUE(LCommaSeparatedListContains(list, "B"));
    EXPECT_FALSE(LCommaSeparatedListContains(list, "d"));

    LString direct;
    LCommaSeparatedListAppendDirect(direct, "a");
    LCommaSeparatedListAppendDirect(direct, "b");
    EXPECT_STREQ(direct.c_str(), "a,b");
    LCommaSeparatedListAppend(direct, "c");
    // Deleting ignores case as well, and takes the comma along. The remaining item c comes out
    // without the quotes it was appended with.
    LCommaSeparatedListDeleteDirect(direct, "A");
    EXPECT_STREQ(direct.c_str(), "b,c");
}

} // namespace
