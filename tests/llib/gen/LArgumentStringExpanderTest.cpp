/*
 * Tests two text expanders. One splits a command line into arguments; the other copies a text into
 * a fixed buffer and stops at each %name% so that the caller can write a replacement. Both are
 * driven by a loop that asks for the next argument until there is none. Small helpers collect the
 * results for comparison with tables of cases.
 */
#include "llib/gen/LArgumentStringExpander.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const char* text) {
    LCommandLineArgumentStringExpander expander(text);
    std::vector<std::string> arguments;
    while (expander.NextArgument())
        arguments.push_back(expander.GetArgument().c_str());
    return arguments;
}

TEST(LCommandLineArgumentStringExpander, SplitsAtSpacesOutsideQuotes) {
    struct Case {
        const char* text;
        std::vector<std::string> arguments;
        int count;
    } cases[] = {
        {"prog \"a b\" c\\ d e", {"prog", "a b", "c d", "e"}, 3},
        {"  \t\n prog   x  ", {"prog", "x"}, 1},
        // A quote opened inside a word continues it; the closing one ends it.
        {"ab\"c d\"e f", {"abc d", "e", "f"}, 2},
        // A backslash before anything but a space stays; tabs inside a word stay.
        {"C:\\dir\\file a\tb", {"C:\\dir\\file", "a\tb"}, 1},
        // An empty argument ends the list.
        {"prog \"\" after", {"prog"}, 0},
        {"prog \"unclosed arg", {"prog", "unclosed arg"}, 1},
        {"", {}, 0},
        {"\"\"", {}, 0},
        {"請求 書", {"請求", "書"}, 1},
    };
    // The count leaves out the first word, the program: "ab\"c d\"e f" splits into three arguments
    // and counts 2. An empty text counts 0, not -1.
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.text), c.arguments) << c.text;
        LCommandLineArgumentStringExpander counter;
        EXPECT_EQ(counter.GetArgumentCount(c.text), c.count) << c.text;
    }
}

struct Expansion {
    std::vector<std::string> names;
    std::string output;
};

// Expands every placeholder to "<name>".
Expansion Expand(const char* source, size_t size) {
    // Filled with 'x' so that the output reads back correctly only if the expander writes the
    // terminating null itself.
    std::vector<char> buffer(size, 'x');
    LArgumentStringExpanderTemplate<char> expander(buffer.data(), size, source);
    Expansion result;
    while (expander.ProcessToNextArgument()) {
        result.names.push_back(expander.GetArgumentName());
        // The replacement has to be written before the next call, which goes on copying after it.
        expander.Write(("<" + result.names.back() + ">").c_str());
    }
    result.output = buffer.data();
    return result;
}

TEST(LArgumentStringExpander, StopsAtEachPlaceholder) {
    char buffer[64];
    LArgumentStringExpanderTemplate<char> expander(buffer, sizeof buffer, "Due %date% (100%%)");
    ASSERT_TRUE(expander.ProcessToNextArgument());
    EXPECT_STREQ(expander.GetArgumentName(), "date");
    expander.Write("2024-05-01");
    EXPECT_FALSE(expander.ProcessToNextArgument());
    EXPECT_STREQ(buffer, "Due 2024-05-01 (100%)");

    struct Case {
        const char* source;
        size_t size;
        std::vector<std::string> names;
        std::string output;
    } cases[] = {
        {"%a%%b%", 64, {"a", "b"}, "<a><b>"},
        {"50% off", 64, {}, "50% off"},
        {"%%%x%", 64, {"x"}, "%<x>"},
        {"a % b %c%", 64, {" b "}, "a < b >c%"},
        {"", 64, {}, ""},
        // What does not fit is dropped at a whole character.
        {"請求書 %n%", 8, {"n"}, "請求"},
        {"abc%n%", 4, {"n"}, "abc"},
        {"abc", 1, {}, ""},
    };
    // Sizes include the terminating null. With size 8, seven bytes are left: 請求 takes six, and 書
    // would need three more, so it is dropped whole along with all that follows.
    for (const Case& c : cases) {
        Expansion expansion = Expand(c.source, c.size);
        EXPECT_EQ(expansion.names, c.names) << c.source;
        EXPECT_EQ(expansion.output, c.output) << c.source;
    }

    // A name keeps at most 259 bytes, cut at a whole character.
    std::string longName = "%" + std::string(258, 'n') + "名%";
    // The name is 258 + 3 = 261 bytes long. Cutting at 259 would split the last character, so 258
    // remain.
    Expansion cut = Expand(longName.c_str(), 16);
    ASSERT_EQ(cut.names.size(), 1u);
    EXPECT_EQ(cut.names[0], std::string(258, 'n'));
}

} // namespace
