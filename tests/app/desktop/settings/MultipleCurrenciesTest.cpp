// The multiple-currency dialog driven as a user drives it: a copy added for Acme in euros
// and listed beside the base, switching to it and back writing the active currency, the
// next free folder number, a cancelled change removing the new folder, and deleting the
// open copy.
#include "app/data/LCompanyOptions.h"
#include "app/desktop/LCurrencyDialogs.h"
#include "app/layouts/DlgGendlgCHANGECURRENCY.h"
#include "app/layouts/DlgGendlgMULTICURRENCIES.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <filesystem>

namespace tallion_test {
namespace {

// The base business is Acme in the shared folder, and each currency copy is a numbered folder
// under "MultiBus" with a "Company" record of its own.
class MultipleCurrenciesTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        MakeRecord("Misc", "Company", {{"Name", "Acme"}});
    }
    bool RunDialog(DesktopKit::Script steps) {
        Kit().When(kDlgGendlgMULTICURRENCIESCaption, steps);
        return Kit().Run([&] { return MultipleCurrenciesSelect(Kit().HostView(), Profile()); });
    }
    // Reads the "Company" record of the given folder, whichever business is open, with "(none)"
    // for an absent field.
    std::string CopyOption(const std::string& folder, const char* field) const {
        const StoredRecord stored = StoredRecord::Read(folder, "Misc", "Company");
        return stored.Has(field) ? stored.Get(field) : "(none)";
    }
    std::string MultiBus(const char* number) const {
        return SharedFolder() + "/MultiBus/" + number;
    }
};

TEST_F(MultipleCurrenciesTest, ACopyIsAddedSwitchedToAndDeleted) {
    // Answers the dialog that Add opens. Only the symbol is typed; the currency's name is expected
    // to fill itself in.
    Kit().When(kDlgGendlgCHANGECURRENCYCaption, [&](UserSteps& change) {
        change.Type(kIdChangeCurrencySymbol, "€");
        EXPECT_EQ(change.Text(kIdChangeCurrencyName), "ユーロ");
        change.Press(kCmOk);
    });
    EXPECT_TRUE(RunDialog([&](UserSteps& dialog) {
        EXPECT_EQ(dialog.Rows(kIdMultiCurrencyList), 1);
        dialog.Press(kIdMultiCurrencyAdd);
        // An assertion that ends the script, because the loop below reads both rows.
        ASSERT_EQ(dialog.Rows(kIdMultiCurrencyList), 2);
        // The copy is found by its symbol in column 1, so the test does not depend on the row
        // order.
        for (int row = 0; row < 2; ++row)
            if (dialog.Cell(kIdMultiCurrencyList, row, 1) == "€")
                dialog.SelectRows(kIdMultiCurrencyList, {row});
        dialog.Press(kCmOk);
    }));
    const std::string copy = MultiBus("1");
    EXPECT_EQ(CopyOption(copy, "Name"), "Acme_€_1");
    // Parent and active currency are both kept as folder paths, not as names.
    EXPECT_EQ(CopyOption(copy, "ParentCompany"), SharedFolder());
    EXPECT_EQ(CopyOption(copy, "IsCurrency"), "1");
    EXPECT_EQ(Profile().GetDatabaseName(), copy);
    EXPECT_EQ(Option("Company", "ActiveCurrency"), copy);

    // Deleting the open copy goes back to its business.
    Kit().Answer("通貨「Acme_€_1」を完全に削除します", "削除します");
    // No row is selected here: the dialog starts on the open copy, and that is what Delete
    // removes. Cancel afterwards does not bring it back.
    RunDialog([&](UserSteps& dialog) {
        dialog.Press(kIdMultiCurrencyDelete);
        EXPECT_EQ(dialog.Rows(kIdMultiCurrencyList), 1);
        dialog.Press(kCmCancel);
    });
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(Profile().GetDatabaseName(), SharedFolder());
    // The stored active currency has to leave the deleted folder as well as the profile, or it
    // would name a folder that no longer exists.
    EXPECT_EQ(Option("Company", "ActiveCurrency"), SharedFolder());
}

TEST_F(MultipleCurrenciesTest, ACancelledAddTakesTheNextNumberAndLeavesNothing) {
    // Bare folders without a "Company" record. They still use up the numbers 1 and 2, so the add
    // must take 3, but they are not listed, which leaves one row.
    for (const char* number : {"1", "2"})
        std::filesystem::create_directories(MultiBus(number));
    Kit().When(kDlgGendlgCHANGECURRENCYCaption, [&](UserSteps& change) {
        // The folder and its "Misc" are there before the currency is confirmed, so there is
        // something for Cancel to remove.
        EXPECT_TRUE(std::filesystem::is_directory(MultiBus("3") + "/Misc"));
        change.Press(kCmCancel);
    });
    RunDialog([&](UserSteps& dialog) {
        dialog.Press(kIdMultiCurrencyAdd);
        EXPECT_EQ(dialog.Rows(kIdMultiCurrencyList), 1);
        dialog.Press(kCmCancel);
    });
    EXPECT_FALSE(std::filesystem::exists(MultiBus("3")));
    // The clean-up removes the folder this add made and not its neighbours.
    EXPECT_TRUE(std::filesystem::exists(MultiBus("2")));
}

} // namespace
} // namespace tallion_test
