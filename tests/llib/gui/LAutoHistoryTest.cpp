// The remembered entries of pull-down lists and combo boxes, stored in and read from the
// user's settings file.
#include "llib/gui/LAutoHistory.h"

#include "llib/gen/LSettingsFile.h"
#include "llib/gen/LUserSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Keys = std::map<std::string, std::string>;

// A fresh section of the settings file holding the keys given.
std::string Seed(const Keys& keys) {
    static int serial = 0;
    std::string section = "History" + std::to_string(++serial);
    for (const auto& [key, value] : keys)
        EXPECT_TRUE(LUserSettingSetString(section.c_str(), key.c_str(), value.c_str()));
    return section;
}

// The keys of the section as the settings file holds them.
Keys Stored(const std::string& section) {
    Keys keys;
    auto entries = LSettingsFile::Read(LSettingGetProgramDomain());
    const std::string prefix = section + "/";
    for (const auto& [key, value] : *entries)
        if (key.compare(0, prefix.size(), prefix) == 0)
            keys[key.substr(prefix.size())] = value;
    return keys;
}

Keys History(const std::string& count, const std::vector<std::string>& items) {
    Keys keys{{"Count", count}};
    for (size_t k = 0; k < items.size(); ++k)
        keys["Item " + std::to_string(k + 1)] = items[k];
    return keys;
}

Keys With(Keys keys, const Keys& more) {
    for (const auto& [key, value] : more)
        keys[key] = value;
    return keys;
}

std::string Repeat(const std::string& text, int n) {
    std::string out;
    while (n-- > 0)
        out += text;
    return out;
}

TEST(LAutoHistory, StoreMovesToTheFrontOfAtMostNine) {
    const Keys pqr = History("3", {"P", "Q", "R"});
    const Keys full = History("9", {"A", "B", "C", "D", "E", "F", "G", "H", "I"});
    const std::string longText = Repeat("あ", 100);
    const std::string longCut = Repeat("あ", 86);
    struct Case {
        const char* name;
        Keys stored;
        const char* text;
        bool withLast;
        Keys expected;
    };
    const Case cases[] = {
        {"an earlier entry moves to the front", pqr, "Q", true,
         With(History("3", {"Q", "P", "R"}), {{"Item 0", "Q"}})},
        {"a new text grows the list", pqr, "S", true,
         With(History("4", {"S", "P", "Q", "R"}), {{"Item 0", "S"}})},
        {"a pull-down list writes no item 0", pqr, "S", false, History("4", {"S", "P", "Q", "R"})},
        {"the first entry again changes nothing", pqr, "P", false, pqr},
        {"a full history drops its ninth", full, "J", false,
         History("9", {"J", "A", "B", "C", "D", "E", "F", "G", "H"})},
        {"the ninth comes to the front", full, "I", false,
         History("9", {"I", "A", "B", "C", "D", "E", "F", "G", "H"})},
        {"an empty text writes nothing", pqr, "", true, pqr},
        {"the first text", {}, "S", true, With(History("1", {"S"}), {{"Item 0", "S"}})},
        {"a missing entry inside the count drops out", History("2", {"P"}), "S", false,
         With(History("2", {"S", "P"}), {{"Item 3", ""}})},
        {"a count that is not a number starts over", History("x", {"P", "Q", "R"}), "Q", false,
         History("1", {"Q", "Q", "R"})},
        {"a negative count starts over", History("-1", {"P", "Q"}), "P", false,
         History("1", {"P", "Q"})},
        {"a count above nine starts over", History("10", {"P"}), "P", false, History("1", {"P"})},
        {"a count with trailing text starts over", History("3x", {"P"}), "S", false,
         History("1", {"S"})},
        {"a long text is cut at a whole character",
         {},
         longText.c_str(),
         true,
         With(History("1", {longCut}), {{"Item 0", longCut}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string section = Seed(c.stored);
        EXPECT_TRUE(LAutoHistoryStore(section.c_str(), c.text, c.withLast));
        EXPECT_EQ(Stored(section), c.expected);
    }
}

TEST(LAutoHistory, ReadFallsBackOnStoredValuesOutOfRange) {
    struct Case {
        const char* name;
        Keys stored;
        std::vector<std::string> expected;
        std::string last;
    };
    const Case cases[] = {
        {"entries in order",
         With(History("3", {"P", "Q", "R"}), {{"Item 0", "Q"}}),
         {"P", "Q", "R"},
         "Q"},
        {"nothing stored", {}, {}, ""},
        {"only the count's entries", History("2", {"P", "Q", "R"}), {"P", "Q"}, ""},
        {"a missing item is empty", History("3", {"P"}), {"P", "", ""}, ""},
        {"a full history",
         History("9", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}),
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
         ""},
        {"a count above nine", History("10", {"P"}), {}, ""},
        {"a negative count", History("-3", {"P"}), {}, ""},
        {"a count that is not a number", With(History("drei", {"P"}), {{"Item 0", "P"}}), {}, "P"},
        {"an empty count", History("", {"P"}), {}, ""},
        {"a long item is cut at a whole character",
         History("1", {Repeat("漢", 90)}),
         {Repeat("漢", 86)},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LAutoHistory history;
        LAutoHistoryRead(Seed(c.stored).c_str(), history);
        std::vector<std::string> items(history.items, history.items + history.count);
        EXPECT_EQ(items, c.expected);
        EXPECT_EQ(history.last, c.last);
    }
}

} // namespace
