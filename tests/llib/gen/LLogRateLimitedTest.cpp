/*
 * Checks how repeated error messages are held back, counted and summed up in the day file. Each
 * test moves a fixed clock, logs through a rate-limited list into a log, and compares the lines of
 * the file with their times cut off. A count in brackets stands for repeats held back since the
 * last write; with a tilde it is the summary of a message being forgotten. Times are offsets from
 * a base, so the clock must be set before each step.
 */
#include "llib/gen/LLogRateLimited.h"

#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/gen/LLogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using tallion_test::LocalTime;
using tallion_test::ReadFileBytes;

// 1610612716 s is 2^32 - 20,000 in 32-bit milliseconds: ten seconds later the
// millisecond count has wrapped.
constexpr time_t kBeforeTheMillisecondsWrap = 1610612716;

class LLogRateLimitedTest : public tallion_test::LogTestBase {
protected:
    // Logs text at base + seconds.
    void At(time_t base, int seconds, unsigned period, const char* text) {
        LClockSetFixedTime(base + seconds);
        m_list.LogError(m_log, period, text);
    }
    std::string Written(time_t base) const {
        return ReadFileBytes(tallion_test::DayFile(Home(), tallion_test::DateText(base)));
    }
    // The file's lines without their times.
    std::vector<std::string> Texts(time_t base) const {
        std::vector<std::string> texts;
        const std::string content = Written(base);
        size_t start = 0;
        // Lines end in CR LF, hence the step of 2. The 9 skipped characters are the time and a
        // space: "10:00:00 T" becomes "T".
        for (size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2)
            texts.push_back(content.substr(start + 9, end - start - 9));
        return texts;
    }

    LLog m_log;
    LLogRateLimitedList m_list;
};

TEST_F(LLogRateLimitedTest, RepeatsWithinThePeriodAreCountedAndTheCountWrittenWithTheNextWrite) {
    // The second base crosses the wrap 20 seconds in, between the calls at 10 and 59, and must
    // give the same lines. Log and list are new for each base, so no count carries over.
    for (time_t base : {LocalTime(2023, 7, 13, 10), kBeforeTheMillisecondsWrap}) {
        LLog log;
        LLogRateLimitedList list;
        auto at = [&](int seconds, unsigned period) {
            LClockSetFixedTime(base + seconds);
            list.LogError(log, period, "T");
        };
        // The period runs from the last write, not the last repeat: 10 and 59 are counted, 60
        // writes "T [2]", 61 is counted, and 71 is 11 seconds after the write, enough for a period
        // of 10.
        at(0, 60);
        at(10, 60);
        at(59, 60);
        at(60, 60);
        at(61, 60);
        // The period is the one of the call.
        at(71, 10);
        at(75, 10);
        EXPECT_EQ(Texts(base), (std::vector<std::string>{"T", "T [2]", "T [1]"})) << base;
    }
}

TEST_F(LLogRateLimitedTest, AMessageNotSeenForTwiceItsPeriodIsForgottenWithItsSummary) {
    const time_t base = LocalTime(2023, 7, 13, 10);
    At(base, 0, 10, "T");
    for (int i = 1; i <= 3; ++i)
        At(base, i, 10, "T");
    At(base, 0, 5, "quiet");
    // T was last seen at 3 with period 10, so it is forgotten at 23, when V's call writes its
    // summary first. "quiet" had no repeats and goes without one.
    At(base, 19, 60, "U");
    At(base, 20, 60, "U");
    At(base, 23, 60, "V");
    At(base, 24, 10, "T");
    EXPECT_EQ(Texts(base), (std::vector<std::string>{"T", "quiet", "U", "T [~3]", "V", "T"}));
}

TEST_F(LLogRateLimitedTest, ASummaryIsCutLikeAFormattedMessage) {
    const time_t base = LocalTime(2023, 7, 13, 10);
    const std::string longText(600, 'x');
    At(base, 0, 1, longText.c_str());
    At(base, 0, 1, longText.c_str());
    At(base, 1, 1, longText.c_str());
    At(base, 1, 1, longText.c_str());
    // By now the message is forgotten. Its summary is cut to 511 bytes, which drops the count at
    // the end, while the direct write above kept all 600 characters and its count.
    At(base, 5, 1, "other");
    EXPECT_EQ(Texts(base), (std::vector<std::string>{longText, longText + " [1]",
                                                     longText.substr(0, 511), "other"}));
}

TEST_F(LLogRateLimitedTest, ThreadsRepeatingOneMessageWriteItOnce) {
    constexpr int kThreads = 8, kCalls = 100;
    const time_t base = LocalTime(2023, 7, 13, 10);
    LClockSetFixedTime(base);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < kCalls; ++i)
                m_list.LogError(m_log, 60, "busy");
        });
    for (std::thread& thread : threads)
        thread.join();
    At(base, 60, 60, "busy");
    EXPECT_EQ(Texts(base), (std::vector<std::string>{
                               "busy", "busy [" + std::to_string(kThreads * kCalls - 1) + "]"}));
}

TEST_F(LLogRateLimitedTest, TheEntryPointsUseTheProcessWideLog) {
    const time_t day = tallion_test::TimeOnAnUnusedDay();
    LClockSetFixedTime(day);
    const std::string text = "disk " + tallion_test::DateText(day) + " full";
    LOGERRORRATELIMITEDF(60, "disk %s full", tallion_test::DateText(day).c_str());
    // The formatted call produced this same text, so this one counts as its repeat.
    LOGERRORRATELIMITED(60, text.c_str());
    LClockSetFixedTime(day + 60);
    LOGERRORRATELIMITED(60, text.c_str());
    EXPECT_EQ(Texts(day), (std::vector<std::string>{text, text + " [1]"}));
}

} // namespace
