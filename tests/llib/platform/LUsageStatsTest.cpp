/*
 * Checks the local usage records and what is sent from them: named counters, the parameters of
 * tracking addresses, the long-term page, day and run counts, and the command count file. The
 * fixture replaces the random choice with a fixed pick and empties the global command table, so
 * that results can be compared exactly. Tests write settings or fix the clock first, then call the
 * function and read the address or the stored setting back. The clock, the random function and the
 * table outlive a test, so the fixture resets them at its end.
 */
#include "llib/platform/LUsageStats.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

unsigned gPick = 0;
// The argument is ignored, so a test can also return a number beyond the entries there are.
unsigned Pick(unsigned) {
    return gPick;
}

class UsageStatsTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        LUsageSetRandomFunction(Pick);
        gPick = 0;
        LOptionsCountTable().clear();
        // The host of the rating page address expected below comes from this setting.
        LUserSettingSetString(kLMakerServicesSection, "SecondSite", "second.example");
    }
    void TearDown() override {
        LUsageSetRandomFunction(nullptr);
        LClockUseSystemTime();
        LOptionsCountTable().clear();
        TestWithTemporaryHome::TearDown();
    }
    // Builds the query in a fixed order, common, usage, then referral data, because one test
    // compares the whole text.
    static std::string Common() {
        LTrackingURL url;
        LTrackingParametersAppendCommon(url);
        LTrackingParametersAppendUsage(url);
        LTrackingParametersAppendRefData(url);
        return url.Text();
    }
};

TEST_F(UsageStatsTest, CountersAndTheirRandomEntry) {
    LAppUsageStatsSuccess("webused");
    LAppUsageStatsSuccess("webused");
    LAppUsageStatsSuccess("webused");
    LUserSettingSetString("UsageStats", "LastFailed", "1");
    // This section's name begins like UsageStats; its entry must not turn up among those of
    // UsageStats.
    LUserSettingSetString("UsageStatsChoice", "x", "7");
    EXPECT_EQ(LUserSettingGet<int>("UsageStats", "webused", 0), 3);
    // With the two excluded names left out, webused is the only entry, so a pick of 5 must be
    // brought back into range and not run past the end.
    for (unsigned pick : {0u, 1u, 5u}) {
        gPick = pick;
        std::string name;
        int count = 0;
        ASSERT_TRUE(LAppUsageStatsGetRandomEntry("UsageStats", {"LastFailed", "LastFailedReason"},
                                                 name, count));
        EXPECT_EQ(name, "webused");
        EXPECT_EQ(count, 3);
    }
    std::string name;
    int count = 0;
    EXPECT_FALSE(LAppUsageStatsGetRandomEntry("Nothing", {}, name, count));
}

// Without the user's agreement only the product's own facts go out, and the automatic
// page stays shut; with it the usage, variant, referral and system facts follow.
TEST_F(UsageStatsTest, UsageFiguresLeaveOnlyWithAgreement) {
    LUserSettingSetString("Software", "Ref", "partner");
    LUserSettingSetString("Software", "IID", "id-1");
    LUserSettingSetString("Software", "SVar", "TALLIONWebacctbbtnon");
    LUserSettingSetString("Software", "RefData", "a&b");
    LUserSettingSetString("Settings", "DaysUsedProgram", "4");
    LAppUsageStatsSuccess("ICreateDT");
    // A record is written as four hex digits of its first number and two of its count. {0x12345,
    // 300} becomes 2345FF: the low 16 bits are kept and the count stops at 255. {9, 9} stands
    // behind the zero record and is out of reach.
    LOptionsCountTable() = {{0x12345, 300}, {7, 1}, {0, 0}, {9, 9}};
    const std::string off = Common();
    EXPECT_EQ(off, "?software=Tallion&appname=Tallion&version=10.24MAC&appbits=64&base=invoice"
                   "&domain=&buyoffer=invoice&pclass=plus");
    // Command 5003 gives rating=4, and the version goes without the MAC suffix that the common
    // parameters carry.
    EXPECT_EQ(LRateItPageAddress(5003),
              "https://second.example/software/jp/rateit.html?software=Tallion&appname=Tallion%20%"
              "E8%AB%8B%E6%B1%82%E6%9B%B8%E4%BD%9C%E6%88%90%E3%82%BD%E3%83%95%E3%83%88&version=10."
              "24&rating=4&buyoffer=invoice&os=Mac&lang=ja&appbits=64&base=invoice&domain=");

    LUserSettingSetString("Software", "SendUsageData", "1");
    const std::string on = Common();
    // Parts are searched for one by one because the value of osver depends on the machine. The &
    // in a&b must arrive as %26, or it would start a new parameter.
    for (const char* part : {"&ref=partner", "&instby=dl", "&iid=id-1", "&help=0",
                             "&osver=", "&svar=TALLIONWebacctbbtnon", "&usage=2345FF",
                             "&usagestats=ICreateDT(1)", "&daysusedprogram=4", "&refdata=a%26b"})
        EXPECT_NE(on.find(part), std::string::npos) << part << " in " << on;
    EXPECT_EQ(on.find("&email="), std::string::npos);
    // Pick 1 takes the record {7, 1}, written as 0007 and 01.
    gPick = 1;
    EXPECT_NE(Common().find("&usage=000701"), std::string::npos) << "records before the first 0";
}

TEST_F(UsageStatsTest, LongTermPageOpensOnceAt180AndOnceAt365Days) {
    const time_t installed = 1700000000;
    LUserSettingSetString("Settings", "InstallDateFirst", std::to_string(installed).c_str());
    const std::string bin = Home().Path("bin");
    // The test's folder comes first in PATH, so its xdg-open is found before an installed one and
    // no browser starts.
    tallion_test::ScopedVariable path("PATH", (bin + ":/usr/bin:/bin").c_str());
    // xdg-open that succeeds and opens nothing.
    mkdir(bin.c_str(), 0700);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nexit 0\n";
    chmod((bin + "/xdg-open").c_str(), 0700);

    LClockSetFixedTime(installed + 200 * 86400);
    // Day 200 is already past 180, yet nothing may be stored here: the first step below still
    // expects 0.
    EXPECT_FALSE(LTrackingCheckLongTerm()) << "no agreement, no page";
    LUserSettingSetString("Software", "SendUsageData", "1");
    const struct {
        int days;
        bool opens;
        int stored;
    } steps[] = {
        {100, false, 0}, {200, true, 200}, {250, false, 200}, {365, true, 365}, {500, false, 365}};
    // The stored day tells which page was already shown. 200 passes 180 and is stored; 250 finds
    // 200 there and is short of 365; 365 opens the second page; 500 finds 365 and stays shut.
    for (const auto& step : steps) {
        LClockSetFixedTime(installed + step.days * 86400LL);
        EXPECT_EQ(LTrackingCheckLongTerm(), step.opens) << step.days;
        EXPECT_EQ(LUserSettingGet<int>("Settings", "LongTermDays", 0), step.stored) << step.days;
    }
}

TEST_F(UsageStatsTest, DaysRunsAndClasses) {
    LClockSetFixedTime(1773363600);
    LTrackDaysUsedProgram();
    // A second call at the same time does not count again, so three calls on two days give 2.
    LTrackDaysUsedProgram();
    LClockSetFixedTime(1773363600 + 86400);
    LTrackDaysUsedProgram();
    EXPECT_EQ(LUserSettingGet<int>("Settings", "DaysUsedProgram", 0), 2);

    for (int run = 1; run <= 12; ++run)
        EXPECT_EQ(LCheckRateItCount(), run == 9) << run;
    EXPECT_EQ(LUserSettingGet<int>("Settings", "RunsSinceLastInstall", 0), 12);

    // Only the first number of the address is given: 10, 172 and 192 begin the private ranges, 127
    // begins none.
    EXPECT_STREQ(LTrackingPrivateAddressClass(10), "A");
    EXPECT_STREQ(LTrackingPrivateAddressClass(172), "B");
    EXPECT_STREQ(LTrackingPrivateAddressClass(192), "C");
    EXPECT_STREQ(LTrackingPrivateAddressClass(127), "");
}

TEST_F(UsageStatsTest, TheCommandCountFileRoundTripsAndCapsItsCount) {
    LOptionsCountTable() = {{3001, 4}, {3002, 5}};
    LOptionsCountSave();
    LOptionsCountTable().clear();
    LOptionsCountLoad();
    ASSERT_EQ(LOptionsCountTable().size(), 2u);
    EXPECT_EQ(LOptionsCountTable()[1].count, 5);

    // A count of 1,000 loads 256 records; a short file loads what it holds.
    {
        // The inner block closes the stream, so the data is on disk before the load.
        std::ofstream out(LOptionsCountPath(), std::ios::binary | std::ios::trunc);
        const uint32_t count = 1000;
        out.write(reinterpret_cast<const char*>(&count), sizeof count);
        const LOptionsCountRecord record{1, 1};
        for (int i = 0; i < 1000; ++i)
            out.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
    LOptionsCountLoad();
    EXPECT_EQ(LOptionsCountTable().size(), 256u);
    {
        std::ofstream out(LOptionsCountPath(), std::ios::binary | std::ios::trunc);
        const uint32_t count = 5;
        out.write(reinterpret_cast<const char*>(&count), sizeof count);
        // The length is given because the bytes contain zeros. Nine bytes hold one whole record
        // and the first byte of a second, which is dropped although the count promises 5.
        out.write("\1\0\0\0\2\0\0\0\3", 9);
    }
    LOptionsCountLoad();
    EXPECT_EQ(LOptionsCountTable().size(), 1u);
}

} // namespace
