/*
 * Checks the parts of installing: copying the shipped files, the version bookkeeping, the decision
 * whether to install, the count of run time and the page opened at the first exit. They
 * communicate through user settings and files below the temporary home, so the tests set those up,
 * call one step and read them back. Copy() can be repeated over changed files, which stands for an
 * update. Several tests depend on calls in sequence, where the second starts from the settings
 * that the first has stored.
 */
#include "llib/platform/LInstaller.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LUsageStats.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Setting(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    return LUserSettingGetString(section, key, "<none>", value) ? value : "<none>";
}

class InstallerTest : public tallion_test::TestWithTemporaryHome {
protected:
    // A shipped tree: a file in the table, one outside it, a sub-folder, a link and a FIFO.
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_tree = Home().Path("install");
        m_target = Home().Path("Shared");
        // Only the source tree is made here. The target folder does not exist yet, so the first
        // Copy() has to create it.
        fs::create_directories(m_tree + "/Templates/more");
        fs::create_directories(m_tree + "/Web/jp");
        std::ofstream(m_tree + "/Web/jp/s.css") << "new css";
        std::ofstream(m_tree + "/Templates/default.dat") << "new default";
        std::ofstream(m_tree + "/Templates/mine.dat") << "new mine";
        std::ofstream(m_tree + "/Templates/more/deep.dat") << "deep";
        // The link leads to a readable file outside the tree. If it were followed, that file's
        // content would end up in the shared folder.
        ASSERT_EQ(symlink("/etc/passwd", (m_tree + "/Templates/link.dat").c_str()), 0);
        // A copy that opened this FIFO for reading in the plain way would block, as nobody writes
        // to it.
        ASSERT_EQ(mkfifo((m_tree + "/Templates/fifo.dat").c_str(), 0600), 0);
    }
    void Copy() { LInstallCopyFolderFiles(m_tree.c_str(), m_tree.c_str(), m_target.c_str()); }
    std::string m_tree, m_target;
};

TEST_F(InstallerTest, TheOverwriteTableHoldsItsRowsExactly) {
    // The rows are relative paths. The "%20" in the last one is part of the file's name and is not
    // decoded.
    for (const char* path : {"Web/jp/s.css", "Web/jp/email.gif", "Templates/Curve Blue Header.png",
                             "Templates/Simple Lines Royal Blue.png", "Templates/default.dat",
                             "Templates/simple%20lines%20royal%20blue.dat"})
        EXPECT_TRUE(LInstallIsNormalOverwrite(path)) << path;
    // Near misses: a leading slash, a further path component, a missing folder, another letter
    // case. They are refused because a row must match the whole path exactly.
    for (const char* path : {"Templates/mine.dat", "/Web/jp/s.css", "Web/jp/s.css/x", "Web/s.css",
                             "Templates/Curve Brown Header.png", "web/jp/s.css", ""})
        EXPECT_FALSE(LInstallIsNormalOverwrite(path)) << path;
}

TEST_F(InstallerTest, TheTreeFillsGapsReplacesTableFilesAndSkipsLinksAndFifos) {
    Copy();
    // This file is outside the table and is copied only because the target had none yet.
    EXPECT_EQ(ReadAll(m_target + "/Templates/mine.dat"), "new mine");
    EXPECT_EQ(ReadAll(m_target + "/Templates/more/deep.dat"), "deep");
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_target + "/Templates/link.dat")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_target + "/Templates/fifo.dat")));

    // The user changed both; an update replaces only the table's.
    std::ofstream(m_target + "/Templates/mine.dat") << "my change";
    std::ofstream(m_target + "/Templates/default.dat") << "my change";
    std::ofstream(m_target + "/Web/jp/s.css") << "my change";
    // The shipped file changes too, so the next copy has a newer version at hand and must still
    // leave the user's text alone.
    std::ofstream(m_tree + "/Templates/mine.dat") << "newer mine";
    Copy();
    EXPECT_EQ(ReadAll(m_target + "/Templates/mine.dat"), "my change");
    EXPECT_EQ(ReadAll(m_target + "/Templates/default.dat"), "new default");
    EXPECT_EQ(ReadAll(m_target + "/Web/jp/s.css"), "new css");

    // A table file whose copy is a link: the link is replaced, its target untouched.
    const std::string outside = Home().Path("outside.txt");
    std::ofstream(outside) << "outside";
    fs::remove(m_target + "/Templates/default.dat");
    // Writing through this link would put "new default" into outside.txt. The copy has to remove
    // the link and create a regular file in its place.
    fs::create_symlink(outside, m_target + "/Templates/default.dat");
    Copy();
    EXPECT_EQ(ReadAll(outside), "outside");
    EXPECT_FALSE(fs::is_symlink(m_target + "/Templates/default.dat"));
    EXPECT_EQ(ReadAll(m_target + "/Templates/default.dat"), "new default");
}

TEST_F(InstallerTest, TheBookkeepingOfAFirstInstallAndOfAnUpdate) {
    // First installation.
    LUserSettingSetString("Settings", "Thanks", "1");
    LUserSettingSetString("Settings", "NewerVersion", "10.30");
    LUnixInstallCommon(1000);
    // No CurrentVersion was stored before, so there is no previous one to note. The argument 1000
    // becomes both the install date and the date of the first install.
    const std::map<std::string, std::string> first = {
        {"CurrentVersion", "10.24"},  {"PreviousVersion", "<none>"}, {"InstallDate", "1000"},
        {"InstallDateFirst", "1000"}, {"RunsSinceLastInstall", "0"}, {"OSCheckRequired", "1"},
        {"Thanks", "<none>"},         {"NewerVersion", "<none>"}};
    for (const auto& [key, value] : first)
        EXPECT_EQ(Setting("Settings", key.c_str()), value) << key;

    // An update from 10.20.
    LUserSettingDeleteItem("Settings", "OSCheckRequired");
    LUserSettingSetString("Settings", "CurrentVersion", "10.20");
    LUserSettingSetString("Settings", "RunsSinceLastInstall", "12");
    LUserSettingSetString("Settings", "Thanks", "1");
    LUnixInstallCommon(5000);
    // The old CurrentVersion, 10.20, moves to PreviousVersion before 10.24 replaces it.
    // InstallDate goes from 1000 to 5000 while InstallDateFirst keeps 1000, and the 12 counted
    // runs start again at 0.
    const std::map<std::string, std::string> update = {
        {"CurrentVersion", "10.24"},  {"PreviousVersion", "10.20"},  {"InstallDate", "5000"},
        {"InstallDateFirst", "1000"}, {"RunsSinceLastInstall", "0"}, {"OSCheckRequired", "<none>"},
        {"Thanks", "<none>"}};
    for (const auto& [key, value] : update)
        EXPECT_EQ(Setting("Settings", key.c_str()), value) << key;

    // What the previous version counted goes.
    LUserSettingSetString("Software", "SVar", "x");
    std::ofstream(LOptionsCountPath()) << "1 2\n";
    // This step clears both the setting and the file of counts, which were filled just above.
    LInstallCommon();
    EXPECT_EQ(Setting("Software", "SVar"), "<none>");
    EXPECT_FALSE(fs::exists(LOptionsCountPath()));
}

TEST_F(InstallerTest, ANewUserOrANewerExecutableInstallsAndTheSecondStartDoesNot) {
    // A fresh home has no stored version or date, and that alone asks for an installation.
    EXPECT_TRUE(LUnixInstallShouldInstall());
    ASSERT_TRUE(LInstallerMain());
    EXPECT_FALSE(LUnixInstallShouldInstall());
    char ref[kLFixedBufferSize];
    EXPECT_TRUE(LUserSettingGetString("Software", "Ref", "<none>", ref));

    struct stat executable;
    // The running test program is itself the executable whose modification time is compared.
    ASSERT_EQ(stat("/proc/self/exe", &executable), 0);
    // An install date one second older than the executable asks for an installation, while an
    // equal one does not: the executable must be strictly newer.
    LUserSettingSetString("Settings", "InstallDate",
                          std::to_string(executable.st_mtime - 1).c_str());
    EXPECT_TRUE(LUnixInstallShouldInstall());
    LUserSettingSetString("Settings", "InstallDate", std::to_string(executable.st_mtime).c_str());
    EXPECT_FALSE(LUnixInstallShouldInstall());
    // The date still fits here, so the different version is the only reason left to install.
    LUserSettingSetString("Settings", "CurrentVersion", "10.20");
    EXPECT_TRUE(LUnixInstallShouldInstall());
}

TEST_F(InstallerTest, RunTimeIsAddedInRoundedMinutesAndTheFirstRunOnce) {
    // Seconds are rounded to the nearest minute: 89 s gives 1. The 90 s of the next call give 2,
    // for a total of 3. The length of the first run stays at 89 because it is stored only once.
    LInstallRecordRunTime(1000, 1089);
    EXPECT_EQ(Setting("Settings", "MinutesRunSinceLastInstall"), "1");
    EXPECT_EQ(Setting("Settings", "FirstRunDurationSeconds"), "89");
    LInstallRecordRunTime(2000, 2090);
    EXPECT_EQ(Setting("Settings", "MinutesRunSinceLastInstall"), "3");
    EXPECT_EQ(Setting("Settings", "FirstRunDurationSeconds"), "89");
    // A window that never started adds nothing.
    LInstallRecordRunTime(0, 2090);
    EXPECT_EQ(Setting("Settings", "MinutesRunSinceLastInstall"), "3");
}

TEST_F(InstallerTest, TheThankYouPageNeedsAgreementAndASiteAndOpensOnce) {
    const std::string bin = Home().Path("bin");
    const std::string opened = Home().Path("opened");
    fs::create_directories(bin);
    fs::create_directories(opened);
    // Each opening leaves one whole file, renamed into place once written.
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$1\" > " << opened << "/.$$ && mv "
                                     << opened << "/.$$ " << opened << "/$$\n";
    // Without the execute permission the script could not be started as xdg-open.
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    // The test's folder comes first so that its xdg-open is the one found. The system folders
    // follow because the script needs mv.
    tallion_test::ScopedVariable path("PATH", (bin + ":/usr/bin:/bin").c_str());
    LUserSettingSetString("MakerServices", "FirstSite", "maker.example");
    // The site is known but consent is not given yet, so nothing is opened and Thanks stays unset.
    LFirstExitAfterInstallCheck();
    EXPECT_EQ(Setting("Settings", "Thanks"), "<none>");
    LUserSettingSetString("Software", "SendUsageData", "1");
    // The first of these two calls opens the page and sets Thanks to "1"; the second finds that
    // mark and must do nothing.
    LFirstExitAfterInstallCheck();
    LFirstExitAfterInstallCheck();
    EXPECT_EQ(Setting("Settings", "Thanks"), "1");
    std::vector<std::string> openings;
    // The page is opened by another process, so its file may appear later. The wait is at most
    // 6000 times 10 ms, one minute, and names with a leading dot are skipped as not yet finished.
    for (int i = 0; i < 6000 && openings.empty(); ++i) {
        usleep(10000);
        for (const auto& entry : fs::directory_iterator(opened))
            if (entry.path().filename().string()[0] != '.')
                openings.push_back(ReadAll(entry.path().string()));
    }
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].rfind("https://maker.example/software/jp/thanks.html?", 0), 0u)
        << openings[0];
    // echo ends its output with one newline. If the first newline is also the last character, the
    // address was a single line.
    EXPECT_EQ(openings[0].find('\n'), openings[0].size() - 1) << openings[0];
}

} // namespace
