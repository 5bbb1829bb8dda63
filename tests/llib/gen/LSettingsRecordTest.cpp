/*
 * Checks how slash-separated setting keys are listed as sub keys and as records of a list. SetKeys
 * fills the user settings of a temporary home, and SubKeys and Records walk the two listing
 * functions to their end, so that a test can compare whole results. A record shows in a list
 * through the parent entry that _LSettingMakeParentKeyPath writes, not merely through keys that
 * lie deeper under it.
 */
#include "llib/gen/LSettingsRecord.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LSettingsRecordTest : public tallion_test::TestWithTemporaryHome {
protected:
    static void SetKeys(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            size_t slash = key.rfind('/');
            // The section keeps its slash: "a/y/z" gives "a/y/" and "z". Without any slash, npos +
            // 1 wraps to 0, so the section is empty and the whole key is the name.
            std::string section = key.substr(0, slash + 1), name = key.substr(slash + 1);
            ASSERT_TRUE(LUserSettingSetString(section.c_str(), name.c_str(), "v")) << key;
        }
    }

    static std::vector<std::string> SubKeys(const char* prefix) {
        std::vector<std::string> found;
        // An empty after asks for the first key; each key found is then passed back to get the
        // next one.
        char after[kLFixedBufferSize] = "", out[kLFixedBufferSize];
        while (_LSettingPlistGetNextKey(kLSettingCurrentUser, prefix, after, out)) {
            found.push_back(out);
            strcpy(after, out);
        }
        return found;
    }

    static std::vector<std::string> Records(const char* prefix) {
        std::vector<std::string> found;
        char out[kLFixedBufferSize];
        // Indexes count up from 0 until one is not found.
        for (int index = 0; _LSettingFindRecord(kLSettingCurrentUser, out, index, prefix, "");
             ++index)
            found.push_back(out);
        return found;
    }
};

TEST_F(LSettingsRecordTest, SubKeysListInOrderIgnoringCase) {
    SetKeys({"A/x", "a/y/z", "A/b", "B/c", "Ab/d"});
    // Keys under A/ and a/ come as one list. "a/y/z" adds only its next part, y, and Ab/ is no
    // match because the prefix ends in a slash.
    EXPECT_EQ(SubKeys("A/"), (std::vector<std::string>{"b", "x", "y"}));
    char out[kLFixedBufferSize];
    EXPECT_TRUE(_LSettingPlistGetNextKey(kLSettingCurrentUser, "A/", "b", out));
    EXPECT_STREQ(out, "x");
    EXPECT_FALSE(_LSettingPlistGetNextKey(kLSettingCurrentUser, "A/", "y", out));
    EXPECT_TRUE(SubKeys("Q/").empty());
}

TEST_F(LSettingsRecordTest, ParentKeysMakeRecordsThatListAndTest) {
    // Parent entries: "a/b/c" gives a/ = a and a/b/ = b; an existing parent is kept.
    ASSERT_TRUE(_LSettingMakeParentKeyPath(kLSettingCurrentUser, "a/b/c"));
    char out[kLFixedBufferSize];
    EXPECT_TRUE(_LSettingGetString(kLSettingCurrentUser, "a/", "", "", out));
    EXPECT_STREQ(out, "a");
    EXPECT_TRUE(_LSettingGetString(kLSettingCurrentUser, "a/b/", "", "", out));
    EXPECT_STREQ(out, "b");
    // Only the parents are made; the last part of the path, c, is not.
    EXPECT_FALSE(LUserSettingTestExists("a/b/", "c"));
    // The entry with the empty name is the parent's own value, the one that making parents must
    // not overwrite.
    ASSERT_TRUE(LUserSettingSetString("a/", "", "kept"));
    ASSERT_TRUE(_LSettingMakeParentKeyPath(kLSettingCurrentUser, "a/d/e"));
    EXPECT_TRUE(_LSettingGetString(kLSettingCurrentUser, "a/", "", "", out));
    EXPECT_STREQ(out, "kept");
    EXPECT_TRUE(LUserSettingTestExists("a/d/", ""));
    // Repeated slashes stay in the path and belong to the name before them, so the entry of x is
    // found under "//x//".
    ASSERT_TRUE(_LSettingMakeParentKeyPath(kLSettingCurrentUser, "//x//y/z"));
    EXPECT_TRUE(_LSettingGetString(kLSettingCurrentUser, "//x//", "", "", out));
    EXPECT_STREQ(out, "x");
    EXPECT_TRUE(_LSettingGetString(kLSettingCurrentUser, "//x//y/", "", "", out));
    EXPECT_STREQ(out, "y");

    // A list with records 1 and 2; deeper keys and look-alike lists are not records.
    for (const char* record : {"List/1/Name", "List/2/Deep/Key", "list/10/Name"})
        ASSERT_TRUE(_LSettingMakeParentKeyPath(kLSettingCurrentUser, record));
    SetKeys({"List/1/Name", "List/2/Deep/Key", "ListOld/3/Name", "List/3/Deep/Key"});
    // The order is that of text, so 10 comes before 2, and 10 is listed although it was made under
    // "list". 3 is missing because SetKeys made no parent entry for it.
    EXPECT_EQ(Records("List"), (std::vector<std::string>{"1", "10", "2"}));
    EXPECT_EQ(Records("List/"), (std::vector<std::string>{"1", "10", "2"}));

    LSharedSettingsRecord list(kLSettingCurrentUser, "List");
    EXPECT_TRUE(list.TestSubRecordExists("1"));
    EXPECT_TRUE(list.TestSubRecordExists("2"));
    // Only a key right under the record counts (a parent entry is one); 10 has none.
    EXPECT_FALSE(list.TestSubRecordExists("10"));
    // The only key of 3 lies one level deeper, in Deep/.
    EXPECT_FALSE(list.TestSubRecordExists("3"));
    EXPECT_FALSE(list.TestSubRecordExists("4"));
    EXPECT_FALSE(
        LSharedSettingsRecord(kLSettingCurrentUser, "List/1/Name").TestSubRecordExists(""));
}

TEST(LSettingsRecord, PrimaryKeyIsTheLastComponent) {
    struct Case {
        const char *path, *expected;
    };
    // One slash at the end is skipped, so "a/b/" gives b; with two, the part between them is the
    // last one and is empty.
    const Case cases[] = {{"a/b/c", "c"}, {"a/b/", "b"}, {"a", "a"}, {"", ""}, {"a//", ""}};
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        _LSettingMakePrimaryKeyFromPath(out, c.path);
        EXPECT_STREQ(out, c.expected) << c.path;
    }
}

} // namespace
