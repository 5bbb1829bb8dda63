// The kept rows' cells: a row comes back only under the very key it was kept with, whole
// (cells, their bounds and sort values), and the cache stays within its bytes, dropping the
// least recently used first.
#include "llib/web/LHtmlListRowCache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::string Key(std::initializer_list<std::string_view> parts) {
    std::string key;
    for (std::string_view part : parts)
        LHtmlListRowCache::AppendKeyPart(key, part);
    return key;
}

LHtmlListRow Row(const std::string& text, size_t filler = 0) {
    LHtmlListRow row;
    row.AddCellPrintF("%H", text.c_str());
    row.AddCellPrintFWithOrder("0042", "<b>%H</b>", "42");
    row.AddCellPrintF("%s", std::string(filler, 'x').c_str());
    return row;
}

TEST(LHtmlListRowCache, AnswersARowOnlyForTheKeyItWasKeptWith) {
    LHtmlListRowCache cache(1 << 20);
    cache.Keep(Key({"ab", "c"}), Row("first"));
    // Values that run together alike are other keys.
    for (const std::string& other : {Key({"a", "bc"}), Key({"abc"}), Key({"ab", "c", ""})}) {
        LHtmlListRow row;
        EXPECT_FALSE(cache.Find(other, row)) << other;
    }
    LHtmlListRow row = Row("the page's own <cell>");
    ASSERT_TRUE(cache.Find(Key({"ab", "c"}), row));
    ASSERT_EQ(row.GetCellCount(), 3u);
    EXPECT_EQ(row.GetCellText(0), "first");
    EXPECT_EQ(row.GetCellText(1), "<b>42</b>");
    EXPECT_EQ(row.SortValue(1), "0042");
    EXPECT_EQ(row.GetCellText(2), "");
    // A key kept again keeps its first row: both were made from the same values.
    cache.Keep(Key({"ab", "c"}), Row("second"));
    ASSERT_TRUE(cache.Find(Key({"ab", "c"}), row));
    EXPECT_EQ(row.GetCellText(0), "first");
}

TEST(LHtmlListRowCache, StaysWithinItsBytesDroppingTheLeastRecentlyUsed) {
    // Room for a few rows in each of the cache's parts.
    const size_t bound = 256 << 10;
    LHtmlListRowCache cache(bound);
    const std::string often = Key({"often"});
    cache.Keep(often, Row("often", 500));
    for (int i = 0; i < 2000; ++i) {
        cache.Keep(Key({"row", std::to_string(i)}), Row(std::to_string(i), 500));
        LHtmlListRow row;
        ASSERT_TRUE(cache.Find(often, row)) << i;
        ASSERT_LE(cache.GetBytes(), bound) << i;
    }
    LHtmlListRow row;
    EXPECT_TRUE(cache.Find(Key({"row", "1999"}), row));
    EXPECT_FALSE(cache.Find(Key({"row", "0"}), row));
    EXPECT_LT(cache.GetCount(), 2000u);
    // A row larger than the cache can hold is never kept.
    cache.Keep(Key({"huge"}), Row("huge", bound));
    EXPECT_FALSE(cache.Find(Key({"huge"}), row));
}

TEST(LHtmlListRowCache, ThreadsKeepingAndFindingTheSameRowsSeeThemWhole) {
    LHtmlListRowCache cache(256 << 10);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&cache] {
            for (int i = 0; i < 2000; ++i) {
                const std::string text = std::to_string(i % 300);
                const std::string key = Key({"row", text});
                LHtmlListRow row;
                if (!cache.Find(key, row))
                    cache.Keep(key, Row(text, 100));
                else
                    ASSERT_EQ(row.GetCellText(0), text);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace
