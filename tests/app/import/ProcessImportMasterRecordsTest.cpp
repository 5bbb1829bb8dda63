#include "app/import/ProcessImportMasterRecords.h"

#include "tests/app/import/ImportTestSupport.h"
#include "tests/common/TextEncodings.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

using tallion_test::FolderTree;

class ProcessImportMasterRecordsTest : public tallion_test::ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        SetCurrencyDigits(2);
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    }
};

TEST_F(ProcessImportMasterRecordsTest, Items) {
    MakeRecord("Items", "OLD",
               {{"Description", "old"},
                {"Value", "500"},
                {"ManageInventory", "1"},
                {"Quantity", "9"},
                {"TaxRate", "1"}});
    const std::string code100(120, 'c');
    const std::string kanji =
        "品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目"
        "品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目"
        "品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目"
        "品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目品目"
        "品目品目品目品目品目品目品目品目品目品目品目品目";
    ProcessImportItems processor(Profile(), kLItemsCSVImportSection, kLItemImportFields);
    // code, description, price, quantity, ideal, warn, tax
    EXPECT_EQ(Run(processor,
                  "code,desc,price,qty,ideal,warn,tax\n"
                  "A, りんご ,1.15,0.5,,,2.9\n"
                  "A,りんご2,0.125,0,0,1,9\n"
                  "OLD,,,0,0,0,-1\n"
                  "a/../b%00,slash,,,,,\n" +
                      code100 + ",long\n" + "K," + kanji + "\n",
                  {0, 1, 2, 3, 4, 5, 6}),
              kLProcessDone);
    EXPECT_EQ(processor.GetImported(), 6);
    EXPECT_EQ(processor.GetFailed(), 0);
    EXPECT_TRUE(Log(processor).empty());
    // The later row wins; a price keeps the decimals it has beyond the currency's.
    EXPECT_EQ(Field("Items", "A", "Description"), "りんご2");
    EXPECT_EQ(Field("Items", "A", "Value"), "125");
    EXPECT_EQ(Field("Items", "A", "ValueDigits"), "3");
    EXPECT_EQ(Field("Items", "A", "Quantity"), "0");
    EXPECT_EQ(Field("Items", "A", "IdealQuantity"), "0");
    EXPECT_EQ(Field("Items", "A", "WarnQuantity"), "1");
    EXPECT_EQ(Field("Items", "A", "ManageInventory"), "1");
    EXPECT_EQ(Field("Items", "A", "TaxRate"), "0");
    // An assigned empty cell clears; zero quantities keep ManageInventory.
    EXPECT_EQ(Field("Items", "OLD", "Description"), "");
    EXPECT_EQ(Field("Items", "OLD", "Value"), "0");
    EXPECT_EQ(Field("Items", "OLD", "Quantity"), "0");
    EXPECT_EQ(Field("Items", "OLD", "ManageInventory"), "1");
    EXPECT_EQ(Field("Items", "OLD", "TaxRate"), "0");
    // Hostile keys stay inside the list folder; long codes are cut to 99 bytes.
    EXPECT_EQ(Field("Items", "a/../b%00", "Description"), "slash");
    EXPECT_EQ(Field("Items", std::string(99, 'c').c_str(), "Description"), "long");
    // 259 bytes at most, ending on a whole character.
    const std::string cut = Field("Items", "K", "Description");
    EXPECT_EQ(cut.size(), 258u);
    EXPECT_EQ(cut, kanji.substr(0, 258));

    // Unassigned columns write nothing; 1.15 is 115 and 2.9 is tax 2.
    ProcessImportItems again(Profile(), kLItemsCSVImportSection, kLItemImportFields);
    EXPECT_EQ(Run(again, "code,price,tax\nOLD2,1.15,2.9\nA,3,\n", {0, -1, 1, -1, -1, -1, 2}),
              kLProcessDone);
    EXPECT_EQ(Field("Items", "OLD2", "Value"), "115");
    EXPECT_EQ(Field("Items", "OLD2", "TaxRate"), "2");
    EXPECT_EQ(Field("Items", "A", "Description"), "りんご2");
    EXPECT_EQ(Field("Items", "A", "Value"), "300");
    EXPECT_EQ(Field("Items", "A", "WarnQuantity"), "1");
}

TEST_F(ProcessImportMasterRecordsTest, Customers) {
    MakeRecord("Customers", "既存",
               {{"FullAddress", "東京都"}, {"Phone", "03"}, {"SalesPerson", "田中"}});
    ProcessImportCustomers processor(Profile(), kLCustomerCSVImportSection, kLCustomerImportFields);
    // name, address, phone, salesperson
    EXPECT_EQ(Run(processor,
                  "name,address,phone,sales\n"
                  "既存,,0120,\n"
                  "新規,\"大阪府\r\n北区 \",06,佐藤\n"
                  "新規2,,,佐藤\n",
                  {0, -1, -1, 1, -1, 2, -1, -1, -1, -1, 3, -1}),
              kLProcessDone);
    EXPECT_EQ(processor.GetImported(), 3);
    EXPECT_TRUE(Log(processor).empty());
    EXPECT_EQ(Field("Customers", "既存", "FullAddress"), "");
    EXPECT_EQ(Field("Customers", "既存", "Phone"), "0120");
    EXPECT_EQ(Field("Customers", "既存", "SalesPerson"), "");
    EXPECT_EQ(Field("Customers", "新規", "FullAddress"), "大阪府\r\n北区");
    EXPECT_EQ(Field("Customers", "新規2", "SalesPerson"), "佐藤");
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/SalesPerson").size(), 1u);
    EXPECT_TRUE(List("SalesPerson").TestRecordExists("佐藤"));

    // Without a salesperson column, nobody's salesperson changes.
    ProcessImportCustomers again(Profile(), kLCustomerCSVImportSection, kLCustomerImportFields);
    EXPECT_EQ(Run(again, "name,phone\n新規,07\n", {0, -1, -1, -1, -1, 1}), kLProcessDone);
    EXPECT_EQ(Field("Customers", "新規", "SalesPerson"), "佐藤");
    EXPECT_EQ(Field("Customers", "新規", "Phone"), "07");
}

// A list of more records than the process may have files open goes in whole, the commit's
// progress shown as it goes.
TEST_F(ProcessImportMasterRecordsTest, ALargeListGoesInWithFewFilesOpen) {
    constexpr int kCustomers = 1500;
    constexpr rlim_t kOpenFiles = 512;
    std::string bytes = "name,phone\n";
    for (int i = 0; i < kCustomers; ++i)
        bytes += "取引先" + std::to_string(i) + ",03-" + std::to_string(i) + "\n";
    const std::string path = WriteFile(bytes);
    Profile();
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit lowered{kOpenFiles, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    ProcessImportCustomers processor(Profile(), kLCustomerCSVImportSection, kLCustomerImportFields);
    processor.SetFilePath(path.c_str());
    processor.Assign(0, 0);
    processor.Assign(5, 1);
    tallion_test::RecordingProcess process;
    size_t savingFrom = SIZE_MAX;
    process.onStatus = [&](const char* text, int) {
        if (strstr(text, "保存"))
            savingFrom = process.progress.size();
    };
    const LProcessResult result = processor.Process(process);
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(result, kLProcessDone);
    EXPECT_TRUE(Log(processor).empty()) << Log(processor).back();
    EXPECT_EQ(processor.GetImported(), kCustomers);
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/Customers").size(),
              static_cast<size_t>(kCustomers));
    EXPECT_EQ(Field("Customers", "取引先1499", "Phone"), "03-1499");
    EXPECT_EQ(tallion_test::StagingFolders(SharedFolder()), 0);
    // The saving counts up on its own.
    ASSERT_LT(savingFrom, process.progress.size());
    EXPECT_GT(process.progress.size() - savingFrom, 3u);
    EXPECT_LT(process.progress[savingFrom], 0.5);
}

// A run that is stopped, that meets a row the reader cannot deliver or decode, or that has
// a refused row keeps nothing.
TEST_F(ProcessImportMasterRecordsTest, AStoppedOrFailedRunKeepsNothing) {
    MakeRecord("Items", "X", {{"Description", "x"}});
    Profile();
    const auto before = FolderTree(SharedFolder());
    struct Case {
        const char* title;
        std::string bytes;
        int stopAt;
        LProcessResult result;
        std::string reason;
    } cases[] = {
        {"stopped at row 3", "c,d\nA,a\nB,b\nC,c\n", 2, kLProcessStopped,
         "何もインポートされていません：インポートが中止されました"},
        {"reader error at row 3", "c,d\nA,a\nX,changed\n\"B,b\n", INT_MAX, kLProcessFailed,
         "行番号#0004：引用符が閉じられていません"},
        {"a Shift_JIS file cut inside a character",
         tallion_test::Encoded("コード,品名\r\nA,りんご\r\nX,", "CP932") + "\x82", INT_MAX,
         kLProcessFailed,
         "行番号#0003：2列目に UTF-8 としても Shift_JIS としても読めない文字があります"},
        {"a row without its code", "c,d\nA,a\n,b\nX,changed\n", INT_MAX, kLProcessFailed,
         std::string(kLImportNothingKeptText) + "取り込めない行があります（上の行番号）"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        ProcessImportItems processor(Profile(), kLItemsCSVImportSection, kLItemImportFields);
        EXPECT_EQ(Run(processor, test.bytes, {0, 1}, test.stopAt), test.result);
        EXPECT_EQ(processor.GetImported(), 0);
        EXPECT_EQ(Log(processor).back(), test.reason);
        EXPECT_EQ(FolderTree(SharedFolder()), before);
        EXPECT_EQ(tallion_test::StagingFolders(SharedFolder()), 0);
    }
}

} // namespace
