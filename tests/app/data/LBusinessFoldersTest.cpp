/*
 * Builds business folders on disk and checks which of them are listed, which paths are accepted as
 * listed, and when two business names clash. The default business is the shared folder itself;
 * further ones are subfolders of "MultiBus" below it. A folder counts as a business through the
 * "Company" record in its "Misc" list, so the tests differ mainly in whether that record exists
 * and what name it holds.
 */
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
        // An empty name still writes a "Company" record, while null writes none; the listing test
        // relies on this difference. Missing parents are created too, so the first call also makes
        // "MultiBus".
        const std::string folder = MultiBus() + "/" + number;
        std::filesystem::create_directories(folder);
        if (name)
            MakeCompany(folder, name);
        return folder;
    }
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void. A
    // failure here ends the helper but not the test that called it.
    static void MakeCompany(const std::string& folder, const char* name) {
        std::filesystem::create_directories(folder + "/Misc");
        LFileStoreDataStore store(folder.c_str());
        LRecord company;
        LFileStoreListBase(store, "Misc", "ID").CreateNewRecord(company, "Company");
        company.SetString("Name", name);
        ASSERT_TRUE(company.Flush());
    }
    // Directory entries come in no fixed order, so they are sorted before comparing. The first
    // entry stays in place, which keeps the check that the default business leads the list; the
    // list must therefore not be empty.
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

    // Folder 2 is listed although its name is empty, since its record exists. Folder 3 has no
    // record and appears only with kAll.
    EXPECT_EQ(Sorted(LBusinessFolderList()), (std::vector<std::string>{SharedFolder(), one, two}));
    EXPECT_EQ(Sorted(LBusinessFolderList(LBusinessFolderScope::kAll)),
              (std::vector<std::string>{SharedFolder(), one, two, empty}));
    EXPECT_TRUE(LBusinessFolderIsListed(two.c_str()));
    // Paths are matched as written: a trailing slash or a detour through ".." is refused even
    // though it leads to the listed folder 1.
    for (const std::string& refused :
         {empty, MultiBus() + "/5", MultiBus() + "/.hidden", one + "/", MultiBus() + "/1/../1"})
        EXPECT_FALSE(LBusinessFolderIsListed(refused.c_str())) << refused;
    EXPECT_TRUE(LBusinessFolderIsListed(empty.c_str(), LBusinessFolderScope::kAll));
    // Only a business with a name makes another business to import from.
    EXPECT_TRUE(LQVMultiBusinessCheck());
    // Folder 2 remains, but without a name it does not count here.
    std::filesystem::remove_all(one);
    EXPECT_FALSE(LQVMultiBusinessCheck());
}

TEST_F(LBusinessFoldersTest, AMultiBusThatIsALinkIsNotFollowed) {
    const std::string elsewhere = Home().Path("elsewhere");
    MakeCompany(elsewhere + "/1", "Elsewhere");
    // Creating a link does not create its parent folder, so the shared folder must exist first.
    std::filesystem::create_directories(SharedFolder());
    std::filesystem::create_directory_symlink(elsewhere, MultiBus());
    EXPECT_EQ(LBusinessFolderList(), std::vector<std::string>{SharedFolder()});
}

} // namespace

namespace {

// Names that a reader takes for one clash, whatever their width or case; the folder being
// named, and a currency copy, clash with nothing.
TEST_F(LBusinessFoldersTest, NamesClashAcrossWidthAndCase) {
    // The folder being named is the one without a record, so it adds no name of its own. Spaces
    // around a name are ignored, but two spaces inside it make a different name, and so does
    // hiragana in place of katakana. A half-width voicing mark joins the letter before it: ｶﾞ
    // equals ガ, while a bare ｶ does not.
    MakeCompany(SharedFolder(), "本社");
    const std::string shop = Folder("1", "ショップ");
    Folder("2", "Acme Trading");
    Folder("3", "ガーデン・プラザ");
    const std::string fresh = Folder("4");
    const struct {
        const char* name;
        const char* clash;
    } cases[] = {
        {"ｼｮｯﾌﾟ", "ショップ"},
        {"ショップ", "ショップ"},
        {"  ショップ　", "ショップ"},
        {"しょっぷ", ""},
        {"ショップ２", ""},
        {"acme trading", "Acme Trading"},
        {"ＡＣＭＥ　Ｔｒａｄｉｎｇ", "Acme Trading"},
        {"Acme  Trading", ""},
        {"ｶﾞｰﾃﾞﾝ･ﾌﾟﾗｻﾞ", "ガーデン・プラザ"},
        {"ｶｰﾃﾝ･ﾌﾗｻﾞ", ""},
        {"本社", "本社"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LBusinessNameClash(fresh.c_str(), c.name), c.clash) << c.name;
    EXPECT_EQ(LBusinessNameClash(shop.c_str(), "ｼｮｯﾌﾟ"), "") << "its own name";
    const std::string copy = Folder("5");
    MakeCompany(copy, "ショップ");
    {
        // The block closes this store before the folder's names are compared.
        LFileStoreDataStore store(copy.c_str());
        LRecord company;
        ASSERT_TRUE(LFileStoreListBase(store, "Misc", "ID").Open(company, "Company"));
        company.SetString("ParentCompany", shop.c_str());
        company.SetString("IsCurrency", "1");
        ASSERT_TRUE(company.Flush());
    }
    EXPECT_EQ(LBusinessNameClash(copy.c_str(), "ショップ"), "") << "a currency copy";
    EXPECT_EQ(LBusinessNameKey("ｳﾞｧｲｵﾘﾝ"), "ヴァイオリン");
    EXPECT_EQ(LBusinessNameKey("ﾊﾟﾝﾋﾞｽｹｯﾄ"), "パンビスケット");
}

} // namespace
