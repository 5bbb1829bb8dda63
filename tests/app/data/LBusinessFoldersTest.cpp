#include "app/data/LBusinessFolders.h"

#include "app/data/LQVMultiBusinessCheck.h"
#include "llib/gen/LFileStore.h"
#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using tallion_test::WriteFileBytes;

class LBusinessFoldersTest : public tallion_test::BusinessTest {
protected:
    std::string MultiBus() const { return SharedFolder() + "/MultiBus"; }
    // A folder of "MultiBus", with a "Company" record naming the business when name is set.
    std::string Folder(const std::string& number, const char* name = nullptr) {
        const std::string folder = MultiBus() + "/" + number;
        std::filesystem::create_directories(folder);
        if (name)
            MakeCompany(folder, name);
        return folder;
    }
    static void MakeCompany(const std::string& folder, const char* name) {
        std::filesystem::create_directories(folder + "/Misc");
        LFileStoreDataStore store(folder.c_str());
        LRecord company;
        LFileStoreListBase(store, "Misc", "ID").CreateNewRecord(company, "Company");
        company.SetString("Name", name);
        ASSERT_TRUE(company.Flush());
    }
    static std::vector<std::string> Sorted(std::vector<std::string> folders) {
        std::sort(folders.begin() + 1, folders.end());
        return folders;
    }
};

TEST_F(LBusinessFoldersTest, WithoutMultiBusOnlyTheDefaultBusinessIsListed) {
    for (LBusinessFolderScope scope :
         {LBusinessFolderScope::kWithCompany, LBusinessFolderScope::kAll})
        EXPECT_EQ(LBusinessFolderList(scope), std::vector<std::string>{SharedFolder()});
    EXPECT_FALSE(LQVMultiBusinessCheck());
}

TEST_F(LBusinessFoldersTest, ListsBusinessFoldersAndPassesOverEverythingElse) {
    const std::string one = Folder("1", "Acme"), two = Folder("2", "");
    const std::string empty = Folder("3");
    Folder(".hidden", "Hidden");
    Folder("__MACOSX", "Metadata");
    Folder("__MACOSX_2", "Metadata");
    WriteFileBytes(MultiBus() + "/4", "a file, not a folder");
    std::filesystem::create_directory_symlink(one, MultiBus() + "/5");

    EXPECT_EQ(Sorted(LBusinessFolderList()), (std::vector<std::string>{SharedFolder(), one, two}));
    EXPECT_EQ(Sorted(LBusinessFolderList(LBusinessFolderScope::kAll)),
              (std::vector<std::string>{SharedFolder(), one, two, empty}));
    EXPECT_TRUE(LBusinessFolderIsListed(two.c_str()));
    for (const std::string& refused :
         {empty, MultiBus() + "/5", MultiBus() + "/.hidden", one + "/", MultiBus() + "/1/../1"})
        EXPECT_FALSE(LBusinessFolderIsListed(refused.c_str())) << refused;
    EXPECT_TRUE(LBusinessFolderIsListed(empty.c_str(), LBusinessFolderScope::kAll));
    // Only a business with a name makes another business to import from.
    EXPECT_TRUE(LQVMultiBusinessCheck());
    std::filesystem::remove_all(one);
    EXPECT_FALSE(LQVMultiBusinessCheck());
}

TEST_F(LBusinessFoldersTest, AMultiBusThatIsALinkIsNotFollowed) {
    const std::string elsewhere = Home().Path("elsewhere");
    MakeCompany(elsewhere + "/1", "Elsewhere");
    std::filesystem::create_directories(SharedFolder());
    std::filesystem::create_directory_symlink(elsewhere, MultiBus());
    EXPECT_EQ(LBusinessFolderList(), std::vector<std::string>{SharedFolder()});
}

} // namespace
