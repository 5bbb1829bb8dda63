/*
 * Drives the per-address counter through its two windows, a short one and a long one, checking
 * both the counts and the yes-or-no answer taken from them. The fixture gives each test a new
 * table and a clock that stands still until At moves it, so window edges can be tested to the
 * second. Some calls count and test in one step, others only count or only test, and the tests mix
 * them to show which of them change the state.
 */
#include "llib/web/LNetIPRateLimit.h"

#include "llib/gen/LClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr time_t kStart = 1700000000;

// SetFixedTime acts on a clock shared by the process, so TearDown must hand back system time or
// later tests would run at a frozen moment.
class RateLimitTest : public ::testing::Test {
protected:
    void SetUp() override { LClockSetFixedTime(kStart); }
    void TearDown() override { LClockUseSystemTime(); }
    void At(time_t secondsAfterStart) { LClockSetFixedTime(kStart + secondsAfterStart); }

    LNetIPRateLimit table;
    const uint8_t peer[4] = {192, 168, 1, 20};
};

// Gives the 1-based number of the first refused call, or 0 if none of the calls up to most is
// refused. The refused call is counted too.
int CountUntilExceeded(LNetIPRateLimit& table, const uint8_t address[4], uint32_t s, uint32_t l,
                       int most) {
    for (int i = 1; i <= most; ++i)
        if (table.IncrementCountAndTestExceedsRateThreshold(address, s, l))
            return i;
    return 0;
}

TEST_F(RateLimitTest, SeventySixthConnectionWithinThirtySecondsIsRefused) {
    // A count equal to the limit still passes: 75 calls are accepted and the 76th is over.
    EXPECT_EQ(CountUntilExceeded(table, peer, 75, 3000, 500), 76);
    // Capped at eight times the limit, however often it is tried.
    for (int i = 0; i < 1000; ++i)
        table.IncrementCountAndTestExceedsRateThreshold(peer, 75, 3000);
    uint32_t shortCount = 0, longCount = 0;
    table.GetCounts(peer, shortCount, longCount);
    EXPECT_EQ(shortCount, 600u);
    // The short window halves between 30 and 90 s, then starts again.
    At(31);
    // One halving takes 600 to about 300, still well over 75.
    EXPECT_TRUE(table.IncrementCountAndTestExceedsRateThreshold(peer, 75, 3000));
    At(31 + 91);
    EXPECT_FALSE(table.IncrementCountAndTestExceedsRateThreshold(peer, 75, 3000));
}

TEST_F(RateLimitTest, WhiteListedAddressMayOpenFiveTimesAsMany) {
    table.IPWhiteListSet(peer);
    EXPECT_TRUE(table.IsWhiteListed(peer));
    // 5 x 75 = 375 calls pass, so the 376th is the first refused.
    EXPECT_EQ(CountUntilExceeded(table, peer, 75, 3000, 1000), 376);
}

TEST_F(RateLimitTest, GreyListRaisesTheCountsAtOnce) {
    table.IPGreyListSet(peer);
    uint32_t shortCount = 0, longCount = 0;
    table.GetCounts(peer, shortCount, longCount);
    // Starting from at least 16, at most 60 more calls reach 76, the first count over 75.
    EXPECT_GE(shortCount, 16u);
    EXPECT_GE(longCount, 64u);
    // A few more probes and the address is refused within the window.
    EXPECT_LE(CountUntilExceeded(table, peer, 75, 3000, 500), 60);
}

TEST_F(RateLimitTest, SessionLookupsAreTestedWithoutCounting) {
    // No entry: never exceeded.
    EXPECT_FALSE(table.TestExceedsRateThreshold(peer, 35, 2000));
    for (int i = 0; i < 35; ++i)
        table.IncrementCount(peer);
    EXPECT_FALSE(table.TestExceedsRateThreshold(peer, 35, 2000));
    table.IncrementCount(peer); // the 36th failed look-up
    EXPECT_TRUE(table.TestExceedsRateThreshold(peer, 35, 2000));
    EXPECT_TRUE(table.TestExceedsRateThreshold(peer, 35, 2000));
    // 90 s after the window began the count is forgotten.
    At(90);
    EXPECT_FALSE(table.TestExceedsRateThreshold(peer, 35, 2000));
}

TEST_F(RateLimitTest, LongWindowHoldsForThirtySixHours) {
    for (int i = 0; i < 26; ++i) {
        // Steps of 100 s outlast the 90 s short window, so only the long count grows: 26 by the
        // last step, over its limit of 25.
        At(i * 100); // never more than a few in the short window
        table.IncrementCount(peer);
    }
    EXPECT_TRUE(table.TestExceedsRateThreshold(peer, 5, 25));
    At(36 * 3600 + 1);
    EXPECT_FALSE(table.TestExceedsRateThreshold(peer, 5, 25));
}

TEST_F(RateLimitTest, ExemptionCoversConnectionsButNeverLogOns) {
    uint32_t exempt[LNetIPRateLimit::kMaxExempt];
    // Comma, space and semicolon all separate entries; "bad" and the address with 999 are skipped,
    // leaving two.
    ASSERT_EQ(LNetIPRateLimit::ParseAddressList("127.0.0.1, 192.168.1.20;bad 1.2.3.999", exempt,
                                                LNetIPRateLimit::kMaxExempt),
              2u);
    table.SetExemptAddresses(exempt, 2);
    EXPECT_EQ(CountUntilExceeded(table, peer, 75, 3000, 5000), 0);

    // Built with false, the table ignores the same exempt list: the sixth try at a limit of 5 is
    // refused.
    LNetIPRateLimit logins(false);
    logins.SetExemptAddresses(exempt, 2);
    EXPECT_EQ(CountUntilExceeded(logins, peer, 5, 25, 100), 6);
}

TEST_F(RateLimitTest, NeighboursOnTheLANDoNotPushEachOtherOut) {
    // 64 neighbours busy at once: each keeps its own count (the old table gave the whole
    // LAN one set of 16).
    for (int round = 0; round < 10; ++round)
        for (uint8_t host = 1; host <= 64; ++host) {
            const uint8_t address[4] = {192, 168, 1, host};
            table.IncrementCount(address);
        }
    int kept = 0;
    for (uint8_t host = 1; host <= 64; ++host) {
        const uint8_t address[4] = {192, 168, 1, host};
        uint32_t shortCount = 0, longCount = 0;
        table.GetCounts(address, shortCount, longCount);
        kept += shortCount == 10;
    }
    EXPECT_EQ(kept, 64);
}

TEST_F(RateLimitTest, EightThreadsOnOneSetGiveExactCounts) {
    constexpr int kThreads = 8;
    constexpr int kEach = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < kEach; ++i)
                table.IncrementCount(peer);
        });
    for (std::thread& thread : threads)
        thread.join();
    uint32_t shortCount = 0, longCount = 0;
    table.GetCounts(peer, shortCount, longCount);
    // 8 x 5,000 = 40,000 exactly; one lost update between threads would show. IncrementCount is
    // given no limit, so no cap applies here.
    EXPECT_EQ(shortCount, static_cast<uint32_t>(kThreads * kEach));
    EXPECT_EQ(longCount, static_cast<uint32_t>(kThreads * kEach));
}

} // namespace
