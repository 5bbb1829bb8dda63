// The main window's restore from start to end: a backup of the business is restored over
// changed data, and the window's business then holds the backed-up balances, its
// salesperson list rewritten and its secondary business repaired.
#include "MainDialogTestSupport.h"

#include "app/import/LVerifiedFolderCopy.h"
#include "llib/gen/LUserSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tallion_test {
namespace {

namespace fs = std::filesystem;

std::string Setting(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    _LUserSettingGetString(section, key, "(none)", value);
    return value;
}

TEST_F(MainDialogTest, ARestoreBringsBackTheBalancesAndRepairsTheBusiness) {
    for (const char* list : {"CreditNotes", "Invoices", "InvoicesDrafts", "Logs", "Orders",
                             "Payments", "Quotes", "Customers"})
        fs::create_directories(SharedFolder() + "/" + list);
    MakeCustomer("山田", 1234567);
    MakeRecord("SalesPerson", "佐藤", {{"Phone", "1"}});
    const std::string secondary = SharedFolder() + "/MultiBus/2";
    fs::create_directories(secondary + "/Misc");
    {
        LFileStoreDataStore store(secondary.c_str());
        LRecord company;
        LFileStoreListBase(store, "Misc").CreateNewRecord(company, "Company");
        company.SetString("Name", "支店");
        company.SetString("ParentCompany", "/home/other/.local/share/Tallion/Shared");
        ASSERT_TRUE(company.Flush());
    }
    const std::string documents = Home().Path("Documents");
    fs::create_directories(documents);
    LProcessInterfaceVoid process;
    ASSERT_EQ(LBackupCopyVerified(process, SharedFolder().c_str(), documents.c_str(), "backup"),
              kLProcessDone);

    // Changed after the backup.
    Start();
    for (const auto& customer : fs::directory_iterator(SharedFolder() + "/Customers"))
        fs::remove(customer.path());
    MakeCustomer("新規", 5);
    LUserSettingSetString("SalesPersonList", "Count", "0");

    asker.script = {1, 0};
    asker.paths = {documents + "/backup"};
    window->CmRestore();
    Settle();
    ASSERT_GE(asker.questions.size(), 3u);
    EXPECT_EQ(asker.questions.back().text, "データの復元に成功しました。");
    EXPECT_EQ(Field("Customers", "山田", "Balance"), "1234567");
    EXPECT_FALSE(List("Customers").TestRecordExists("新規"));
    EXPECT_EQ(Setting("SalesPersonList", "Count"), "1");
    EXPECT_EQ(Setting("SalesPersonList", "Item 1"), "佐藤");
    // The secondary business is made to fit this computer.
    LFileStoreDataStore store(secondary.c_str());
    LRecord company;
    ASSERT_TRUE(LFileStoreListBase(store, "Misc").Open(company, "Company"));
    char parent[kLFixedBufferSize];
    company.GetString("ParentCompany", "", parent);
    EXPECT_EQ(parent, SharedFolder());
}

} // namespace
} // namespace tallion_test
