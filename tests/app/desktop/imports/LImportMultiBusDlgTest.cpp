/*
 * Drives the dialogs that import items and customers from another business, and the pages of the
 * CSV wizard, through their visible controls. The fixture fills a second business under the shared
 * folder, which the two dialogs then offer as a source. Each test registers its window steps and
 * answers first, starts the import through Run, and compares the stored records once Run has
 * returned.
 */
#include "app/data/LOptionRecord.h"
#include "app/desktop/LCustomerListImports.h"
#include "app/desktop/LItemListImports.h"
#include "app/desktop/LItemListWindow.h"
#include "app/desktop/LWizardImportCSV.h"
#include "llib/qt/LWizard.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tallion_test {
namespace {

constexpr int kIdBusinesses = 104;
constexpr int kIdRecords = 107;

class LImportMultiBusDlgTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        m_other = SharedFolder() + "/MultiBus/1";
        LProfile other;
        other.SetDatabaseName(m_other.c_str());
        LRecord company;
        LOptionRecordOpen(other, company, kLCompanyOptionsRecord);
        company.SetString("Name", "株式会社ほか");
        company.Invalidate();
        LFileStoreListBase items(other.GetDataStore(), kLListItems);
        LFileStoreListBase customers(other.GetDataStore(), kLListCustomers);
        // Each code makes one item and one customer, so both record lists show two rows. For "りんご"
        // these are the item "りんご" described as "りんご（箱）" and the customer "りんご商店".
        for (const char* code : {"りんご", "みかん"}) {
            LRecord item;
            items.CreateNewRecord(item, code);
            item.SetString("Description", (std::string(code) + "（箱）").c_str());
            item.SetString("Value", "12000");
            ASSERT_TRUE(item.Flush());
            LRecord customer;
            customers.CreateNewRecord(customer, (std::string(code) + "商店").c_str());
            customer.SetString("City", "大阪市");
            customer.SetString("Balance", "500");
            ASSERT_TRUE(customer.Flush());
        }
    }
    std::string m_other;
};

TEST_F(LImportMultiBusDlgTest, ItemDialogScreens) {
    Kit().Answer("これらの品目に関連する税金情報をインポートしますか？", "税金をインポートしない");
    Kit().When("他の会社から品目をインポート", [&](UserSteps& dialog) {
        EXPECT_EQ(dialog.Rows(kIdBusinesses), 1);
        EXPECT_EQ(dialog.Cell(kIdBusinesses, 0, 0), "株式会社ほか");
        // OK stays disabled until a business is selected, and the selection is also what fills the
        // record list below.
        EXPECT_FALSE(dialog.Enabled(kCmOk));
        dialog.SelectRows(kIdBusinesses, {0});
        EXPECT_EQ(dialog.Rows(kIdRecords), 2);
        const std::string path = ScreenshotPath("import_items_from_business");
        if (!path.empty())
            dialog.Grab(path);
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(
        Kit().Run([&] { return LItemListImportFromBusiness(Kit().HostView(), Profile()); }));
    EXPECT_EQ(Stored("Items", "りんご").Get("Description"), "りんご（箱）");
    // SetUp writes no TaxRate to the source items, so the 1 expected here is not a value copied
    // from the fixture's own fields.
    EXPECT_EQ(Stored("Items", "みかん").Get("TaxRate"), "1");
}

TEST_F(LImportMultiBusDlgTest, CustomerDialogScreens) {
    Kit().When("他の会社から取引先をインポート", [&](UserSteps& dialog) {
        dialog.SelectRows(kIdBusinesses, {0});
        EXPECT_EQ(dialog.Rows(kIdRecords), 2);
        const std::string path = ScreenshotPath("import_customers_from_business");
        if (!path.empty())
            dialog.Grab(path);
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(
        Kit().Run([&] { return LCustomerListImportFromBusiness(Kit().HostView(), Profile()); }));
    // The source customer holds a balance of 500; the imported one must start at 0, because what
    // is owed to the other business does not come along.
    EXPECT_EQ(Stored("Customers", "りんご商店").Get("Balance"), "0");
}

// The three wizard pages and the two dialogs, grabbed for review (under the X server).
TEST_F(LImportMultiBusDlgTest, WizardScreens) {
    const std::string csv = Home().Path("items.csv");
    std::ofstream(csv) << "品目コード,品名,価格,在庫\nA,りんご,120,3\nB,みかん,80,5\n";
    Kit().When("CSVインポートウィザード", [&](UserSteps& wizard) {
        auto* window = dynamic_cast<LWizard*>(&wizard.Window());
        ASSERT_NE(window, nullptr);
        // The steps are bound to one page, so a new UserSteps is made after OK has moved the
        // wizard on.
        UserSteps intro(Kit(), *window->GetCurrentPage());
        intro.Type(19602, csv);
        const std::string introPath = ScreenshotPath("csv_wizard_intro");
        if (!introPath.empty())
            wizard.Grab(introPath);
        wizard.Press(kCmOk);
        UserSteps match(Kit(), *window->GetCurrentPage());
        // Rows are the fields and column 1 is the chosen header. Row 2 is skipped, which leaves
        // "価格" unmatched; the import must succeed without it.
        match.ChooseCell(20605, 0, 1, "品目コード");
        match.ChooseCell(20605, 1, 1, "品名");
        match.ChooseCell(20605, 3, 1, "在庫");
        const std::string matchPath = ScreenshotPath("csv_wizard_match");
        if (!matchPath.empty())
            wizard.Grab(matchPath);
        wizard.Press(kCmOk);
        const std::string resultsPath = ScreenshotPath("csv_wizard_results");
        if (!resultsPath.empty())
            wizard.Grab(resultsPath);
        wizard.Press(kCmFinish);
    });
    EXPECT_TRUE(Kit().Run(
        [&] { return LItemListWindow::ImportItemsFromCSV(Profile(), Kit().HostView()); }));
    // The stock comes from the fourth column of row A, matched through row 3 of the list.
    EXPECT_EQ(Stored("Items", "A").Get("Quantity"), "3");
}

} // namespace
} // namespace tallion_test
