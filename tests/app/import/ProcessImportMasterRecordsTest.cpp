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

// A list of more records than the process may have files open goes in whole, new
// customers and items that were there before alike, the commit's progress shown as it
// goes.
TEST_F(ProcessImportMasterRecordsTest, ALargeListGoesInWithFewFilesOpen) {
    constexpr int kRecords = 800;
    constexpr rlim_t kOpenFiles = 256;
    std::string customers = "name,phone\n", items = "code,description\n";
    for (int i = 0; i < kRecords; ++i) {
        const std::string number = std::to_string(i);
        customers += "取引先" + number + ",03-" + number + "\n";
        items += "C" + number + ",品" + number + "\n";
        MakeRecord("Items", ("C" + number).c_str(), {{"Description", "x"}});
    }
    Profile();
    ProcessImportCustomers customerImport(Profile(), kLCustomerCSVImportSection,
                                          kLCustomerImportFields);
    ProcessImportItems itemImport(Profile(), kLItemsCSVImportSection, kLItemImportFields);
    const struct {
        LProcessImportCSV& processor;
        const std::string& bytes;
        std::vector<int> columns;
        const char *list, *key, *field, *value;
    } cases[] = {
        {customerImport,
         customers,
         {0, -1, -1, -1, -1, 1},
         "Customers",
         "取引先799",
         "Phone",
         "03-799"},
        {itemImport, items, {0, 1}, "Items", "C799", "Description", "品799"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.list);
        test.processor.SetFilePath(WriteFile(test.bytes).c_str());
        for (size_t field = 0; field < test.columns.size(); ++field)
            test.processor.Assign(static_cast<int>(field), test.columns[field]);
        tallion_test::RecordingProcess process;
        size_t savingFrom = SIZE_MAX;
        process.onStatus = [&](const char* text, int) {
            if (strstr(text, "保存"))
                savingFrom = process.progress.size();
        };
        rlimit limit;
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit lowered{kOpenFiles, limit.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        const LProcessResult result = test.processor.Process(process);
        setrlimit(RLIMIT_NOFILE, &limit);
        EXPECT_EQ(result, kLProcessDone);
        EXPECT_TRUE(Log(test.processor).empty()) << Log(test.processor).back();
        EXPECT_EQ(test.processor.GetImported(), kRecords);
        EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/" + test.list).size(),
                  static_cast<size_t>(kRecords));
        EXPECT_EQ(Field(test.list, test.key, test.field), test.value);
        EXPECT_EQ(tallion_test::StagingFolders(SharedFolder()), 0);
        // The saving counts up on its own.
        ASSERT_LT(savingFrom, process.progress.size());
        EXPECT_GT(process.progress.size() - savingFrom, 3u);
        EXPECT_LT(process.progress[savingFrom], 0.5);
    }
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
