/*
 * Feeds CSV text to the item, customer and invoice imports and reads the stored records back. A
 * test lists for each import field the column it comes from, with -1 for none, runs the processor,
 * and then checks its result, its counts, its log and the files in the shared folder. Single cells
 * are covered first, then which keys can be stored, then a list larger than the limit on open
 * files. The last test expects a run that doesn't finish to leave the folder exactly as it was.
 */
#include "app/import/ProcessImportMasterRecords.h"

#include "app/import/ProcessImportSalesDocuments.h"
#include "tests/app/import/ImportTestSupport.h"
#include "tests/common/TextEncodings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/resource.h>

namespace {

using tallion_test::FolderTree;

class ProcessImportMasterRecordsTest : public tallion_test::ImportTest {
protected:
    // The amounts expected below rest on two currency digits, and the tax cells on the two rates
    // set here.
    void SetUp() override {
        ImportTest::SetUp();
        SetCurrencyDigits(2);
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    }
};

TEST_F(ProcessImportMasterRecordsTest, Items) {
    // Filled in beforehand so that the empty and zero cells of the OLD row have something to
    // clear.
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
    // Counts rows, not records: both rows for A are included, so six rows make five items.
    EXPECT_EQ(processor.GetImported(), 6);
    EXPECT_EQ(processor.GetFailed(), 0);
    EXPECT_TRUE(Log(processor).empty());
    // The later row wins; a price keeps the decimals it has beyond the currency's.
    EXPECT_EQ(Field("Items", "A", "Description"), "りんご2");
    // 0.125 has three decimals where the currency has two, so it is stored as 125 with its own
    // digit count of 3 instead of being rounded.
    EXPECT_EQ(Field("Items", "A", "Value"), "125");
    EXPECT_EQ(Field("Items", "A", "ValueDigits"), "3");
    EXPECT_EQ(Field("Items", "A", "Quantity"), "0");
    EXPECT_EQ(Field("Items", "A", "IdealQuantity"), "0");
    EXPECT_EQ(Field("Items", "A", "WarnQuantity"), "1");
    EXPECT_EQ(Field("Items", "A", "ManageInventory"), "1");
    // The later row asks for tax 9, which doesn't exist, and that is stored as 0; the -1 in the
    // OLD row ends the same way.
    EXPECT_EQ(Field("Items", "A", "TaxRate"), "0");
    // An assigned empty cell clears; zero quantities keep ManageInventory.
    EXPECT_EQ(Field("Items", "OLD", "Description"), "");
    // An empty price becomes 0, whereas an empty description stays an empty text.
    EXPECT_EQ(Field("Items", "OLD", "Value"), "0");
    EXPECT_EQ(Field("Items", "OLD", "Quantity"), "0");
    EXPECT_EQ(Field("Items", "OLD", "ManageInventory"), "1");
    EXPECT_EQ(Field("Items", "OLD", "TaxRate"), "0");
    // Hostile keys stay inside the list folder; long codes are cut to 99 bytes.
    EXPECT_EQ(Field("Items", "a/../b%00", "Description"), "slash");
    EXPECT_EQ(Field("Items", std::string(99, 'c').c_str(), "Description"), "long");
    // 259 bytes at most, ending on a whole character.
    const std::string cut = Field("Items", "K", "Description");
    // Each of these characters takes 3 bytes in UTF-8. 86 of them make 258 bytes, and an 87th
    // would need 261, over the limit of 259.
    EXPECT_EQ(cut.size(), 258u);
    EXPECT_EQ(cut, kanji.substr(0, 258));

    // Unassigned columns write nothing; 1.15 is 115 and 2.9 is tax 2.
    ProcessImportItems again(Profile(), kLItemsCSVImportSection, kLItemImportFields);
    // Only code, price and tax are assigned. In floating point 1.15 * 100 comes out just below
    // 115, so cutting it off would store 114.
    EXPECT_EQ(Run(again, "code,price,tax\nOLD2,1.15,2.9\nA,3,\n", {0, -1, 1, -1, -1, -1, 2}),
              kLProcessDone);
    EXPECT_EQ(Field("Items", "OLD2", "Value"), "115");
    EXPECT_EQ(Field("Items", "OLD2", "TaxRate"), "2");
    EXPECT_EQ(Field("Items", "A", "Description"), "りんご2");
    // The new price has no decimals beyond the currency's, so 3 is stored as 300 in place of the
    // earlier 125.
    EXPECT_EQ(Field("Items", "A", "Value"), "300");
    EXPECT_EQ(Field("Items", "A", "WarnQuantity"), "1");
}

TEST_F(ProcessImportMasterRecordsTest, Customers) {
    // The record has an address and a salesperson that the file's empty cells must clear, and a
    // phone that it must replace.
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
    // The line break inside the quoted cell is part of the address and is kept; the blank at its
    // end is trimmed.
    EXPECT_EQ(Field("Customers", "新規", "FullAddress"), "大阪府\r\n北区");
    EXPECT_EQ(Field("Customers", "新規2", "SalesPerson"), "佐藤");
    // Two rows name 佐藤, but only one salesperson record is made.
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/SalesPerson").size(), 1u);
    EXPECT_TRUE(List("SalesPerson").TestRecordExists("佐藤"));

    // Without a salesperson column, nobody's salesperson changes.
    ProcessImportCustomers again(Profile(), kLCustomerCSVImportSection, kLCustomerImportFields);
    EXPECT_EQ(Run(again, "name,phone\n新規,07\n", {0, -1, -1, -1, -1, 1}), kLProcessDone);
    // An empty cell in an assigned column clears the field, as the first run showed; a column that
    // isn't assigned leaves it alone.
    EXPECT_EQ(Field("Customers", "新規", "SalesPerson"), "佐藤");
    EXPECT_EQ(Field("Customers", "新規", "Phone"), "07");
}

// Keys that begin with a dot and keys as long as a file name holds are stored and counted
// like any other; a longer one refuses the file, naming its row, its cell and the limit.
TEST_F(ProcessImportMasterRecordsTest, EveryKeyCountedIsStored) {
    // By the count in the refusal text a kanji takes 9 bytes, so 27 of them need 243 and fit into
    // 247, while 28 need 252 and don't.
    std::string kanji27, kanji28;
    for (int i = 0; i < 27; ++i)
        kanji27 += "株";
    kanji28 = kanji27 + "株";
    const std::string limit =
        "は長すぎます（ファイル名で247バイトまで：英数字は1文字1バイト、漢字やかなは1文字9バイト）";
    // An empty refusal means the file must go in and keys lists what it stores. Otherwise refusal
    // is the exact first line of the log, whose row number counts the header as row 1.
    struct Case {
        const char* title;
        bool customers;
        std::string bytes;
        std::vector<std::string> keys; // stored, when the file goes in
        std::string refusal;
    } cases[] = {
        {"customers",
         true,
         "取引先名,問い合わせ先\n.NET Solutions,山田\n山田商事,山田\n..,x\n" + kanji27 + ",長い\n",
         {".NET Solutions", "山田商事", "..", kanji27},
         ""},
        {"items", false, "code,desc\n.5-NUT,ナット\n5-NUT,ナット\n", {".5-NUT", "5-NUT"}, ""},
        {"a customer name too long",
         true,
         "取引先名,問い合わせ先\nA,a\n" + kanji28 + ",長い\n",
         {},
         "行番号#0003：1列目「取引先名」の「株株株株株株株株株株株株株」" + limit},
        {"an item code too long",
         false,
         "code,desc\n" + kanji28 + ",x\n",
         {},
         "行番号#0002：1列目「品目コード」の「株株株株株株株株株株株株株」" + limit},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        const char* list = test.customers ? "Customers" : "Items";
        // Every file of the list, hidden or not.
        const auto files = [this, list] {
            std::vector<std::string> names;
            // With an error code, a list folder that doesn't exist yet gives an empty list instead
            // of an exception.
            std::error_code error;
            for (const auto& entry :
                 std::filesystem::directory_iterator(SharedFolder() + "/" + list, error))
                names.push_back(entry.path().filename().string());
            return names;
        };
        // Records from earlier cases stay in the folder, so the checks below look at the growth
        // and not at the total.
        const size_t before = files().size();
        ProcessImportCustomers customers(Profile(), kLCustomerCSVImportSection,
                                         kLCustomerImportFields);
        ProcessImportItems items(Profile(), kLItemsCSVImportSection, kLItemImportFields);
        // The two processors have different types. Casting one to the shared base makes the
        // conditional yield a reference to the chosen object itself.
        LProcessImportBusiness& processor =
            test.customers ? static_cast<LProcessImportBusiness&>(customers) : items;
        const LProcessResult result = Run(processor, test.bytes, {0, 1});
        // A key such as .NET Solutions must not become a file name that begins with a dot.
        for (const std::string& file : files())
            EXPECT_NE(file[0], '.') << file;
        if (!test.refusal.empty()) {
            EXPECT_EQ(result, kLProcessFailed);
            EXPECT_EQ(processor.GetImported(), 0);
            ASSERT_FALSE(Log(processor).empty());
            EXPECT_EQ(Log(processor).front(), test.refusal);
            // The customer file has a good row before the one refused, and that row must not be
            // kept either.
            EXPECT_EQ(files().size(), before);
            continue;
        }
        EXPECT_EQ(result, kLProcessDone);
        EXPECT_EQ(processor.GetImported(), static_cast<int>(test.keys.size()));
        EXPECT_EQ(files().size(), before + test.keys.size());
        // Field gives "(none)" for a record that isn't there, so this finds a key that was counted
        // but not stored.
        for (const std::string& key : test.keys)
            EXPECT_NE(Field(list, key.c_str(), test.customers ? "Contact" : "Description"),
                      "(none)")
                << key;
    }
    EXPECT_EQ(Field("Customers", ".NET Solutions", "Contact"), "山田");
    EXPECT_EQ(Field("Items", ".5-NUT", "Description"), "ナット");
}

// A list of more records than the process may have files open goes in whole, new
// customers and items that were there before alike, invoices with the balances of their
// customers, the commit's progress shown as it goes.
TEST_F(ProcessImportMasterRecordsTest, ALargeListGoesInWithFewFilesOpen) {
    // More than three times the highest limit set below (256), so an import that kept one file
    // open per record would run out.
    constexpr int kRecords = 800;
    std::string customers = "name,phone\n", items = "code,description\n",
                invoices = "key,customer,qty,description,price\n";
    for (int i = 0; i < kRecords; ++i) {
        const std::string number = std::to_string(i);
        customers += "取引先" + number + ",03-" + number + "\n";
        items += "C" + number + ",品" + number + "\n";
        invoices += "I" + number + ",取引先" + number + ",1,品" + number + ",1" + number + "\n";
        // The items exist already, so their import rewrites 800 records, whereas the customers are
        // new.
        MakeRecord("Items", ("C" + number).c_str(), {{"Description", "x"}});
    }
    Profile();
    ProcessImportCustomers customerImport(Profile(), kLCustomerCSVImportSection,
                                          kLCustomerImportFields);
    ProcessImportItems itemImport(Profile(), kLItemsCSVImportSection, kLItemImportFields);
    LStringListTemplate<char> touched, lowStock, shortDocuments;
    ProcessImportInvoices invoiceImport(Profile(), touched, lowStock, shortDocuments,
                                        kLInvoicesCSVImportSection, kLInvoiceImportFields);
    // Begins with all 24 invoice fields unassigned and then maps the five columns of the file:
    // key, customer, quantity, description and price.
    std::vector<int> invoiceColumns(24, -1);
    invoiceColumns[0] = 0, invoiceColumns[2] = 1, invoiceColumns[15] = 2, invoiceColumns[17] = 3,
    invoiceColumns[18] = 4;
    // The rewritten records of an invoice run (each customer's balance) are closed behind it.
    const struct {
        // Both are references, so the processors and texts above must outlive the table. The
        // customers come first, so they are already there when the invoices change their balances.
        LProcessImportCSV& processor;
        const std::string& bytes;
        std::vector<int> columns;
        rlim_t openFiles;
        const char *list, *key, *field, *value;
    } cases[] = {
        {customerImport,
         customers,
         {0, -1, -1, -1, -1, 1},
         256,
         "Customers",
         "取引先799",
         "Phone",
         "03-799"},
        {itemImport, items, {0, 1}, 256, "Items", "C799", "Description", "品799"},
        {invoiceImport, invoices, invoiceColumns, 64, "Invoices", "I799", "Item1Description",
         "品799"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.list);
        // The file is written and the columns are assigned before the limit drops, so only Process
        // itself runs with few files.
        test.processor.SetFilePath(WriteFile(test.bytes).c_str());
        for (size_t field = 0; field < test.columns.size(); ++field)
            test.processor.Assign(static_cast<int>(field), test.columns[field]);
        tallion_test::RecordingProcess process;
        // Remembers how many progress values had arrived when the saving status appeared. If that
        // status never comes, the value stays at SIZE_MAX and the ASSERT below fails.
        size_t savingFrom = SIZE_MAX;
        process.onStatus = [&](const char* text, int) {
            if (strstr(text, "保存"))
                savingFrom = process.progress.size();
        };
        rlimit limit;
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
        // Lowers only the soft limit. With the hard limit unchanged, the old value can be set
        // again without privileges.
        const rlimit lowered{test.openFiles, limit.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        const LProcessResult result = test.processor.Process(process);
        // Put back before any check runs, since the checks open files themselves.
        setrlimit(RLIMIT_NOFILE, &limit);
        EXPECT_EQ(result, kLProcessDone);
        EXPECT_TRUE(Log(test.processor).empty()) << Log(test.processor).back();
        EXPECT_EQ(test.processor.GetImported(), kRecords);
        // Exactly 800 files also for the items, so the import rewrote the existing records and
        // added none beside them.
        EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/" + test.list).size(),
                  static_cast<size_t>(kRecords));
        // Comparing addresses picks out the invoice case. Each customer has a single invoice, so
        // the balance must equal that invoice's total.
        if (&test.processor == &invoiceImport) {
            EXPECT_EQ(Field("Customers", "取引先799", "Balance"),
                      Field("Invoices", "I799", "Total"));
        }
        EXPECT_EQ(Field(test.list, test.key, test.field), test.value);
        EXPECT_EQ(tallion_test::StagingFolders(SharedFolder()), 0);
        // The saving counts up on its own.
        ASSERT_LT(savingFrom, process.progress.size());
        EXPECT_GT(process.progress.size() - savingFrom, 3u);
        // The first value after the saving status must be low again, so progress starts over and
        // doesn't stay where reading left it.
        EXPECT_LT(process.progress[savingFrom], 0.5);
    }
}

// A run that is stopped, that meets a row the reader cannot deliver or decode, or that has
// a refused row keeps nothing.
TEST_F(ProcessImportMasterRecordsTest, AStoppedOrFailedRunKeepsNothing) {
    // Two of the cases below carry a new description for X, so a change written too early to an
    // existing record would show.
    MakeRecord("Items", "X", {{"Description", "x"}});
    // Called before the tree is recorded, so that anything this call may create counts as already
    // there.
    Profile();
    const auto before = FolderTree(SharedFolder());
    // stopAt is where the run is stopped, and INT_MAX lets it go on to its own failure. In each
    // case at least one good row comes before the trouble, so there is something that could
    // wrongly be kept.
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
        // The log may hold messages about single rows first; the reason for the whole run is its
        // last line.
        EXPECT_EQ(Log(processor).back(), test.reason);
        // Compares the entire shared folder and not just the item list, so a stray file anywhere
        // in it fails the test.
        EXPECT_EQ(FolderTree(SharedFolder()), before);
        EXPECT_EQ(tallion_test::StagingFolders(SharedFolder()), 0);
    }
}

} // namespace
