// The multiple-business dialog driven as a user drives it: the list, opening a business
// (Shop and shop apart, and two rows that read alike), a cancelled add that leaves no
// folder, deleting a business with its currency copies, and the base business that cannot
// be deleted.
#include "app/data/LBusinessFolders.h"
#include "app/data/LCompanyOptions.h"
#include "app/desktop/LMultipleBusinessDlg.h"
#include "app/desktop/LStartWizard.h"
#include "app/layouts/DlgGendlgMULTIBUSINESS.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace tallion_test {
namespace {

// The base business lives in the shared folder itself, the others in numbered folders under
// "MultiBus". RunDialog's result tells whether a business was opened, and the profile's database
// name tells which one.
class MultipleBusinessTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Names the base business, which therefore appears as "本社" in the lists the tests expect.
        MakeRecord("Misc", "Company", {{"Name", "本社"}});
    }
    // A folder of "MultiBus" with its "Company" fields.
    std::string Business(const std::string& number, const FieldList& fields) {
        const std::string folder = SharedFolder() + "/MultiBus/" + number;
        std::filesystem::create_directories(folder + "/Misc");
        // A profile of its own, so that writing this business's fields does not change which
        // business the test's Profile() has open.
        LProfile business;
        business.SetDatabaseName(folder.c_str());
        LCompanyOptions company;
        LOptionRecordOpen(business, company);
        for (const auto& [field, value] : fields)
            company.SetString(field.c_str(), value.c_str());
        // The folder path is what identifies a business: a copy's "ParentCompany" holds it, and
        // the tests compare it with the open database name.
        return folder;
    }
    // The names listed, in byte order (the list sorts as the locale does).
    static std::vector<std::string> Names(UserSteps& dialog) {
        std::vector<std::string> names;
        for (int row = 0; row < dialog.Rows(kIdMultiBusinessList); ++row)
            names.push_back(dialog.Cell(kIdMultiBusinessList, row, 0));
        // Compared as bytes, "S" comes before "s" and both before the first byte of "本", which
        // gives the order "Shop", "shop", "本社" whatever the locale.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Looks the row up by exact text, since the row order depends on the locale. The first match
    // wins, so it cannot tell apart two rows that read alike; -1 means no such row.
    static int RowOf(UserSteps& dialog, const std::string& name) {
        for (int row = 0; row < dialog.Rows(kIdMultiBusinessList); ++row)
            if (dialog.Cell(kIdMultiBusinessList, row, 0) == name)
                return row;
        return -1;
    }
    bool RunDialog(DesktopKit::Script steps) {
        // The script is registered before the dialog opens, as the call that opens it returns only
        // after it has closed.
        Kit().When(kDlgGendlgMULTIBUSINESSCaption, steps);
        return Kit().Run([&] { return LMultipleBusinessSelect(Kit().HostView(), Profile()); });
    }
};

TEST_F(MultipleBusinessTest, OpensTheBusinessWhoseNameMatchesExactly) {
    const std::string upper = Business("1", {{"Name", "Shop"}});
    const std::string lower = Business("2", {{"Name", "shop"}});
    // Marked as a currency copy of the first business, so three names are expected from the base
    // and these three folders, not four.
    Business("3", {{"Name", "Shop_€_1"}, {"ParentCompany", upper}, {"IsCurrency", "1"}});
    EXPECT_TRUE(RunDialog([&](UserSteps& dialog) {
        EXPECT_EQ(Names(dialog), (std::vector<std::string>{"Shop", "shop", "本社"}))
            << "currency copies left out";
        // The names differ only in case; a lookup that ignored case could open folder 1 instead of
        // 2.
        dialog.SelectRows(kIdMultiBusinessList, {RowOf(dialog, "shop")});
        dialog.Press(kCmOk);
    }));
    EXPECT_EQ(Profile().GetDatabaseName(), lower);
}

TEST_F(MultipleBusinessTest, ACancelledAddLeavesNoFolder) {
    Business("1", {{"Name", "A"}});
    Business("2", {{"Name", "B"}});
    // Registered ahead of the dialog because pressing Add opens the wizard from inside it. Folders
    // 1 and 2 are taken, so the new business already has folder 3 while the wizard is up, and
    // cancelling has to remove it.
    Kit().When(kStartWizardCaption, [&](UserSteps& wizard) {
        EXPECT_TRUE(std::filesystem::is_directory(SharedFolder() + "/MultiBus/3"));
        wizard.Press(kCmCancel);
    });
    EXPECT_FALSE(RunDialog([&](UserSteps& dialog) {
        dialog.Press(kIdMultiBusinessAdd);
        // "A", "B" and the base business; the cancelled one has no row.
        EXPECT_EQ(Names(dialog).size(), 3u);
        dialog.Press(kCmCancel);
    }));
    EXPECT_FALSE(std::filesystem::exists(SharedFolder() + "/MultiBus/3"));
}

TEST_F(MultipleBusinessTest, DeletingABusinessDeletesItsCurrencyCopies) {
    const std::string acme = Business("1", {{"Name", "Acme"}});
    const std::string copy =
        Business("2", {{"Name", "Acme_€_1"}, {"ParentCompany", acme}, {"IsCurrency", "1"}});
    const std::string other = Business("3", {{"Name", "Other"}});
    // The open business is the copy, which has no row of its own in the list.
    Profile().SetDatabaseName(copy.c_str());
    // The first delete, on the base business, meets this refusal; the second, on Acme, meets the
    // question.
    Kit().Answer("基本の会社は削除できません。", "OK");
    Kit().Answer("会社「Acme」を完全に削除します", "削除します");
    EXPECT_FALSE(RunDialog([&](UserSteps& dialog) {
        EXPECT_EQ(dialog.Cell(kIdMultiBusinessList, dialog.Window().LVGetCurSel(103), 0), "Acme")
            << "the business of the open currency copy is selected";
        dialog.SelectRows(kIdMultiBusinessList, {RowOf(dialog, "本社")});
        dialog.Press(kIdMultiBusinessDelete);
        dialog.SelectRows(kIdMultiBusinessList, {RowOf(dialog, "Acme")});
        dialog.Press(kIdMultiBusinessDelete);
        EXPECT_EQ(Names(dialog), (std::vector<std::string>{"Other", "本社"}));
        dialog.Press(kCmCancel);
    }));
    EXPECT_FALSE(std::filesystem::exists(acme));
    EXPECT_FALSE(std::filesystem::exists(copy)) << "a later business must not inherit it";
    EXPECT_TRUE(std::filesystem::exists(other));
    // The dialog was cancelled, yet the deletion stands, and the profile has moved to the base
    // because the folder it had open is gone.
    EXPECT_EQ(Profile().GetDatabaseName(), SharedFolder()) << "the open copy went with it";
}

// Two businesses that read alike (kept from before names had to differ): each row stands
// for its own folder, so the row of the open business opens and deletes that one, and
// the question names it.
TEST_F(MultipleBusinessTest, RowsThatReadAlikeActOnTheirOwnFolder) {
    // Both rows are tried, since code that took the first row of that name would still pass for
    // one of them.
    for (const char* chosen : {"1", "2"}) {
        SCOPED_TRACE(chosen);
        const std::string first = Business("1", {{"Name", "Shop"}});
        const std::string second = Business("2", {{"Name", "Shop"}});
        const std::string folder = std::string(chosen) == "1" ? first : second;
        const std::string kept = std::string(chosen) == "1" ? second : first;
        // Opening the folder beforehand is what picks the row: the scripts below select nothing
        // and rely on the dialog starting on the open business.
        Profile().SetDatabaseName(folder.c_str());
        EXPECT_TRUE(RunDialog([&](UserSteps& dialog) { dialog.Press(kCmOk); }));
        EXPECT_EQ(Profile().GetDatabaseName(), folder) << "the selected row opens its folder";
        Kit().Answer("会社「Shop」を完全に削除します", "削除します");
        EXPECT_FALSE(RunDialog([&](UserSteps& dialog) {
            Grab(dialog, "multibusiness-alike");
            dialog.Press(kIdMultiBusinessDelete);
            EXPECT_EQ(Names(dialog), (std::vector<std::string>{"Shop", "本社"}));
            dialog.Press(kCmCancel);
        }));
        EXPECT_FALSE(std::filesystem::exists(folder));
        EXPECT_TRUE(std::filesystem::exists(kept));
        EXPECT_EQ(Profile().GetDatabaseName(), SharedFolder());
        // Removes the business that was left, so the next round starts with the base business
        // alone.
        std::filesystem::remove_all(kept);
    }
}

} // namespace
} // namespace tallion_test
