// Rows kept as written: a text comes back only for the stamp and the context it was kept
// under, a context's number is never another context's (even once it is forgotten), and the
// texts stay within their bytes, the least recently used going first.
#include "llib/web/LHtmlListRowTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LHtmlListRowTexts, AnswersATextOnlyForItsStampInItsContext) {
    LHtmlListRowTexts texts(1 << 20);
    const uint64_t context = texts.ContextOf("business\nformats");
    EXPECT_EQ(texts.ContextOf("business\nformats"), context);
    const uint64_t other = texts.ContextOf("business\nformats\nmay edit");
    EXPECT_NE(other, context);
    texts.Keep(context, 7, "<tr>seven</tr>");
    const auto kept = texts.Find(context, 7);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, "<tr>seven</tr>");
    EXPECT_FALSE(texts.Find(context, 8));
    EXPECT_FALSE(texts.Find(other, 7));
    // Kept again, the first text stays: both were written from the same row.
    texts.Keep(context, 7, "<tr>again</tr>");
    EXPECT_EQ(*texts.Find(context, 7), "<tr>seven</tr>");
}

TEST(LHtmlListRowTexts, AForgottenContextComesBackUnderANewNumberWithoutItsRows) {
    LHtmlListRowTexts texts(1 << 20);
    const uint64_t first = texts.ContextOf("first");
    texts.Keep(first, 1, "<tr>1</tr>");
    std::vector<uint64_t> numbers{first};
    for (int i = 0; i < 1000; ++i)
        numbers.push_back(texts.ContextOf("context " + std::to_string(i)));
    const uint64_t again = texts.ContextOf("first");
    for (uint64_t number : numbers)
        EXPECT_NE(again, number);
    EXPECT_FALSE(texts.Find(again, 1));
}

TEST(LHtmlListRowTexts, StaysWithinItsBytesDroppingTheLeastRecentlyUsed) {
    const size_t bound = 256 << 10;
    LHtmlListRowTexts texts(bound);
    const uint64_t context = texts.ContextOf("list");
    const std::string row(500, 'x');
    texts.Keep(context, 1, row);
    for (uint64_t stamp = 2; stamp < 3000; ++stamp) {
        texts.Keep(context, stamp, row);
        ASSERT_TRUE(texts.Find(context, 1)) << stamp;
        ASSERT_LE(texts.GetBytes(), bound) << stamp;
    }
    EXPECT_TRUE(texts.Find(context, 2999));
    EXPECT_FALSE(texts.Find(context, 2));
    EXPECT_LT(texts.GetCount(), 3000u);
    // A text larger than a part can hold is never kept.
    texts.Keep(context, 5000, std::string(bound, 'y'));
    EXPECT_FALSE(texts.Find(context, 5000));
}

TEST(LHtmlListRowTexts, ThreadsKeepingAndFindingTheSameRowsSeeThemWhole) {
    LHtmlListRowTexts texts(256 << 10);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&texts, t] {
            const uint64_t context = texts.ContextOf(t % 2 ? "odd" : "even");
            for (uint64_t i = 0; i < 2000; ++i) {
                const uint64_t stamp = i % 300;
                const std::string text = std::string(100, 'r') + std::to_string(stamp);
                if (const auto kept = texts.Find(context, stamp))
                    ASSERT_EQ(*kept, text);
                else
                    texts.Keep(context, stamp, text);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace
