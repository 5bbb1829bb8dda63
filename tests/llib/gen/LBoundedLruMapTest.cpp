// The bounded map: the least recently used go first, as many as a new value needs room for.
#include "llib/gen/LBoundedLruMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LBoundedLruMapTest, DropsTheLeastRecentlyUsedUntilANewValueFits) {
    LBoundedLruMap<std::string, int> map(3, 10);
    ASSERT_NE(map.Emplace("a", 3, 1), nullptr);
    ASSERT_NE(map.Emplace("b", 3, 2), nullptr);
    ASSERT_NE(map.Emplace("c", 3, 3), nullptr);
    // A look makes "a" the most recent: "b" and then "c" are the oldest.
    ASSERT_NE(map.Find("a"), nullptr);
    // 9 bytes held; 7 more need two dropped, the oldest two.
    ASSERT_NE(map.Emplace("d", 7, 4), nullptr);
    EXPECT_FALSE(map.Contains("b"));
    EXPECT_FALSE(map.Contains("c"));
    EXPECT_EQ(*map.Find("a"), 1);
    EXPECT_EQ(*map.Find("d"), 4);
    EXPECT_EQ(map.GetBytes(), 10u);
    EXPECT_EQ(map.GetCount(), 2u);

    // A key kept again replaces its value and its bytes.
    ASSERT_NE(map.Emplace("a", 1, 5), nullptr);
    EXPECT_EQ(*map.Find("a"), 5);
    EXPECT_EQ(map.GetBytes(), 8u);

    // The count bounds as well: a third and a fourth drop the oldest ("d", then "a").
    map.Emplace("e", 1, 6);
    map.Emplace("f", 1, 7);
    EXPECT_FALSE(map.Contains("d"));
    EXPECT_TRUE(map.Contains("a"));
    map.Emplace("g", 1, 8);
    EXPECT_FALSE(map.Contains("a"));
    EXPECT_EQ(map.GetCount(), 3u);
    EXPECT_EQ(map.GetBytes(), 3u);
}

TEST(LBoundedLruMapTest, AValuePassingABoundAloneIsNotKeptAndDropsNothing) {
    LBoundedLruMap<std::string, int> map(2, 10);
    map.Emplace("a", 4, 1);
    EXPECT_EQ(map.Emplace("big", 11, 2), nullptr);
    EXPECT_FALSE(map.Contains("big"));
    EXPECT_TRUE(map.Contains("a"));
    EXPECT_EQ(map.GetBytes(), 4u);

    LBoundedLruMap<std::string, int> none(0, 10);
    EXPECT_EQ(none.Emplace("a", 1, 1), nullptr);
    EXPECT_EQ(none.GetCount(), 0u);

    map.Erase("a");
    map.Erase("missing");
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(map.GetBytes(), 0u);
}

} // namespace
