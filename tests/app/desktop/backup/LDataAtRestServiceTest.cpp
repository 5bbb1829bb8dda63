// The real background service, started in the temporary home, is stopped while a restore
// or an older version's data copies the shared data folder and runs again afterwards,
// after a failed restore too.
#include "app/desktop/LPriorVersionDataImport.h"
#include "app/desktop/LRestoreFolder.h"
#include "app/import/LPriorVersionData.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LFolderCopyFileSystem.h"
#include "llib/platform/LServiceAgent.h"
#include "llib/platform/LServiceControl.h"
#include "tests/app/desktop/backup/BackupTestSupport.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/app/web/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using backup_test::WriteFile;
using tallion_test::DesktopTest;

// The real file system, noting whether the service ran when the copy opened its first file.
class ServiceWatchingFileSystem : public LFolderCopyFileSystem {
public:
    // The object puts itself in place of the file system for as long as it lives, and the
    // destructor clears it again, so its scope decides which copies are watched.
    ServiceWatchingFileSystem() { LFolderCopySetFileSystem(this); }
    ~ServiceWatchingFileSystem() override { LFolderCopySetFileSystem(nullptr); }
    // Only the first open asks about the service: opened is 0 on that call and already 1 on the
    // next, so later files cannot overwrite the answer.
    int OpenRead(const char* path) override {
        if (opened++ == 0)
            serviceRanDuringCopy = LServiceIsRunning();
        return LFolderCopyFileSystem::OpenRead(path);
    }
    int opened = 0;
    // Starts as true so that a copy which opens no file at all fails the expectation of false.
    bool serviceRanDuringCopy = true;
};

class DataAtRestServiceTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "0"));
        // The service's program and the way it is started are set before LServiceStartSoon; the
        // final check makes sure there is a running service for the restore to stop.
        LServiceAgent::SetUserManagerForTest(false);
        LServiceAgent::SetProgram(tallion_test::TallionProgram());
        ASSERT_TRUE(LServiceStartSoon());
        ASSERT_TRUE(LServiceIsRunning());
    }
    // The service runs in the temporary home, so its end is awaited, for up to 15 seconds, before
    // the program setting is cleared and the base class tears down.
    void TearDown() override {
        if (LServiceIsRunning())
            LServiceStopSoon();
        tallion_test::WaitUntil([] { return !LServiceIsRunning(); }, 15s);
        LServiceAgent::SetProgram(nullptr);
        DesktopTest::TearDown();
    }
    // The outcome is the text of the closing message, which differs between success and failure; a
    // message that comes in between has to be answered by the caller beforehand.
    LRestoreOutcome Restore(const std::string& folder, const std::string& outcome) {
        Kit().Answer("データを復元してもよろしいですか", "バックアップから復元する");
        Kit().AnswerPath("フォルダ名を復元する", folder);
        Kit().Answer(outcome, "OK");
        return Kit().Run(
            [&] { return LRestoreFolderRun(Kit().HostView(), Home().Root().c_str(), nullptr); });
    }
};

TEST_F(DataAtRestServiceTest, TheServiceStopsForTheCopyAndRunsAgainAfter) {
    const std::string backup = Home().Path("Documents/backup");
    WriteFile(backup + "/Invoices/1001.dat", "Key=1001\r\n");
    {
        // The block ends the watch with this restore, so the failed one after it runs without a
        // watcher and the import gets a fresh one with its count back at 0.
        ServiceWatchingFileSystem watch;
        EXPECT_EQ(Restore(backup, "データの復元に成功しました。"), LRestoreOutcome::kRestored);
        EXPECT_GT(watch.opened, 0);
        EXPECT_FALSE(watch.serviceRanDuringCopy);
    }
    // The restart is polled for, because the service need not be running yet when the restore
    // returns.
    EXPECT_TRUE(tallion_test::WaitUntil([] { return LServiceIsRunning(); }, 60s));

    // A restore refused for a FIFO in the folder starts the service again too.
    ASSERT_EQ(mkfifo((backup + "/Invoices/pipe").c_str(), 0600), 0);
    // Given before Restore adds its own answers, although this message appears only after the
    // folder has been chosen.
    Kit().Answer("はフォルダでも通常のファイルでもない", "続行する");
    EXPECT_EQ(Restore(backup, "データを復元中にエラーが発生しました。"), LRestoreOutcome::kFailed);
    EXPECT_TRUE(tallion_test::WaitUntil([] { return LServiceIsRunning(); }, 60s));

    // The older version's data likewise.
    char old[kLFixedBufferSize];
    LPriorVersionDataFolder(old);
    WriteFile(std::string(old) + "/Invoices/7.dat", "Key=7\r\n");
    // No count is checked this time: the flag can only turn false in a first open, so a false
    // below also shows that a file was copied.
    ServiceWatchingFileSystem watch;
    Kit().Answer("旧バージョンで保存されたデータが検出されました。", "インポート");
    Kit().Answer("データは正常にインポートされました。", "OK");
    EXPECT_TRUE(Kit().Run([&] { return LPriorVersionDataImport(Kit().HostView()); }));
    EXPECT_FALSE(watch.serviceRanDuringCopy);
    EXPECT_TRUE(tallion_test::WaitUntil([] { return LServiceIsRunning(); }, 60s));
}

} // namespace
