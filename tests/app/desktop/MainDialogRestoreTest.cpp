// The test that a folder is a backup and the repairs after a restore, on real folders and
// records in a temporary home.
#include "app/desktop/MainDialogRestore.h"
#include "app/data/LOptionImages.h"
#include "app/desktop/MainDialog.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tallion_test::DocumentTest;

// A key that was never written reads as "(none)", which makes a missing value visible in a failed
// comparison.
std::string Setting(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    _LUserSettingGetString(section, key, "(none)", value);
    return value;
}

class RestoreTest : public DocumentTest {
protected:
    // Uses EXPECT because googletest's ASSERT macros return without a value and so don't compile
    // in a function that returns a string.
    std::string MakeFolder(const std::string& path) {
        std::string full = Home().Path(path.c_str());
        EXPECT_TRUE(LFile::CreateFolderTree(full.c_str()));
        return full;
    }
    void MakeFile(const std::string& path) {
        int fd = open(Home().Path(path.c_str()).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    // The company record of a secondary business in "MultiBus".
    void MakeSecondary(const char* number, const char* field, const std::string& value) {
        // The number is text because it serves as a folder name; one test passes ".4". With a null
        // field the record gets only its name.
        std::string folder = SharedFolder() + "/MultiBus/" + number;
        ASSERT_TRUE(LFile::CreateFolderTree(folder.c_str()));
        LFileStoreDataStore store(folder.c_str());
        LFileStoreListBase misc(store, "Misc");
        LRecord company;
        misc.CreateNewRecord(company, "Company");
        company.SetString("Name", number);
        if (field)
            company.SetString(field, value.c_str());
        // SecondaryField opens a store of its own on the same folder, so the record has to be
        // written out before it is looked for.
        ASSERT_TRUE(company.Flush());
    }
    // Tells a missing record, "(no record)", from a record without the field, "(none)".
    std::string SecondaryField(const char* number, const char* field) {
        std::string folder = SharedFolder() + "/MultiBus/" + number;
        LFileStoreDataStore store(folder.c_str());
        LFileStoreListBase misc(store, "Misc");
        LRecord company;
        if (!misc.Open(company, "Company"))
            return "(no record)";
        char value[kLFixedBufferSize];
        company.GetString(field, "(none)", value);
        return value;
    }
};

TEST_F(RestoreTest, BackupNeedsEightListFoldersInAnyCase) {
    const char* const names[] = {"invoices", "CUSTOMERS_NOT", "Misc",        "orders",
                                 "Payments", "Quotes",        "SalesPerson", "LOGS"};
    std::string folder = MakeFolder("backup");
    for (const char* name : names)
        MakeFolder(std::string("backup/") + name);
    // Seven list folders (one of the eight names is no list) and a file named like one.
    MakeFile("backup/CreditNotes");
    EXPECT_FALSE(MainDialog::RestoreVerify(folder.c_str()));
    // A second spelling of a list folder is the same list.
    MakeFolder("backup/Invoices");
    // The count stays at seven, as "invoices" and "Invoices" are one list. Having both folders
    // side by side needs a file system that tells case apart.
    EXPECT_FALSE(MainDialog::RestoreVerify(folder.c_str()));
    MakeFolder("backup/ordersdrafts");
    // "ordersdrafts" is the eighth different list and tips the result.
    EXPECT_TRUE(MainDialog::RestoreVerify(folder.c_str()));
    // A folder that doesn't exist is simply no backup.
    EXPECT_FALSE(MainDialog::RestoreVerify(Home().Path("missing").c_str()));
}

// The result tells whether the path was changed, so a path that is already right gives false. The
// output is filled in either way.
TEST_F(RestoreTest, RepairedPathsStayUnderTheSharedFolder) {
    const std::string shared = SharedFolder();
    ASSERT_TRUE(LFile::CreateFolderTree(shared.c_str()));
    struct Case {
        std::string stored;
        std::string repaired;
    } cases[] = {
        {shared, shared},
        {shared + "/MultiBus/2", shared + "/MultiBus/2"},
        // Another computer's home: the same place here.
        {"/home/other/.local/share/Tallion/Shared", shared},
        {"/home/other/.local/share/Tallion/Shared/MultiBus/2", shared + "/MultiBus/2"},
        {"/home/other/.local/share/Tallion/Shared/./MultiBus//2", shared + "/MultiBus/2"},
        {"/home/other/.local/share/Tallion", shared},
        // Climbing out, or somewhere else entirely: the shared folder itself.
        {"/home/other/.local/share/Tallion/Shared/../../../../etc", shared},
        {shared + "/../../../../etc", shared},
        {"/home/other/.local/share/Tallion/Elsewhere/x", shared},
        {"/etc/passwd", shared},
    };
    // Comparing the start of the text isn't enough: shared + "/../../../../etc" begins with the
    // shared folder and still leads out of it, so it falls back to the folder itself. In
    // "Shared/./MultiBus//2" the dot and the empty step drop out, leaving "MultiBus/2".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        char out[kLFixedBufferSize];
        EXPECT_EQ(RestoreRepairBusinessPath(out, c.stored.c_str(), shared.c_str()),
                  c.repaired != c.stored);
        EXPECT_EQ(std::string(out), c.repaired);
    }
}

// Both "ParentCompany" and "ActiveCurrency" hold paths that need the repair. Business 2 keeps the
// part below the shared folder, "MultiBus/3", while 5 climbs out and gets the shared folder.
TEST_F(RestoreTest, SecondaryBusinessesPointToThisComputer) {
    Profile();
    const std::string shared = SharedFolder();
    MakeSecondary("1", "ParentCompany", "/home/other/.local/share/Tallion/Shared");
    MakeSecondary("2", "ActiveCurrency", "/home/other/.local/share/Tallion/Shared/MultiBus/3");
    MakeSecondary("3", nullptr, "");
    MakeSecondary(".4", "ParentCompany", "/elsewhere");
    MakeSecondary("5", "ParentCompany", shared + "/../..");

    // Takes no list of businesses: it finds the folders under "MultiBus" itself.
    RestoreRepairSecondaryBusinesses();
    EXPECT_EQ(SecondaryField("1", "ParentCompany"), shared);
    EXPECT_EQ(SecondaryField("2", "ActiveCurrency"), shared + "/MultiBus/3");
    // The repair must not add a path to a record that had none.
    EXPECT_EQ(SecondaryField("3", "ParentCompany"), "(none)");
    // A folder whose name starts with a dot is no business, so even a path outside the shared
    // folder stays as it was.
    EXPECT_EQ(SecondaryField(".4", "ParentCompany"), "/elsewhere");
    EXPECT_EQ(SecondaryField("5", "ParentCompany"), shared);
}

TEST_F(RestoreTest, SalesPersonListAndLogo) {
    // The name is the record's key; the records hold no name field.
    MakeRecord("SalesPerson", "佐藤", {{"Phone", "1"}});
    MakeRecord("SalesPerson", "鈴木", {{"Phone", "2"}});
    RestoreRewriteSalesPersonList(Profile());
    // The list is kept in the user settings as a count and items numbered from 1.
    EXPECT_EQ(Setting("SalesPersonList", "Count"), "2");
    std::vector<std::string> names = {Setting("SalesPersonList", "Item 1"),
                                      Setting("SalesPersonList", "Item 2")};
    // Sorted because the test doesn't demand an order of the rewritten list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"佐藤", "鈴木"}));

    // Only the last part of the stored path, "logo.png", survives; the folders and the ".." are
    // replaced by this computer's image folder. The test creates no such file, so the repair
    // doesn't depend on its being there.
    SetOption("Company", "LogoJpeg", "/home/other/Pictures/../secret/logo.png");
    RestoreRepairLogo(Profile());
    char images[kLFixedBufferSize];
    LOptionImagesGetFolder(images);
    EXPECT_EQ(Field("Misc", "Company", "LogoJpeg"), std::string(images) + "/logo.png");
    // The repair also switches the logo on; the test never set this field.
    EXPECT_EQ(Field("Misc", "Company", "LogoImage"), "1");
}

// Keeps what follows the application folder. The folder itself leaves nothing, and a path that
// doesn't contain it gives an empty string as well, so the result alone doesn't tell the two
// apart. The buffer still holds "Shared/a" at the second call, which shows that it gets
// overwritten.
TEST_F(RestoreTest, RelativePathFromTheApplicationFolder) {
    char out[kLFixedBufferSize];
    MainDialog::GetRelativePathFromAppFolder(
        out, (Home().Root() + "/.local/share/Tallion/Shared/a").c_str());
    EXPECT_STREQ(out, "Shared/a");
    MainDialog::GetRelativePathFromAppFolder(out, "/home/x/.local/share/Tallion");
    EXPECT_STREQ(out, "");
    MainDialog::GetRelativePathFromAppFolder(out, "/Users/x/Documents/Tallion/Shared");
    EXPECT_STREQ(out, "");
}

} // namespace
