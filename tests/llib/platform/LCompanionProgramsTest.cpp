#include "llib/platform/LCompanionPrograms.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/platform/PlatformStandIns.h"
#include "tests/llib/platform/PlatformTestProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform_test::ReadRecordedArguments;
using platform_test::WriteStandIn;
using Strings = std::vector<std::string>;

class LCompanionProgramsTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The space in the folder name makes sure that a configured path is used as one piece.
    std::string Program() const { return Home().Path("my programs/accounting"); }
    std::string Record() const { return Home().Path("record"); }
    void Configure(const std::string& path) {
        ASSERT_TRUE(LUserSettingSetString(kLCompanionsSection, "TallionAccounting", path.c_str()));
    }
};

TEST(LCompanionProgramsTable, BuildKeysLeadToApplicationKeys) {
    EXPECT_STREQ(LLaunchGetApplicationKeyFromBuildKey(kLCompanionAccounting), "TallionAccounting");
    EXPECT_STREQ(LLaunchGetApplicationKeyFromBuildKey(kLCompanionDiscBurner), "TallionDiscBurner");
    // Exact comparison; an unknown key stands for itself.
    EXPECT_STREQ(LLaunchGetApplicationKeyFromBuildKey("tallion 会計ソフト"), "tallion 会計ソフト");
    EXPECT_STREQ(LLaunchGetApplicationKeyFromBuildKey("Other"), "Other");
}

TEST_F(LCompanionProgramsTest, AnUnconfiguredCompanionIsNotInstalledAndTheJobSaysSo) {
    EXPECT_FALSE(LIsProgramInstalled(kLCompanionAccounting));
    LLaunchApplication job(false, kLCompanionAccounting, "", "co");
    PlatformTestProcess process;
    EXPECT_EQ(Process(process, job), kLProcessFailed);
    EXPECT_EQ(process.errors, Strings{"Tallion 会計ソフトがインストールされていません。"});
    // A setting that names no program that may be run is not an installation either.
    Configure(Home().Path("missing"));
    EXPECT_FALSE(LIsProgramInstalled(kLCompanionAccounting));
}

TEST_F(LCompanionProgramsTest, TheJobStartsTheConfiguredProgramWithItsArguments) {
    WriteStandIn(Program(), Record());
    Configure(Program());
    EXPECT_TRUE(LIsProgramInstalled(kLCompanionAccounting, true));

    LLaunchApplication job(false, kLCompanionAccounting,
                           "--importtransaction \"/tmp/a b.xml\" $(reboot)", "co");
    PlatformTestProcess process;
    // A second process object keeps the messages of the install step apart from those of the
    // launch.
    PlatformTestProcess installOnly;
    EXPECT_EQ(ProcessDownloadAndInstallApplication(installOnly, job), kLProcessDone);
    EXPECT_EQ(installOnly.status[0], "インストール オンデマンドをダウンロード");
    EXPECT_EQ(Process(process, job), kLProcessDone);
    // The quoted part arrives as one argument without its quotes, and $(reboot) arrives as plain
    // text, which shows that no shell expands the line.
    EXPECT_EQ(ReadRecordedArguments(Record()),
              (Strings{"--importtransaction", "/tmp/a b.xml", "$(reboot)"}));
    EXPECT_TRUE(process.errors.empty());
}

TEST_F(LCompanionProgramsTest, AJobThatWaitsAnswersTheExitStatus) {
    for (int status : {0, 4}) {
        SCOPED_TRACE(status);
        // Without this, the record of the previous round could be taken for this one's.
        std::filesystem::remove(Record());
        WriteStandIn(Program(), Record(), "exit " + std::to_string(status));
        Configure(Program());
        // The first argument makes the job wait for the program's end; the exit status is known
        // only then.
        LLaunchApplication job(true, kLCompanionAccounting, "", "");
        PlatformTestProcess process;
        EXPECT_EQ(Process(process, job), status ? kLProcessFailed : kLProcessDone);
        EXPECT_EQ(process.status[0], "Tallion 会計ソフトを待っています");
        // An empty argument text must yield no arguments at all, not a single empty one.
        EXPECT_EQ(ReadRecordedArguments(Record()), Strings{});
        EXPECT_EQ(process.errors.size(), status ? 1u : 0u);
    }
}

} // namespace
