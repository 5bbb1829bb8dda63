// The older version's data offered and taken over as a user meets it: which old folders
// count as holding records, the question and its "never again" box, the import replacing
// the shared data folder whole while the old folder stays as it was, what a killed import
// left going at the next offer, and a hostile old folder refused with nothing changed.
#include "app/desktop/LPriorVersionDataImport.h"
#include "app/import/LPriorVersionData.h"
#include "app/import/LVerifiedFolderCopy.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/desktop/backup/BackupTestSupport.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using backup_test::Tree;
using backup_test::WriteFile;
using tallion_test::DesktopTest;

constexpr const char* kQuestion = "旧バージョンで保存されたデータが検出されました。";
constexpr const char* kWipeWarning = "現在のバージョンの既存のデータがすべて消去されます。";

std::string Setting(const char* key) {
    char text[kLFixedBufferSize];
    LUserSettingGetString("Settings", key, "", text);
    return text;
}

class PriorVersionDataTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        char folder[kLFixedBufferSize];
        LPriorVersionDataFolder(folder);
        m_old = folder;
    }
    const std::string& Old() const { return m_old; }
    bool Offer() {
        return Kit().Run([&] { return LPriorVersionDataImport(Kit().HostView()); });
    }
    bool AskedAbout(const std::string& text) {
        for (const auto& question : Kit().Questions())
            if (question.text.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    std::string m_old;
};

TEST_F(PriorVersionDataTest, TheOldFolderCountsOnlyWithRecordsOfItsOwn) {
    EXPECT_NE(Old().find("/TEV Software/Tallion/Shared"), std::string::npos);
    struct Case {
        const char* file;
        bool offered;
    } cases[] = {
        {"Misc/Company.dat", false},        {"SalesPerson/山田.dat", false},
        {"Templates/Invoice/a.dat", false}, {".hidden/x.dat", false},
        {"__MACOSX/Invoices/x.dat", false}, {"Invoices/readme.txt", false},
        {"Invoices/1001.DAT", true},        {"MultiBus/2/Customers/c.dat", true},
        {"Invoices/Misc/deep.dat", false},  {"Invoices/misc/deep.dat", true},
    };
    for (const Case& c : cases) {
        fs::remove_all(Old());
        WriteFile(Old() + "/" + c.file, "Key=1\r\n");
        EXPECT_EQ(LPriorVersionDetectExistingRecords(Old().c_str()), c.offered) << c.file;
    }
    // A link is never followed, neither as the folder nor inside it.
    fs::remove_all(Old());
    const std::string elsewhere = Home().Path("elsewhere");
    WriteFile(elsewhere + "/Invoices/1.dat", "Key=1\r\n");
    fs::create_directories(Old());
    fs::create_directory_symlink(elsewhere + "/Invoices", Old() + "/Invoices");
    EXPECT_FALSE(LPriorVersionDetectExistingRecords(Old().c_str()));
    fs::remove_all(Old());
    fs::create_directory_symlink(elsewhere, Old());
    EXPECT_FALSE(LPriorVersionDetectExistingRecords(Old().c_str()));
    EXPECT_FALSE(LPriorVersionDetectExistingRecords(Home().Path("missing").c_str()));

    // Without records nothing is asked.
    fs::remove(Old());
    WriteFile(Old() + "/Misc/Company.dat", "Name=旧\r\n");
    EXPECT_FALSE(Offer());
    EXPECT_TRUE(Kit().Questions().empty());
}

TEST_F(PriorVersionDataTest, DecliningAsksAgainUntilTheBoxIsTicked) {
    WriteFile(Old() + "/Invoices/1001.dat", "Key=1001\r\n");
    const auto current = Tree(SharedFolder());
    Kit().Answer(kQuestion, "インポートしない");
    EXPECT_FALSE(Offer());
    EXPECT_EQ(Setting("StartPriorVersionDataImportSkip"), "0");
    EXPECT_EQ(Tree(SharedFolder()), current);
    Kit().Answer(kQuestion, "インポートしない", true);
    EXPECT_FALSE(Offer());
    EXPECT_EQ(Setting("StartPriorVersionDataImportSkip"), "1");
    // Never asked again.
    const size_t asked = Kit().Questions().size();
    EXPECT_FALSE(Offer());
    EXPECT_EQ(Kit().Questions().size(), asked);
    EXPECT_EQ(Tree(SharedFolder()), current);
}

TEST_F(PriorVersionDataTest, TheImportReplacesTheDataWholeAndIsNotOfferedAgain) {
    WriteFile(Old() + "/Invoices/1001.dat", "Key=1001\r\nTotal=1000\r\n");
    WriteFile(Old() + "/Misc/Company.dat", "Name=旧商店\r\n");
    WriteFile(Old() + "/MultiBus/2/Customers/顧客.dat", "Key=顧客\r\n");
    WriteFile(Old() + "/Templates/empty.tpl", "");
    const auto old = Tree(Old());
    // The current data holds records too, so the question warns, and what a killed import
    // left beside it goes first.
    WriteFile(SharedFolder() + "/Invoices/2002.dat", "Key=2002\r\n");
    const std::string leftover = fs::path(SharedFolder()).parent_path() / ".Shared.partial-Ab12Cd";
    WriteFile(leftover + "/Invoices/half.dat", "Key=");
    Kit().Answer(kWipeWarning, "インポート", true);
    Kit().Answer("データは正常にインポートされました。", "OK");
    EXPECT_TRUE(Offer());
    EXPECT_EQ(Tree(SharedFolder()), old);
    EXPECT_EQ(Tree(Old()), old);
    EXPECT_FALSE(fs::exists(leftover));
    LVerifiedCopyWaitForRemovals();
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(fs::path(SharedFolder()).parent_path()))
        if (entry.path().filename().string().rfind(".Shared", 0) == 0)
            beside.push_back(entry.path().filename().string());
    EXPECT_TRUE(beside.empty()) << beside.front();
    EXPECT_EQ(Setting("StartPriorVersionDataImportSuccess"), "1");
    EXPECT_EQ(Setting("StartPriorVersionDataImportSkip"), "1");
    // An import that succeeded stops the offer although the box would not.
    LUserSettingSetString("Settings", "StartPriorVersionDataImportSkip", "0");
    const size_t asked = Kit().Questions().size();
    EXPECT_FALSE(Offer());
    EXPECT_EQ(Kit().Questions().size(), asked);
}

TEST_F(PriorVersionDataTest, AHostileOldFolderIsRefusedWithNothingChanged) {
    WriteFile(Old() + "/Invoices/1001.dat", "Key=1001\r\n");
    fs::create_directory_symlink("/etc", Old() + "/Invoices/etc");
    const auto current = Tree(SharedFolder());
    Kit().Answer(kQuestion, "インポート");
    Kit().Answer("はフォルダでも通常のファイルでもない", "続行する");
    Kit().Answer("旧バージョンのデータをコピーできません。", "OK");
    EXPECT_FALSE(Offer());
    EXPECT_EQ(Tree(SharedFolder()), current);
    EXPECT_EQ(Setting("StartPriorVersionDataImportSuccess"), "");
    EXPECT_TRUE(AskedAbout("旧バージョンのデータをコピーできません。"));
}

} // namespace
