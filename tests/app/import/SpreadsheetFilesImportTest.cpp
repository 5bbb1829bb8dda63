// The table of spreadsheet files through the import engine and the row processors: each
// file's fields as stored, or its refusal.
#include "app/import/ProcessImportMasterRecords.h"
#include "app/import/ProcessImportSalesDocuments.h"
#include "tests/app/import/ImportTestSupport.h"
#include "tests/app/import/SpreadsheetFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using tallion_test::SpreadsheetField;
using tallion_test::SpreadsheetFile;
using tallion_test::SpreadsheetImport;

class SpreadsheetFilesImportTest : public tallion_test::ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        UseYen("¥");
    }
};

// All files go through one shared folder that is not emptied between rows, so records made by
// earlier files are still there when a later one runs. Each file is therefore judged by what it
// adds, not by what the folder holds.
TEST_F(SpreadsheetFilesImportTest, EachFileIsStoredAsItShowsOrRefusedWhole) {
    LStringListTemplate<char> customers, lowStock, shortDocuments;
    for (const SpreadsheetFile& file : tallion_test::SpreadsheetFiles()) {
        SCOPED_TRACE(file.title);
        // A new processor for each file keeps one file's settings and log out of the next. The
        // pointer stays null until a case fills it, so an import kind added to the table needs its
        // own case here.
        std::unique_ptr<LProcessImportCSV> processor;
        switch (file.import) {
        case SpreadsheetImport::kCustomers:
            processor = std::make_unique<ProcessImportCustomers>(
                Profile(), kLCustomerCSVImportSection, kLCustomerImportFields);
            break;
        case SpreadsheetImport::kItems:
            processor = std::make_unique<ProcessImportItems>(Profile(), kLItemsCSVImportSection,
                                                             kLItemImportFields);
            break;
        case SpreadsheetImport::kInvoices:
            processor = std::make_unique<ProcessImportInvoices>(
                Profile(), customers, lowStock, shortDocuments, kLInvoicesCSVImportSection,
                kLInvoiceImportFields);
            break;
        }
        processor->SetEncoding(file.asked);
        processor->SetSeparator(file.separator);
        processor->SetFirstRow(file.firstRow);
        // Must be taken before Run, because the records made are the difference between this
        // listing and the one read afterwards.
        const auto before = tallion_test::SpreadsheetRecords(SharedFolder());
        Run(*processor, file.bytes, file.columns);
        // Actual and expected text come from the same function, so they differ only in content.
        // This side reads the stored fields back through the lambda, while the expected side
        // passes nullptr and uses the table's own values.
        const std::string outcome = tallion_test::SpreadsheetOutcome(
            Log(*processor),
            tallion_test::SpreadsheetRecordsMade(before,
                                                 tallion_test::SpreadsheetRecords(SharedFolder())),
            file.stored, [this](const SpreadsheetField& field) {
                return Field(field.list.c_str(), field.key.c_str(), field.field.c_str());
            });
        // The outcome whole, so that a run shows what each file gave.
        EXPECT_EQ(outcome,
                  tallion_test::SpreadsheetOutcome(file.log, file.made, file.stored, nullptr))
            << "<<<\n"
            << outcome << ">>>";
    }
}

} // namespace
