// The device list's text and its prefixes: every field of every line read back, quoted
// and odd fields written so that they read back the same, and prefixes that stay letters.
#include "app/net/LSyncDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

TEST(LSyncDevices, EveryFieldOfEveryLineIsRead) {
    const struct {
        const char* text;
        Fields fields;
    } cases[] = {
        {"\"\"\r\n", {""}},
        {"\"\",\"A\",\"B\"\r\n", {"", "A", "B"}},
        {"\"A\"\r\n\r\n\"B\",\"C\"\r\n", {"A", "B", "C"}},
        {"\"A\"\r\"B\"\r", {"A", "B"}},
        {"\"A\"\n\"B\"", {"A", "B"}},
        {"\"a,b\",\"say \"\"hi\"\"\"\r\n", {"a,b", "say \"hi\""}},
        {"A, B ,\"\"\r\n", {"A", "B", ""}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LSyncDevicesParse(c.text), c.fields) << c.text;
}

TEST(LSyncDevices, AWrittenListReadsBackTheSame) {
    EXPECT_EQ(LSyncDevicesFormat({""}), "\"\"\r\n");
    EXPECT_EQ(LSyncDevicesFormat({"", "A"}), "\"\",\"A\"\r\n");
    const Fields odd = {"", "a,b", "say \"hi\"", "AB"};
    EXPECT_EQ(LSyncDevicesParse(LSyncDevicesFormat(odd)), odd);
    // Control bytes and blanks are written as blanks.
    EXPECT_EQ(LSyncDevicesFormat({"A\r\nB"}), "\"A  B\"\r\n");
}

TEST(LSyncDevices, PrefixesAreTheFirstFreeLetters) {
    Fields all;
    for (char c = 'A'; c <= 'Z'; ++c)
        all.push_back(std::string(1, c));
    Fields allButQ = all;
    allButQ.erase(allButQ.begin() + ('Q' - 'A'));
    Fields allAndAA = all;
    allAndAA.push_back("AA");
    const struct {
        Fields held;
        const char* next;
    } cases[] = {
        {{}, "A"},    {{""}, "A"},    {{"", "A"}, "B"}, {{"B", "A"}, "C"}, {{"A", "C"}, "B"},
        {{"Z"}, "A"}, {allButQ, "Q"}, {all, "AA"},      {allAndAA, "AB"},  {{"[", "A"}, "B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LSyncDevicesNextPrefix(c.held), c.next) << c.held.size();
    Fields full = all;
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            full.push_back(std::string{a, b});
    EXPECT_EQ(LSyncDevicesNextPrefix(full), "");
}

} // namespace
