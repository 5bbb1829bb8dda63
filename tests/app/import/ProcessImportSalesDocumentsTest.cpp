/*
 * Runs the invoice, order and quote imports on small CSV texts and compares what ends up in the
 * business folder, field by field or as whole file trees. A test first puts records into the
 * business, then gives the processor a map from import field to CSV column, runs it, and reads
 * back the result, the log and the stored fields. Row numbers in logs and status texts count the
 * header as row 1. An import is all or nothing here: a refused row, or a writer that interferes,
 * leaves none of the run's changes.
 */
#include "app/import/ProcessImportSalesDocuments.h"

#include "app/data/LStagedUnit.h"
#include "app/import/LImportCells.h"
#include "tests/app/import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using tallion_test::FolderTree;

class ProcessImportSalesDocumentsTest : public tallion_test::ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // With no currency digits, a price with decimals needs a digits field of its own: 1.15 is
        // stored as 115 with UnitValueDigits 2, while 100 gets no such field.
        SetCurrencyDigits(0);
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    }
    // Invoice columns: key, customer, date, salesperson, qty, code, description, unit value,
    // line tax rate.
    static std::vector<int> InvoiceColumns() {
        // The index is the import field and the value the CSV column, with -1 for a field the file
        // lacks. The nine columns of kHeader go to fields 0, 2, 3, 6, 15, 16, 17, 18 and 20, so
        // the salesperson, the fourth cell, is field 6. A column added to the header needs its
        // entry here too.
        std::vector<int> columns(24, -1);
        columns[0] = 0, columns[2] = 1, columns[3] = 2, columns[6] = 3, columns[15] = 4;
        columns[16] = 5, columns[17] = 6, columns[18] = 7, columns[20] = 8;
        return columns;
    }
    static constexpr const char* kHeader = "key,customer,date,sales,qty,code,desc,price,tax\n";
};

// Rows with the same key become one invoice even when a row of another document stands between
// them, and a row without a key becomes a draft. The second run shows the difference between an
// empty cell and a field that has no column.
TEST_F(ProcessImportSalesDocumentsTest, InvoicesGatheredByKey) {
    MakeRecord("Invoices", "OLD", {{"Customer", "X"}, {"ItemCount", "1"}, {"Total", "5"}});
    MakeRecord("Customers", "A社", {{"SalesPerson", "田中"}, {"Balance", "0"}});
    MakeItem("P", 10);
    LStringListTemplate<char> customers, lowStock, shortDocuments;
    ProcessImportInvoices processor(Profile(), customers, lowStock, shortDocuments,
                                    kLInvoicesCSVImportSection, kLInvoiceImportFields);
    std::vector<int> columns = InvoiceColumns();
    EXPECT_EQ(Run(processor,
                  std::string(kHeader) + "INV-1,A社,2024-03-01,,2,P,りんご,100,8.5\n"
                                         ",B社,2024-03-02,佐藤,,,手数料,50,\n"
                                         "INV-1,A社,2024-03-01,,0.5,Q,みかん,1.15,\n"
                                         "INV-1,A社,2024-03-01,,-2,P,返品,100,\n",
                  columns),
              kLProcessDone);
    // The count is of rows, not documents: the four rows made one invoice and one draft.
    EXPECT_EQ(processor.GetImported(), 4);
    EXPECT_TRUE(Log(processor).empty());
    // One recorded invoice of three lines under the file's key, one draft of one line.
    EXPECT_EQ(Field("Invoices", "INV-1", "ItemCount"), "3");
    EXPECT_EQ(Field("Invoices", "INV-1", "Item1Qty"), "2");
    EXPECT_EQ(Field("Invoices", "INV-1", "Item1TaxRate").substr(0, 3), "8.5");
    EXPECT_EQ(Field("Invoices", "INV-1", "Item2Qty"), "0.5");
    EXPECT_EQ(Field("Invoices", "INV-1", "Item2UnitValue"), "115");
    EXPECT_EQ(Field("Invoices", "INV-1", "Item2UnitValueDigits"), "2");
    EXPECT_EQ(Field("Invoices", "INV-1", "Item1UnitValueDigits"), "(none)");
    EXPECT_EQ(Field("Invoices", "INV-1", "Item3Qty"), "-2");
    EXPECT_EQ(Field("InvoicesDrafts", "DFT1", "ItemCount"), "1");
    // The quantity cell of this row was empty, which counts as 1.
    EXPECT_EQ(Field("InvoicesDrafts", "DFT1", "Item1Qty"), "1");
    EXPECT_EQ(Field("Invoices", "OLD", "ItemCount"), "1");
    // Stock moved by the lines; the new item was made with the line's text.
    EXPECT_EQ(std::stod(Field("Items", "P", "Quantity")), 10.0);
    EXPECT_EQ(Field("Items", "Q", "Description"), "みかん");
    EXPECT_EQ(Field("Items", "Q", "Value"), "115");
    EXPECT_EQ(Field("Items", "Q", "ValueDigits"), "2");
    // The customer's salesperson stays when the cell is empty... it was given empty: cleared.
    EXPECT_EQ(Field("Customers", "A社", "SalesPerson"), "");
    EXPECT_EQ(Field("Customers", "B社", "SalesPerson"), "佐藤");
    // The customer started with a balance of 0, so the balance is the total of this one invoice.
    EXPECT_EQ(Field("Customers", "A社", "Balance"), Field("Invoices", "INV-1", "Total"));
    EXPECT_EQ(Field("Customers", "A社", "LastInvoice"), "INV-1");

    // Without a salesperson column nobody's salesperson is cleared.
    LStringListTemplate<char> customers2, lowStock2, shortDocuments2;
    ProcessImportInvoices again(Profile(), customers2, lowStock2, shortDocuments2,
                                kLInvoicesCSVImportSection, kLInvoiceImportFields);
    // Without a column the import leaves the stored salesperson alone, whereas the empty cell in
    // the first run cleared it.
    columns[6] = -1;
    EXPECT_EQ(Run(again, std::string(kHeader) + "INV-2,B社,2024-03-05,,1,,x,1,\n", columns),
              kLProcessDone);
    EXPECT_EQ(Field("Customers", "B社", "SalesPerson"), "佐藤");
}

// Invoices, customers and items whose keys begin with a dot are stored: the balances take
// the invoices in, also of a customer whose file still has the name it had before leading
// dots were encoded, which keeps that file.
TEST_F(ProcessImportSalesDocumentsTest, KeysThatBeginWithADot) {
    MakeRecord("Customers", ".NET Solutions", {{"Balance", "0"}});
    MakeItem(".5-NUT", 10);
    Profile();
    const std::string customers = SharedFolder() + "/Customers/";
    // Written directly, because the store would encode the leading dot and the file would not have
    // the earlier name.
    std::ofstream(customers + ".Old.dat") << "Balance=0";
    LStringListTemplate<char> touched, lowStock, shortDocuments;
    ProcessImportInvoices processor(Profile(), touched, lowStock, shortDocuments,
                                    kLInvoicesCSVImportSection, kLInvoiceImportFields);
    EXPECT_EQ(Run(processor,
                  std::string(kHeader) + ".INV-1,.NET Solutions,2024-03-01,,2,.5-NUT,ナット,100,\n"
                                         "INV-2,.Old,2024-03-01,,1,,手数料,50,\n"
                                         ".INV-3,.New,2024-03-01,,1,,手数料,70,\n",
                  InvoiceColumns()),
              kLProcessDone);
    EXPECT_EQ(processor.GetImported(), 3);
    EXPECT_EQ(Field("Invoices", ".INV-1", "Customer"), ".NET Solutions");
    EXPECT_EQ(Field("Customers", ".NET Solutions", "Balance"),
              Field("Invoices", ".INV-1", "Total"));
    EXPECT_EQ(Field("Customers", ".NET Solutions", "LastInvoice"), ".INV-1");
    EXPECT_EQ(Field("Customers", ".Old", "Balance"), Field("Invoices", "INV-2", "Total"));
    EXPECT_EQ(Field("Customers", ".New", "Balance"), Field("Invoices", ".INV-3", "Total"));
    // The line took 2 of the 10, so the item was found under its dotted code and no second one was
    // made.
    EXPECT_EQ(std::stod(Field("Items", ".5-NUT", "Quantity")), 8.0);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(customers))
        files.insert(entry.path().filename().string());
    // The balance of .Old went into the file it already had, so there is no %2EOld.dat beside it.
    // The other two have encoded names: %2E for the dot and %20 for the space.
    EXPECT_EQ(files, (std::set<std::string>{".Old.dat", "%2ENET%20Solutions.dat", "%2ENew.dat"}));
}

// Rows that are refused (a recorded key, no customer) refuse the file: each is named by its
// row, and nothing of the rows before or after them is kept.
TEST_F(ProcessImportSalesDocumentsTest, RefusedRowsKeepNothing) {
    MakeRecord("Invoices", "OLD", {{"Customer", "X"}, {"ItemCount", "1"}, {"Total", "5"}});
    MakeItem("P", 10);
    Profile();
    // Taken after Profile() has been called, so that anything opening the business writes is in
    // both snapshots and does not look like a change of the run.
    const auto before = FolderTree(SharedFolder());
    LStringListTemplate<char> customers, lowStock, shortDocuments;
    ProcessImportInvoices processor(Profile(), customers, lowStock, shortDocuments,
                                    kLInvoicesCSVImportSection, kLInvoiceImportFields);
    EXPECT_EQ(Run(processor,
                  std::string(kHeader) + "INV-1,A社,2024-03-01,,2,P,りんご,100,\n"
                                         "OLD,A社,,,1,,重複,1,\n"
                                         "INV-1,,2024-03-01,,1,,無名,1,\n"
                                         "INV-1,A社,2024-03-01,,1,P,みかん,100,\n",
                  InvoiceColumns()),
              kLProcessFailed);
    // Rows 2 and 5 are good, yet they do not count as imported, because rows 3 and 4 refuse the
    // whole file.
    EXPECT_EQ(processor.GetImported(), 0);
    EXPECT_EQ(processor.GetFailed(), 2);
    // One line for each refused row, in file order, then the closing line that says nothing was
    // kept and why.
    EXPECT_EQ(
        Log(processor),
        (std::vector<std::string>{
            "行番号#0003：「OLD」は既にあります", "行番号#0004：「請求先」がありません",
            std::string(kLImportNothingKeptText) + "取り込めない行があります（上の行番号）"}));
    EXPECT_TRUE(processor.KeptNothing());
    EXPECT_EQ(FolderTree(SharedFolder()), before);
    // The staging folder of the refused run must be gone as well.
    EXPECT_EQ(tallion_test::StagingFolders(SharedFolder()), 0);
}

// The stock of 5 falls to 3 with I1, above the warning level of 2, and to 1 with I2, which puts P
// on the low stock list once. I3 asks for 4 with only 1 left, so it is listed as a short document.
TEST_F(ProcessImportSalesDocumentsTest, StockWarningAndShortDocuments) {
    SetOption("Options", "WarnAboutQty", "1");
    MakeRecord("Items", "P", {{"ManageInventory", "1"}, {"Quantity", "5"}, {"WarnQuantity", "2"}});
    LStringListTemplate<char> customers, lowStock, shortDocuments;
    ProcessImportInvoices processor(Profile(), customers, lowStock, shortDocuments,
                                    kLInvoicesCSVImportSection, kLInvoiceImportFields);
    EXPECT_EQ(Run(processor,
                  std::string(kHeader) + "I1,A,,,2,P,a,1,\nI2,A,,,2,P,b,1,\nI3,A,,,4,P,c,1,\n",
                  InvoiceColumns()),
              kLProcessDone);
    EXPECT_EQ(std::stod(Field("Items", "P", "Quantity")), 1.0);
    ASSERT_EQ(lowStock.GetCount(), 1u);
    EXPECT_STREQ(lowStock[0], "P");
    ASSERT_EQ(shortDocuments.GetCount(), 1u);
    EXPECT_STREQ(shortDocuments[0], "I3");
    // The line that could not be supplied stays on the invoice with quantity 0, and the stock
    // stays at 1 instead of going below zero.
    EXPECT_EQ(Field("Invoices", "I3", "Item1Qty"), "0");
}

// Orders follow the same rule as invoices: the row with a key is recorded and the row without one
// becomes a draft. The quote file has no key column at all, so its row becomes a draft too.
TEST_F(ProcessImportSalesDocumentsTest, OrdersAndQuotes) {
    LStringListTemplate<char> lowStock, shortDocuments;
    ProcessImportOrders orders(Profile(), lowStock, shortDocuments, kLOrdersCSVImportSection,
                               kLOrderImportFields);
    // Field numbers differ between the kinds of document: the quantity is field 13 of an order but
    // field 15 of an invoice, so a map cannot be shared.
    std::vector<int> columns(22, -1);
    columns[0] = 0, columns[2] = 1, columns[4] = 2, columns[13] = 3, columns[15] = 4;
    EXPECT_EQ(Run(orders, "key,customer,terms,qty,desc\nO1,A,1,3,品\n,B,,,品\n", columns),
              kLProcessDone);
    EXPECT_EQ(Field("Orders", "O1", "PaymentTerms"), "1");
    // The days are not in the file; the import derives 30 from the terms value 1.
    EXPECT_EQ(Field("Orders", "O1", "PaymentTermsDays"), "30");
    EXPECT_EQ(Field("OrdersDrafts", "DFT1", "Customer"), "B");

    ProcessImportQuotes quotes(Profile(), kLQuotesCSVImportSection, kLQuoteImportFields);
    std::vector<int> quoteColumns(16, -1);
    quoteColumns[1] = 0, quoteColumns[9] = 1, quoteColumns[12] = 2;
    EXPECT_EQ(Run(quotes, "customer,desc,tax\nA,品,8.5\n", quoteColumns), kLProcessDone);
    // A rate is stored with six decimals and further parts after slashes, so only the leading 8.5
    // is compared.
    EXPECT_EQ(Field("QuotesDrafts", "DFT1", "Item1TaxRate").substr(0, 3), "8.5");
}

// A customer that another process changes during the run refuses the commit: the business
// keeps that change and nothing of the run.
TEST_F(ProcessImportSalesDocumentsTest, AChangeByAnotherWriterRefusesTheRun) {
    MakeRecord("Customers", "A", {{"Phone", "1"}});
    Profile();
    LStringListTemplate<char> customers, lowStock, shortDocuments;
    ProcessImportInvoices processor(Profile(), customers, lowStock, shortDocuments,
                                    kLInvoicesCSVImportSection, kLInvoiceImportFields);
    // The steps are written out instead of calling Run, because this test needs a process of its
    // own whose status callback can act in the middle of the import.
    processor.SetFilePath(
        WriteFile(std::string(kHeader) + "I1,A,,,1,,a,1,\nI2,B,,,1,,b,1,\n").c_str());
    const std::vector<int> columns = InvoiceColumns();
    for (size_t field = 0; field < columns.size(); ++field)
        processor.Assign(static_cast<int>(field), columns[field]);
    tallion_test::RecordingProcess process;
    std::map<std::string, std::string> before;
    process.onStatus = [&](const char* text, int) {
        // When row 3 is reported, row 2 has already used customer A. The other writer's change
        // therefore falls between the run's use of A and its commit, which is where a conflict
        // must be noticed.
        if (strncmp(text, "3行目", strlen("3行目")) != 0)
            return;
        LFileStoreListBase other(Profile().GetDataStore(), kLListCustomers);
        // On failure ASSERT_TRUE returns from the enclosing function, which must return void, as
        // this lambda does.
        ASSERT_TRUE(other.Update("A", [](LRecord& customer) {
            customer.SetString("Phone", "2");
            return true;
        }));
        // Taken after the other writer has saved, so the comparison at the end demands that this
        // change is kept and that the run adds nothing to it.
        before = FolderTree(SharedFolder());
    };
    EXPECT_EQ(processor.Process(process), kLProcessFailed);
    EXPECT_EQ(processor.GetImported(), 0);
    EXPECT_EQ(Log(processor).back(), std::string(kLImportNothingKeptText) + kLStagedConflictText);
    EXPECT_EQ(FolderTree(SharedFolder()), before);
    EXPECT_EQ(Field("Customers", "A", "Phone"), "2");
}

} // namespace

// Documents of several rows, in a row and apart, around a draft, one of them changing its
// customer midway: the run leaves the record files that a save after every row left; each
// change of a stored customer's sales person moves its revision, as an editor's save would.
TEST_F(ProcessImportSalesDocumentsTest, DocumentsOfManyRowsAreStoredWhole) {
    // The stored balance of 7 does not survive: K1 ends up with C社, A社 has no invoice left, and
    // its balance is worked out again as the opening 3.
    MakeRecord("Customers", "A社", {{"Balance", "7"}, {"OpeningBalance", "3"}});
    // K1 takes 2 and then 1 of P, which leaves the 7 expected below; the other documents do not
    // use the item.
    MakeItem("P", 10);
    LStringListTemplate<char> customers, lowStock, shortDocuments;
    ProcessImportInvoices processor(Profile(), customers, lowStock, shortDocuments,
                                    kLInvoicesCSVImportSection, kLInvoiceImportFields);
    // The first row sets the sales person of A社 and the second clears it, hence Revision 2; the
    // later empty cell changes nothing. B社 is made with 佐藤 by the draft's row and cleared by K2,
    // hence Revision 1, as making a record does not count. C社 is only made and has no Revision.
    EXPECT_EQ(Run(processor,
                  std::string(kHeader) + "K1,A社,2024-03-01,田中,2,P,りんご,100,8\n"
                                         "K1,A社,2024-03-02,,1,Q,みかん,250,10\n"
                                         ",B社,2024-03-02,佐藤,,,手数料,50,\n"
                                         "K2,B社,2024-03-03,,3,,梨,40,\n"
                                         "K1,A社,,,1,,桃,999999999999,\n"
                                         "K1,C社,2024-03-04,,1,P,ぶどう,30,\n"
                                         "K3,B社,2024-03-05,,1,,柿,999999999999,\n"
                                         "K3,B社,2024-03-05,,1,,栗,5,\n",
                  InvoiceColumns()),
              kLProcessDone);
    std::map<std::string, std::string> stored;
    const std::string today = []() {
        char date[kLFixedBufferSize];
        LImportToday(date);
        return std::string(date);
    }();
    for (auto [path, text] : FolderTree(SharedFolder())) {
        // A match at position 0 means that the path starts with the word, so Invoices lets
        // InvoicesDrafts through as well. Files of other lists are not compared.
        if (path.rfind("Invoices", 0) != 0 && path.rfind("Customers", 0) != 0 &&
            path.rfind("Items", 0) != 0)
            continue;
        // Used items carry the date of the run, which is replaced so that the expected text holds
        // on any day. The loop ends because the replacement does not contain the date.
        for (size_t at; (at = text.find(today)) != std::string::npos;)
            text.replace(at, today.size(), "TODAY");
        stored[path] = text;
    }
    // K1 has the customer and date of its last row, 2024-03-04, and 30 days of terms make its due
    // date 2024-04-03. Its lines give 200 + 250 + 999999999999 + 30 = 1000000000479, and with the
    // tax of 80000000038 the total and the balance of C社 are 1080000000517. B社 owes 120 for K2 and
    // 1000000000004 for K3, together 1000000000124; its draft of 50 is left out.
    const std::map<std::string, std::string> expected = {
        {"Customers/A%E7%A4%BE.dat",
         "Balance=3&OpeningBalance=3&LastInvoice=K1&Revision=2&SalesPerson=&OldestDue="},
        {"Customers/B%E7%A4%BE.dat",
         "LastInvoice=K3&SalesPerson=&Revision=1&Balance=1000000000124&OldestDue=2024-04-02"},
        {"Customers/C%E7%A4%BE.dat",
         "LastInvoice=K1&SalesPerson=&Balance=1080000000517&OldestDue=2024-04-03"},
        {"Invoices/K1.dat",
         "Customer=C%E7%A4%BE&Date=2024-03-04&PaymentTermsDays=30&SalesPerson=&Item1TaxRate=8."
         "000000%2F0.000000%2F0&Item1Qty=2&Item1Code=P&Item1Description=%E3%82%8A%E3%82%93%E3%81%"
         "94&Item1UnitValue=100&Item1Discount=0&ItemCount=4&TaxAmountCount=2&TaxAmount1=0&"
         "TaxAmountName1=%E6%B6%88%E8%B2%BB%E7%A8%8E&TaxAmountCountCombined=1&TaxAmountCombined1="
         "80000000038&TaxAmountNameCombined1=%E9%81%8E%E5%8E%BB%E3%81%AE%E3%83%87%E3%83%95%E3%82%"
         "A9%E3%83%AB%E3%83%88%E7%A8%8E%E7%8E%87&Total=1080000000517&Item2TaxRate=10.000000%2F0."
         "000000%2F0&Item2Qty=1&Item2Code=Q&Item2Description=%E3%81%BF%E3%81%8B%E3%82%93&"
         "Item2UnitValue=250&Item2Discount=0&Item3TaxRate=0.000000%2F0.000000%2F0&Item3Qty=1&"
         "Item3Code=&Item3Description=%E6%A1%83&Item3UnitValue=999999999999&Item3Discount=0&"
         "TaxAmount2=80000000038&TaxAmountName2=%E9%81%8E%E5%8E%BB%E3%81%AE%E3%83%87%E3%83%95%E3%"
         "82%A9%E3%83%AB%E3%83%88%E7%A8%8E%E7%8E%87&Item4TaxRate=0.000000%2F0.000000%2F0&Item4Qty="
         "1&Item4Code=P&Item4Description=%E3%81%B6%E3%81%A9%E3%81%86&Item4UnitValue=30&"
         "Item4Discount=0"},
        {"Invoices/K2.dat",
         "Customer=B%E7%A4%BE&Date=2024-03-03&PaymentTermsDays=30&SalesPerson=&Item1TaxRate=0."
         "000000%2F0.000000%2F0&Item1Qty=3&Item1Code=&Item1Description=%E6%A2%A8&Item1UnitValue=40&"
         "Item1Discount=0&ItemCount=1&TaxAmountCount=1&TaxAmount1=0&TaxAmountName1=%E6%B6%88%E8%B2%"
         "BB%E7%A8%8E&TaxAmountCountCombined=0&Total=120"},
        {"Invoices/K3.dat",
         "Customer=B%E7%A4%BE&Date=2024-03-05&PaymentTermsDays=30&SalesPerson=&Item1TaxRate=0."
         "000000%2F0.000000%2F0&Item1Qty=1&Item1Code=&Item1Description=%E6%9F%BF&Item1UnitValue="
         "999999999999&Item1Discount=0&ItemCount=2&TaxAmountCount=1&TaxAmount1=0&TaxAmountName1=%"
         "E6%B6%88%E8%B2%BB%E7%A8%8E&TaxAmountCountCombined=0&Total=1000000000004&Item2TaxRate=0."
         "000000%2F0.000000%2F0&Item2Qty=1&Item2Code=&Item2Description=%E6%A0%97&Item2UnitValue=5&"
         "Item2Discount=0"},
        {"InvoicesDrafts/DFT1.dat",
         "Customer=B%E7%A4%BE&Date=2024-03-02&PaymentTermsDays=30&SalesPerson=%E4%BD%90%E8%97%A4&"
         "Item1TaxRate=0.000000%2F0.000000%2F0&Item1Qty=1&Item1Code=&Item1Description=%E6%89%8B%E6%"
         "95%B0%E6%96%99&Item1UnitValue=50&Item1Discount=0&ItemCount=1&TaxAmountCount=1&TaxAmount1="
         "0&TaxAmountName1=%E6%B6%88%E8%B2%BB%E7%A8%8E&TaxAmountCountCombined=0&Total=50"},
        {"Items/P.dat", "ManageInventory=1&Quantity=7.000000&LastUsed=TODAY"},
        {"Items/Q.dat", "Description=%E3%81%BF%E3%81%8B%E3%82%93&Value=250&LastUsed=TODAY"},
    };
    // Whole maps are compared, so a file too many or too few fails as well, and so does a
    // different order of the fields inside a file.
    EXPECT_EQ(stored, expected);
}
