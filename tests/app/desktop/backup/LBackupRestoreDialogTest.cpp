// The backup dialog and the restore exchange driven as a user drives them: the options and
// their refusals, a network backup that equals the data, the disc-burning stand-in given a
// verified copy and judged by its exit status, and restores that succeed, are refused or
// fail with the data left as it was.
#include "app/data/LDocumentClaim.h"
#include "app/desktop/LBackupFolderDialog.h"
#include "app/desktop/LRestoreFolder.h"
#include "app/desktop/MainDialog.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/desktop/backup/BackupTestSupport.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/llib/platform/PlatformStandIns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using backup_test::Tree;
using backup_test::WriteFile;
using tallion_test::DesktopTest;
using tallion_test::UserSteps;

constexpr const char* kCaption = "データをバックアップ";
// The fixed clock's day in Tokyo.
constexpr const char* kBackupName = "Tallion-バックアップ-2026-03-13";

// Reads the choice the dialog stored, which is how the tests see what an OK recorded even when the
// backup itself did not go through.
std::string Setting(const char* key) {
    char text[kLFixedBufferSize];
    LUserSettingGetString(kBackupSection, key, "", text);
    return text;
}

class BackupRestoreTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // The burner's script looks for this very file in the copy it is given, so renaming it
        // here means changing InstallBurner too.
        WriteFile(SharedFolder() + "/Templates/請求書.tpl", "template");
        WriteFile(SharedFolder() + "/MultiBus/2/Misc/Company", "Name=支店\r\n");
        // As every business has it from its making; a restore holds each business by it.
        LDocumentClaimsMakeLockFile((SharedFolder() + "/MultiBus/2").c_str());
    }
    std::string Shared() { return SharedFolder(); }
    // The steps are registered before the run because the dialog opens inside LBackupFolder, which
    // returns only once the dialog has closed. The result is that of LBackupFolder: false after a
    // Cancel, true after a finished backup.
    bool RunBackup(tallion_test::DesktopKit::Script steps) {
        Kit().When(kCaption, std::move(steps));
        return Kit().Run([&] { return LBackupFolder(Kit().HostView(), Shared().c_str()); });
    }
    // Installs a shell script as the burning program. Its fifth argument is the folder to burn;
    // the listing is written only if the template is in that folder, since the redirection belongs
    // to the ls after the &&. The exit status is given separately, so a script can see a complete
    // copy and still report failure.
    void InstallBurner(int status) {
        platform_test::WriteStandIn(Home().Path("bin/burner"), Home().Path("burned"),
                                    "test -f \"$5/Templates/請求書.tpl\" && ls -R \"$5\" > '" +
                                        Home().Path("listing") + "'\nexit " +
                                        std::to_string(status));
        LUserSettingSetString(kLCompanionsSection, "TallionDiscBurner",
                              Home().Path("bin/burner").c_str());
    }
};

TEST_F(BackupRestoreTest, TheOptionsAndTheirRefusals) {
    // Without the disc-burning program a stored removable-media option shows the drive.
    EXPECT_FALSE(RunBackup([](UserSteps& user) {
        EXPECT_FALSE(user.Enabled(kIdBackupRemovableRadio));
        EXPECT_TRUE(user.Checked(kIdBackupDriveRadio));
        EXPECT_EQ(user.Text(kCmOk), "バックアップ");
        EXPECT_FALSE(user.Enabled(kIdBackupNetworkFolder));
        EXPECT_TRUE(user.Enabled(kIdBackupDrive));
        user.Press(kIdBackupNetworkRadio);
        EXPECT_TRUE(user.Enabled(kIdBackupNetworkFolder));
        EXPECT_FALSE(user.Enabled(kIdBackupBrowseDrive));
        // Spaces alone count as no folder chosen, so the bubble points to the browse button; the
        // path typed next is a named folder that cannot take a backup, so the bubble moves to the
        // field itself.
        user.Type(kIdBackupNetworkFolder, "   ");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(user.BubbleId(), kIdBackupBrowseNetwork);
        EXPECT_EQ(user.BubbleText(), "バックアップ先のフォルダを選択してください。");
        // A folder that exists but in which nobody, root included, can create another, so the
        // refusal does not depend on the user running the test.
        user.Type(kIdBackupNetworkFolder, "/proc");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(user.BubbleId(), kIdBackupNetworkFolder);
        user.Press(kCmCancel);
    }));
    EXPECT_FALSE(fs::exists("/proc/" + std::string(kBackupName)));
    // The refused destination was still confirmed.
    EXPECT_EQ(Setting("Option"), "0");
    EXPECT_EQ(Setting("NetworkFolder"), "/proc");
    InstallBurner(0);
    LUserSettingSetString(kBackupSection, "Option", "1");
    EXPECT_FALSE(RunBackup([](UserSteps& user) {
        EXPECT_TRUE(user.Enabled(kIdBackupRemovableRadio));
        EXPECT_TRUE(user.Checked(kIdBackupRemovableRadio));
        user.Press(kCmCancel);
    }));
}

TEST_F(BackupRestoreTest, ANetworkBackupHoldsTheDataAndRestoresIt) {
    const std::string destination = Home().Path("nas/backups");
    fs::create_directories(destination);
    // Taken before the backup and compared twice: with the backup, and with the shared folder
    // after the restore.
    const auto original = Tree(Shared());
    EXPECT_TRUE(RunBackup([&](UserSteps& user) {
        user.Press(kIdBackupNetworkRadio);
        // The spaces around the path must be trimmed: the stored setting is compared with the bare
        // destination below.
        user.Type(kIdBackupNetworkFolder, " " + destination + " ");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(Setting("Option"), "0");
    EXPECT_EQ(Setting("NetworkFolder"), destination);
    const std::string backup = destination + "/" + kBackupName;
    EXPECT_EQ(Tree(backup), original);

    // Changed data, then restored from the backup through the questions.
    WriteFile(Shared() + "/Invoices/new.txt", "after the backup");
    Kit().Answer("データを復元してもよろしいですか", "バックアップから復元する");
    Kit().AnswerPath("フォルダ名を復元する", backup);
    Kit().Answer("データの復元に成功しました。", "OK");
    EXPECT_EQ(Kit().Run([&] {
        return LRestoreFolderRun(Kit().HostView(), Home().Root().c_str(), nullptr);
    }),
              LRestoreOutcome::kRestored);
    // The file written after the backup is not in the original tree, so equality shows that the
    // restore replaces the data rather than merging into it.
    EXPECT_EQ(Tree(Shared()), original);
}

TEST_F(BackupRestoreTest, TheBurnerGetsAVerifiedCopyAndCountsOnlyWithStatusZero) {
    for (int status : {0, 1}) {
        SCOPED_TRACE(status);
        InstallBurner(status);
        // Both passes share one home, so the listing of the first would otherwise satisfy the
        // check in the second. Removing a file that is not there yet is no error.
        fs::remove(Home().Path("listing"));
        if (status != 0)
            Kit().Answer("がエラーで終了しました", "続行する");
        EXPECT_EQ(RunBackup([&](UserSteps& user) {
                      user.Press(kIdBackupRemovableRadio);
                      user.Press(kCmOk);
                      // With status 0 the dialog closes by itself; with status 1 it stays open
                      // after the message and has to be cancelled for the run to end.
                      EXPECT_EQ(user.IsOpen(), status != 0);
                      if (user.IsOpen())
                          user.Press(kCmCancel);
                  }),
                  status == 0);
        const auto arguments = platform_test::ReadRecordedArguments(Home().Path("burned"));
        // Must stop the test, as the checks below index up to the fifth argument. Index 4 here is
        // what the script calls $5.
        ASSERT_EQ(arguments.size(), 5u);
        EXPECT_EQ(arguments[0], "-type");
        // The program is handed a copy outside the shared folder, never the live data, and the
        // copy carries the dated backup name.
        EXPECT_EQ(arguments[4].find(Shared()), std::string::npos);
        EXPECT_NE(arguments[4].find(kBackupName), std::string::npos);
        EXPECT_TRUE(fs::exists(Home().Path("listing")));
        // The copy goes when the program ends.
        EXPECT_FALSE(fs::exists(arguments[4]));
        // The choice of medium is stored in both passes, also when the program reports failure.
        EXPECT_EQ(Setting("Option"), "1");
        fs::remove(Home().Path("burned"));
    }
}

TEST_F(BackupRestoreTest, RefusedAndFailedRestoresLeaveTheDataAsItWas) {
    const auto original = Tree(Shared());
    // A folder that is not a backup: another one is offered, then declined.
    const std::string notBackup = Home().Path("Documents/photos");
    WriteFile(notBackup + "/a.jpg", "jpg");
    Kit().Answer("データを復元してもよろしいですか", "バックアップから復元する");
    Kit().AnswerPath("フォルダ名を復元する", notBackup);
    Kit().Answer("別のフォルダを指定しますか", "いいえ");
    EXPECT_FALSE(Kit().Run([&] {
        return LRestoreFolder(Kit().HostView(), Home().Root().c_str(), MainDialog::RestoreVerify);
    }));

    // A backup holding a FIFO passes the check but is refused before anything changes.
    const std::string hostile = Home().Path("Documents/backup");
    // With these folders in place the tree passes MainDialog::RestoreVerify, so the restore gets
    // as far as the copy and ends as kFailed instead of asking for another folder.
    for (const char* list : {"CreditNotes", "Invoices", "InvoicesDrafts", "Logs", "Misc", "Orders",
                             "Payments", "Quotes"})
        fs::create_directories(hostile + "/" + list);
    // Opening a FIFO for reading normally waits for a writer, so a copy that treated it as a file
    // could hang here.
    ASSERT_EQ(mkfifo((hostile + "/Invoices/pipe").c_str(), 0600), 0);
    Kit().Answer("データを復元してもよろしいですか", "バックアップから復元する");
    Kit().AnswerPath("フォルダ名を復元する", hostile);
    Kit().Answer("はフォルダでも通常のファイルでもない", "続行する");
    Kit().Answer("データを復元中にエラーが発生しました。", "OK");
    EXPECT_EQ(Kit().Run([&] {
        return LRestoreFolderRun(Kit().HostView(), Home().Root().c_str(),
                                 MainDialog::RestoreVerify);
    }),
              LRestoreOutcome::kFailed);
    // One comparison covers both attempts above, the declined folder and the failed copy.
    EXPECT_EQ(Tree(Shared()), original);

    // Not confirmed: nothing asked further.
    Kit().Answer("データを復元してもよろしいですか", "復元しない");
    // Declining the first question gives true, while declining to name another folder gave false
    // above. A true result therefore does not mean that anything was restored.
    EXPECT_TRUE(Kit().Run(
        [&] { return LRestoreFolder(Kit().HostView(), Home().Root().c_str(), nullptr); }));
}

TEST_F(BackupRestoreTest, BackupScreens) {
    // The order matters: the burner stays installed once set, so the screen without it has to come
    // first.
    for (const bool burner : {false, true}) {
        if (burner)
            InstallBurner(0);
        // The result is not checked, since the steps end in Cancel. Without a screenshot path the
        // dialog is still opened and closed.
        RunBackup([&](UserSteps& user) {
            const std::string path =
                ScreenshotPath(burner ? "backup_with_burner" : "backup_without_burner");
            if (!path.empty())
                user.Grab(path);
            user.Press(kCmCancel);
        });
    }
}

} // namespace
